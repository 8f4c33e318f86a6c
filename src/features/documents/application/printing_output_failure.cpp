/*
 * Turns a failure kind and the operation it struck into an exception with a fixed French message,
 * and spells both out as text for diagnostics. The constructor picks the message once through
 * messageFor, hands it to LedgraException and keeps the kind, the operation and the job id.
 * toString builds its text from the two name functions, and the job id appears there but not in
 * the message.
 */
#include "features/documents/application/printing_output_failure.h"

namespace ledgra {

using namespace Qt::Literals::StringLiterals;

namespace {

QString messageFor(PrintingOutputFailureKind kind, PrintingOutputOperation operation) {
    const bool printing = operation == PrintingOutputOperation::printPdf;
    switch (kind) {
    case PrintingOutputFailureKind::cancelled:
        return printing ? u"Impression annulée."_s : u"Enregistrement du PDF annulé."_s;
    case PrintingOutputFailureKind::invalidLocalState:
        return printing ? u"L’impression n’a pas pu être préparée."_s : u"L’export PDF n’a pas pu être préparé."_s;
    case PrintingOutputFailureKind::platformFailure:
        return printing ? u"L’impression a échoué."_s : u"Le PDF n’a pas pu être enregistré."_s;
    case PrintingOutputFailureKind::unsupportedRequest:
        return u"L’impression sur rouleau n’est pas disponible sur cet appareil."_s;
    }
    // Reached only by a value outside the four enumerators. With no default in the switch, a
    // compiler can warn when a new kind is added without a message.
    return u"L’impression a échoué."_s;
}

} // namespace

QString printingOutputOperationName(PrintingOutputOperation operation) {
    // Whatever is not printPdf reads as exportPdf, so a third operation needs its own branch here
    // and in messageFor.
    return operation == PrintingOutputOperation::printPdf ? u"printPdf"_s : u"exportPdf"_s;
}

QString printingOutputFailureKindName(PrintingOutputFailureKind kind) {
    switch (kind) {
    case PrintingOutputFailureKind::cancelled:
        return u"cancelled"_s;
    case PrintingOutputFailureKind::invalidLocalState:
        return u"invalidLocalState"_s;
    case PrintingOutputFailureKind::platformFailure:
        return u"platformFailure"_s;
    case PrintingOutputFailureKind::unsupportedRequest:
        return u"unsupportedRequest"_s;
    }
    return {};
}

PrintingOutputFailure::PrintingOutputFailure(PrintingOutputFailureKind kind, PrintingOutputOperation operation,
                                             std::optional<QString> jobId)
    : LedgraException(messageFor(kind, operation)), m_kind(kind), m_operation(operation), m_jobId(std::move(jobId)) {}

QString PrintingOutputFailure::toString() const {
    QString text = u"PrintingOutputFailure(kind: "_s + printingOutputFailureKindName(m_kind) + u", operation: "_s +
                   printingOutputOperationName(m_operation);
    // An absent id drops the whole part, while a present but empty one still prints its label.
    if (m_jobId) {
        text += u", jobId: "_s + *m_jobId;
    }
    return text + u')';
}

} // namespace ledgra
