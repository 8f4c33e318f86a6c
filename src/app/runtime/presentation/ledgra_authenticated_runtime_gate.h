#pragma once

#include "app/runtime/ledgra_startup_gate.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

namespace ledgra {

// How the gate draws the screens it does not own.
struct LedgraStartupScreens {
    std::function<QWidget *(QWidget *parent)> signIn;
    // The signed-in application of one user, built from its compositions.
    std::function<QWidget *(std::shared_ptr<const LedgraSignedInCompositions> compositions, QWidget *parent)>
        application;
    // The page shown to a user without any workspace; `refresh` loads again.
    std::function<QWidget *(std::function<void()> refresh, QWidget *parent)> productDiscovery;
};

// The start-up gate as a view: it shows what its LedgraStartupGate decides,
// drawing the start-up screens itself and the others through its factories.
class LedgraAuthenticatedRuntimeGate : public QWidget {
    Q_OBJECT
public:
    LedgraAuthenticatedRuntimeGate(LedgraStartupGate::Services services, LedgraStartupScreens screens,
                                   QWidget *parent = nullptr);
    ~LedgraAuthenticatedRuntimeGate() override;

    LedgraStartupGate &gate() noexcept { return *m_gate; }
    QWidget *currentScreen() const { return m_current; }

private:
    void render();
    QWidget *build(const LedgraStartupContent &content);

    LedgraStartupScreens m_screens;
    LedgraStartupGate *m_gate;
    QPointer<QWidget> m_current;
};

} // namespace ledgra
