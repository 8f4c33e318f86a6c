/*
 * Turns a failed physical offer call into the French sentence a screen shows, and builds the
 * idempotency key of a proposal. A failure passes through two steps: the exception is flattened to
 * plain text, then that text is searched for the known backend codes, and the default sentence
 * answers when none is found. The key is independent of this and draws on the clock and the secure
 * random source handed in.
 */
#include "features/physical_offers/application/physical_offer_messages.h"

#include "core/domain/ledgra_errors.h"
#include "core/persistence/remote_rest_failure.h"

#include <QStringList>

namespace ledgra {

namespace {

struct CodeMessage {
    const char *code;
    const char *message;
};

// Tried in this order: a text naming several codes shows the first.
constexpr CodeMessage kCodes[] = {
    {"pool_invalid", "Choisissez un emplacement physique actif de cette marque pour le stock partagé."},
    {"owner_required", "La validation est réservée au propriétaire du workspace."},
    {"review_stale", "Le catalogue a changé. Préparez une nouvelle proposition après relecture."},
    {"reconcile_existing_stock",
     "Plusieurs offres ont encore un stock ou une réservation. Rapprochez ces stocks avant activation ; aucune "
     "addition automatique n’a été faite."},
    {"currency_or_status_conflict",
     "Les offres doivent être actives. Actualisez le catalogue et vérifiez les correspondances."},
    {"physical_offer_status_conflict", "Les offres doivent être des produits physiques actifs."},
    {"already_grouped", "Une offre appartient déjà à un article physique. Relisez les correspondances."},
    {"deferred_delivery_requires_conversion",
     "Ce profil utilise les réservations Pellik. La conversion de ce parcours doit être validée avant activation."},
};

// An empty result means that there is nothing to search, so the caller ends at the default
// sentence. Handlers are tried from the top, hence the specific types stand above LedgraException.
QString failureText(const std::exception_ptr &failure) {
    if (!failure) {
        return {};
    }
    try {
        std::rethrow_exception(failure);
    } catch (const RemoteRestFailure &refusal) {
        return QStringList{refusal.restCode(), refusal.restMessage(), refusal.restDetails(), refusal.restHint()}.join(
            QLatin1Char(' '));
    } catch (const TimeoutException &) {
        return {};
    } catch (const FormatException &) {
        return {};
    } catch (const LedgraException &error) {
        return error.message();
    } catch (...) {
        return {};
    }
}

} // namespace

QString physicalOfferErrorOfText(const QString &text) {
    // The table's order decides, not the position in the text: "already_grouped, review_stale"
    // gives the review_stale sentence. The match is a case-sensitive substring search.
    for (const CodeMessage &known : kCodes) {
        if (text.contains(QLatin1String(known.code))) {
            return QString::fromUtf8(known.message);
        }
    }
    return kPhysicalOfferDefaultError;
}

QString physicalOfferError(const std::exception_ptr &failure) {
    return physicalOfferErrorOfText(failureText(failure));
}

qint64 physicalOfferRandomInteger(SecureRandomSource &random) {
    constexpr quint32 kBound = 2'147'483'647; // values 0 .. kBound - 1
    for (;;) {
        const QByteArray bytes = random.bytes(4);
        if (bytes.size() != 4) {
            throw StateException(QStringLiteral("Source aléatoire indisponible."));
        }
        quint32 value = 0;
        for (const char byte : bytes) {
            // The first byte ends up highest. The quint8 cast keeps a negative char from spreading
            // its sign over the upper bits.
            value = (value << 8) | quint8(byte);
        }
        // Leaves 31 bits, 0 to 2,147,483,647. Only the top value equals kBound and causes a new
        // draw: FF FF FF FF is redrawn, 80 00 00 05 gives 5.
        value &= 0x7fff'ffffu;
        if (value < kBound) {
            return qint64(value);
        }
    }
}

QString physicalOfferOperationId(const LedgraClock &clock, SecureRandomSource &random) {
    const qint64 first = physicalOfferRandomInteger(random);
    const qint64 second = physicalOfferRandomInteger(random);
    return QStringLiteral("physical-offers:%1:%2:%3")
        .arg(clock.now().microsecondsSinceEpoch())
        .arg(first)
        .arg(second);
}

} // namespace ledgra
