#pragma once

#include "app/root/document_dialog_fakes.h"
#include "app/runtime/presentation/ledgra_composition_root.h"
#include "core/platform/ledgra_url_launcher.h"
#include "fake_clock.h"
#include "sample_backend.h"

#include <QAbstractButton>
#include <QList>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>

#include <memory>

namespace ledgra::test {

// A machine without a browser: every address asked for is kept, none is opened.
class RecordingLauncher final : public LedgraUrlLauncher {
public:
    bool openExternal(const QUrl &address) override {
        opened << address;
        return false;
    }
    QList<QUrl> opened;
};

// The whole program: the real composition root, backend client and transport,
// against the sample backend started on a free loopback port. Time is the fake
// clock's, shared by the program and the backend, so token lifetimes can pass.
class E2eProgram {
public:
    E2eProgram();
    ~E2eProgram();

    // The program stopped and started again: a new composition root against the
    // same backend and pending journal file, on the sign-in screen.
    void restart();

    // The screen the start-up gate shows now.
    QWidget *screen() const;
    QString screenName() const;
    bool waitForScreen(const QString &objectName);
    // A widget of the current screen by objectName; a test failure when absent.
    template <typename T = QWidget>
    T *find(const QString &objectName) const {
        QWidget *current = screen();
        T *found = current ? current->findChild<T *>(objectName) : nullptr;
        if (!found) {
            reportMissing(objectName);
        }
        return found;
    }

    // The first visible widget of that name in the current screen's window
    // (overlays such as the workspace dialog sit beside the screen), or null.
    template <typename T = QWidget>
    T *visible(const QString &objectName) const {
        QWidget *current = screen();
        if (!current) {
            return nullptr;
        }
        for (T *candidate : current->window()->findChildren<T *>(objectName)) {
            if (candidate->isVisible()) {
                return candidate;
            }
        }
        return nullptr;
    }

    // As a user does it: a click on the control's centre, text typed in a field.
    bool click(const QString &objectName);
    bool type(const QString &objectName, const QString &text);
    QString labelText(const QString &objectName) const;

    // Password mode, the two fields, "Se connecter"; then the shell.
    bool signInWithPassword(const QString &email, const QString &password);
    bool waitForShell();

    // What the backend answered, by path (and a part of the query).
    QList<sample::SampleExchange> exchanges(const QByteArray &path, const QByteArray &query = {}) const;
    int refreshes() const { return exchanges("/auth/v1/token", "grant_type=refresh_token").size(); }

    FakeClock clock;
    QStringList console;
    QStringList diagnostics;
    std::shared_ptr<RecordingLauncher> launcher = std::make_shared<RecordingLauncher>();
    // No window opens: the print and save dialogs answer as the test says.
    std::shared_ptr<AnsweringPrintDialog> printDialog = std::make_shared<AnsweringPrintDialog>();
    std::shared_ptr<AnsweringSaveDialog> saveDialog = std::make_shared<AnsweringSaveDialog>();
    // The pending financial journal's file, never the user's own.
    QTemporaryDir journalFolder;
    std::unique_ptr<sample::SampleBackend> backend;
    QUrl configuredAddress; // what the runtime configuration named
    SupabaseBackendClient *client = nullptr;
    std::unique_ptr<QWidget> root;
    LedgraAuthenticatedRuntimeHost *host = nullptr;

private:
    void start();
    static void reportMissing(const QString &objectName);
};

} // namespace ledgra::test
