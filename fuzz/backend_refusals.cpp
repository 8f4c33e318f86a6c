// Backend answers outside 2xx: the first line of the input holds the status
// and the reason phrase ("409 Conflict"), the rest is the body. The refusals
// the client reads from them never throw and keep the status; their codes
// then go through the repository error mapper, which always answers with a
// repository failure of its own, and through the money journal's test of a
// definite refusal: five digits or capitals, or PGRST and three digits, the
// whole code.
#include "core/persistence/postgrest_repository_error_mapper.h"
#include "core/persistence/repository_errors.h"
#include "features/payments/data/pending_financial_journal.h"
#include "integrations/supabase/backend_error_bodies.h"

#include "fuzz_support.h"

#include <algorithm>
#include <optional>

using namespace ledgra;

namespace {

bool definiteByRule(const QString &code) {
    const auto digitsOrCapitals = [](QStringView text) {
        return std::all_of(text.begin(), text.end(),
                           [](QChar c) { return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z'); });
    };
    const auto digits = [](QStringView text) {
        return std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    };
    return (code.size() == 5 && digitsOrCapitals(code)) ||
           (code.size() == 8 && code.startsWith(QLatin1String("PGRST")) && digits(QStringView(code).mid(5)));
}

void mapped(const QString &code, const QString &message) {
    static const QString label = QStringLiteral("lecture des essais");
    const std::exception_ptr failure = PostgrestRepositoryErrorMapper::map(code, message, label);
    try {
        std::rethrow_exception(failure);
    } catch (const RepositoryException &error) {
        fuzz::require(!error.message().isEmpty() && error.message().endsWith(u'.'),
                      "a mapped refusal reads as one of the program's sentences");
        if (code == u"42501") {
            fuzz::require(error.kind() == RepositoryException::Kind::scopeViolation, "42501 is a refused access");
        }
    }
    fuzz::require(isDefiniteFinancialRefusal(code) == definiteByRule(code),
                  "a refusal is definite exactly when it carries a whole SQLSTATE or PGRST code");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QByteArray input = fuzz::bytesOf(data, size);
    const qsizetype cut = input.indexOf('\n');
    const QByteArray head = cut < 0 ? input : input.left(cut);
    const QByteArray body = cut < 0 ? QByteArray() : input.mid(cut + 1);
    const qsizetype space = head.indexOf(' ');
    bool numeric = false;
    const int parsed = head.left(space < 0 ? head.size() : space).toInt(&numeric);
    const int status = numeric && parsed >= 100 && parsed <= 599 ? parsed : 400;
    const QByteArray reason = space < 0 ? QByteArray() : head.mid(space + 1);

    const BackendRestException rest = backendRestErrorOf(status, reason, body);
    fuzz::require(rest.httpStatus() == status, "a refusal keeps its status");
    mapped(rest.code(), rest.backendMessage());

    const BackendRestException function = backendFunctionErrorOf(status, reason, body);
    fuzz::require(function.httpStatus() == status && !function.code().isEmpty() &&
                      !function.backendMessage().isEmpty(),
                  "a function refusal keeps its status and has a code and a message");
    mapped(function.code(), function.backendMessage());

    const BackendAuthException auth = backendAuthErrorOf(status, reason, body);
    fuzz::require(auth.httpStatus() == status && !auth.backendMessage().isEmpty() &&
                      (!auth.code() || !auth.code()->isEmpty()),
                  "an authentication refusal keeps its status and has a message");
    return 0;
}
