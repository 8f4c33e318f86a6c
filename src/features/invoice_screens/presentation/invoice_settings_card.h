#pragma once

#include "features/invoices/domain/invoice_draft.h"
#include "features/invoices/domain/invoice_draft_target.h"

#include <QList>
#include <QWidget>

#include <functional>

namespace ledgra {

class InvoiceDraftController;
class LedgraBreakpointSwitch;
class LedgraSelectField;

// "Type et format": the draft's activity template and document format, side
// by side from an inner width of 620 px, stacked below.
class InvoiceSettingsCard final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kTwoColumnWidth = 620;

    explicit InvoiceSettingsCard(InvoiceDraftController *controller, QWidget *parent = nullptr);

    void sync();
    LedgraSelectField *templateField() const { return m_template; }
    LedgraSelectField *formatField() const { return m_format; }
    bool isTwoColumns() const;

private:
    InvoiceDraftController *m_controller;
    LedgraSelectField *m_template = nullptr;
    LedgraSelectField *m_format = nullptr;
    LedgraBreakpointSwitch *m_columns = nullptr;
};

// The shop selector of the entry column: another shop of the draft's
// workspace, shown only when there are at least two. A draft with a source or
// a catalogue line cannot move.
class InvoiceTargetSelector final : public QWidget {
    Q_OBJECT
public:
    InvoiceTargetSelector(QList<InvoiceDraftTarget> targets, std::function<void(InvoiceDraftTarget)> change,
                          QWidget *parent = nullptr);

    // The workspace's shops in the given order; none without a target.
    static QList<InvoiceDraftTarget> candidates(const InvoiceDraft &draft, const QList<InvoiceDraftTarget> &targets);
    static bool canChange(const InvoiceDraft &draft, bool locked);

    void sync(const InvoiceDraft &draft, bool locked);
    LedgraSelectField *field() const { return m_field; }

private:
    QList<InvoiceDraftTarget> m_targets;
    QList<InvoiceDraftTarget> m_candidates;
    std::function<void(InvoiceDraftTarget)> m_change;
    LedgraSelectField *m_field;
};

} // namespace ledgra
