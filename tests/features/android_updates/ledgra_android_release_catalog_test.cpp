/*
 * Checks the rules of the Android release catalog at three levels: one JSON entry, a whole
 * document given as text, and a load over HTTP from a loopback server. Small helpers build a valid
 * entry or catalog, and most cases then spoil one thing in it. outcomeOf turns a normal return or
 * an expected exception into one word, so that the tables can put the result beside the input. For
 * the load, a fixture joins the server, a fake clock and a catalog that points at that server,
 * which puts replies and the passing of time in the test's hands.
 */
#include "features/android_updates/data/ledgra_android_release_catalog.h"

#include "await_task.h"
#include "fake_clock.h"
#include "loopback_http_server.h"
#include "ledgra_build_settings.h"

#include <gtest/gtest.h>

using namespace ledgra;
using namespace ledgra::test;

namespace {

const std::string kHost = build::kReleaseDownloadHost;

// Each field is valid for the positive builds passed here, so a case that overwrites one field is
// refused for that field alone. Version and file name follow the build: 3 gives 1.4.3 and
// ledgra-3.apk.
Json releaseJson(qint64 build) {
    return Json{{"version", "1.4." + std::to_string(build)},
                {"build", build},
                {"url", "https://" + kHost + "/ledgra-releases/ledgra-" + std::to_string(build) + ".apk"},
                {"sha256", std::string(64, 'a')},
                {"size", 31'457'280},
                {"published_at", "2026-03-01T10:00:00Z"}};
}

// No active_build is set, so the highest build becomes the active one unless a test adds the key.
Json catalogJson(Json releases) {
    return Json{{"package", build::kApplicationPackageId}, {"releases", std::move(releases)}};
}

QString textOf(const Json &document) {
    return QString::fromStdString(document.dump());
}

// The outcome as a short word: "ok", a catalog code, "format" or "timeout".
QString outcomeOf(const std::function<void()> &call) {
    // Other exception types are not caught here, so an unexpected failure breaks the test instead
    // of passing as one of the words.
    try {
        call();
        return QStringLiteral("ok");
    } catch (const LedgraAndroidReleaseCatalogException &refused) {
        return refused.code();
    } catch (const FormatException &) {
        return QStringLiteral("format");
    } catch (const TimeoutException &) {
        return QStringLiteral("timeout");
    }
}

// Keeps the order of the list, so comparing the result checks the sorting too.
QList<qint64> buildsOf(const QList<LedgraAndroidRelease> &releases) {
    QList<qint64> builds;
    for (const auto &release : releases) {
        builds << release.build();
    }
    return builds;
}

} // namespace

TEST(LedgraAndroidRelease, EntryRules) {
    // One field to overwrite in a valid entry, and the word expected for it. The value is held as
    // Json because its type matters: 1.0 and "12" must reach the parser as a fraction and a
    // string.
    struct Case {
        const char *key;
        Json value;
        const char *outcome;
    };
    const std::string base = "https://" + kHost;
    // The outcomes keep two kinds of refusal apart. A value of the wrong JSON type, or text that
    // cannot be read as an address or a date, gives "format"; a readable value that breaks a rule
    // gives "invalid_release". So size 1.0 is "format" although it is a whole number, while size 0
    // is "invalid_release". The largest size allowed is 500 * 1024 * 1024 = 524,288,000. The
    // trailing line feeds and the non-ASCII digit are values that a loose pattern match would let
    // through.
    const Case cases[] = {
        {"size", 524'288'000, "ok"},
        {"size", 524'288'001, "invalid_release"},
        {"size", 0, "invalid_release"},
        {"size", -1, "invalid_release"},
        {"size", 1.0, "format"},
        {"size", "12", "format"},
        {"build", 0, "invalid_release"},
        {"build", 7.0, "format"},
        {"version", "10.20.30", "ok"},
        {"version", "1.2", "invalid_release"},
        {"version", "1.2.3\n", "invalid_release"},
        {"version", "1.2.\u0663", "invalid_release"},
        {"version", 123, "format"},
        {"sha256", std::string(63, 'a'), "invalid_release"},
        {"sha256", std::string(64, 'A'), "invalid_release"},
        {"sha256", std::string(64, 'f') + "\n", "invalid_release"},
        {"sha256", std::string(63, 'a') + "g", "invalid_release"},
        {"url", base + ":443/ledgra-releases/app.apk", "ok"},
        {"url", "https://DOWNLOADS.orvane.com/ledgra-releases/app_1.2-x.apk", "ok"},
        {"url", "https://other.example/ledgra-releases/app.apk", "invalid_release"},
        {"url", "https://" + kHost + ".evil.example/ledgra-releases/app.apk", "invalid_release"},
        {"url", base + ":8443/ledgra-releases/app.apk", "invalid_release"},
        {"url", "http://" + kHost + "/ledgra-releases/app.apk", "invalid_release"},
        {"url", "https://me@" + kHost + "/ledgra-releases/app.apk", "invalid_release"},
        {"url", base + "/ledgra-releases/app.apk?x=1", "invalid_release"},
        {"url", base + "/ledgra-releases/app.apk?", "invalid_release"},
        {"url", base + "/ledgra-releases/app.apk#x", "invalid_release"},
        {"url", base + "/other/app.apk", "invalid_release"},
        {"url", base + "/ledgra-releases/app.zip", "invalid_release"},
        {"url", base + "/ledgra-releases/sub/app.apk", "invalid_release"},
        {"url", base + "/ledgra-releases/.hidden.apk", "invalid_release"},
        {"url", base + "/ledgra-releases/../app.apk", "invalid_release"},
        {"url", base + "/ledgra-releases/a%2Fb.apk", "invalid_release"},
        {"url", "https://exa mple/ledgra-releases/app.apk", "format"},
        {"published_at", "hier", "format"},
        {"published_at", 1'767'225'600, "format"},
    };
    for (const Case &c : cases) {
        // A fresh entry for each case keeps one spoiled field from carrying over into the next.
        Json entry = releaseJson(3);
        entry[c.key] = c.value;
        EXPECT_EQ(outcomeOf([&] { LedgraAndroidRelease::fromJson(entry, true); }), QString::fromLatin1(c.outcome))
            << c.key << " = " << c.value.dump();
        // One bad entry fails the whole catalog.
        const Json catalog = catalogJson(Json::array({releaseJson(1), entry}));
        // The other entry is valid and has build 1, so it cannot clash with build 3 and cause a
        // refusal of its own.
        EXPECT_EQ(outcomeOf([&] { LedgraAndroidReleaseCatalog::parse(textOf(catalog)); }),
                  QString::fromLatin1(c.outcome))
            << c.key << " = " << c.value.dump();
    }
    // A missing key counts as "format", as a wrong type does, and not as a broken rule.
    for (const char *key : {"version", "build", "url", "sha256", "size", "published_at"}) {
        Json entry = releaseJson(3);
        entry.erase(key);
        EXPECT_EQ(outcomeOf([&] { LedgraAndroidRelease::fromJson(entry, false); }), u"format") << key;
    }
    EXPECT_EQ(outcomeOf([&] { LedgraAndroidRelease::fromJson(Json::array(), false); }), u"format");

    // The active flag does not come from the entry, which has no such key. It is the second
    // argument, so the caller decides it.
    const LedgraAndroidRelease release = LedgraAndroidRelease::fromJson(releaseJson(42), true);
    EXPECT_EQ(release.version(), u"1.4.42");
    EXPECT_EQ(release.build(), 42);
    EXPECT_EQ(release.downloadUrl().toString(), QString::fromStdString(
        "https://" + kHost + "/ledgra-releases/ledgra-42.apk"));
    EXPECT_EQ(release.sha256(), QString(64, u'a'));
    EXPECT_EQ(release.sizeBytes(), 31'457'280);
    EXPECT_TRUE(release.isActive());
}

TEST(LedgraAndroidReleaseCatalog, DocumentRules) {
    // Twelve releases in no order: the ten highest, highest first, the highest active.
    Json twelve = Json::array();
    for (qint64 build : {5, 12, 1, 7, 3, 9, 11, 2, 8, 4, 10, 6}) {
        twelve.push_back(releaseJson(build));
    }
    const auto listed = LedgraAndroidReleaseCatalog::parse(textOf(catalogJson(twelve)));
    EXPECT_EQ(buildsOf(listed), (QList<qint64>{12, 11, 10, 9, 8, 7, 6, 5, 4, 3}));
    EXPECT_TRUE(listed.first().isActive());
    EXPECT_EQ(std::count_if(listed.begin(), listed.end(), [](const auto &r) { return r.isActive(); }), 1);

    Json declared = catalogJson(twelve);
    // Build 9 stands fourth in 12, 11, 10, 9, hence index 3. A declared build takes the flag away
    // from the highest one.
    declared["active_build"] = 9;
    const auto withDeclared = LedgraAndroidReleaseCatalog::parse(textOf(declared));
    EXPECT_TRUE(withDeclared[3].isActive());
    EXPECT_FALSE(withDeclared[0].isActive());

    // An empty list is a valid catalog; with no active_build declared, no active release is
    // demanded.
    EXPECT_TRUE(LedgraAndroidReleaseCatalog::parse(textOf(catalogJson(Json::array()))).isEmpty());

    struct Case {
        const char *name;
        QString text;
        const char *outcome;
    };
    // The active build must be among the ten releases that are kept. Build 2 is in the document
    // but falls off the list, so it is refused just like 99, which is not there at all.
    Json eleventh = catalogJson(twelve);
    eleventh["active_build"] = 2; // the eleventh-highest build
    Json unknownActive = catalogJson(twelve);
    unknownActive["active_build"] = 99;
    Json fractionalActive = catalogJson(twelve);
    // Build 12 exists, but 12.0 is a floating-point number, so the type is refused although the
    // value would match.
    fractionalActive["active_build"] = 12.0;
    Json wrongPackage = catalogJson(twelve);
    wrongPackage["package"] = "com.example.other";
    Json noPackage = catalogJson(twelve);
    noPackage.erase("package");
    Json releasesNotAList = catalogJson(twelve);
    releasesNotAList["releases"] = Json::object();
    // The two fours are not neighbours, so comparing each entry only with the one before it in the
    // document would miss them.
    Json duplicate = catalogJson(Json::array({releaseJson(4), releaseJson(3), releaseJson(4)}));
    Json entryNotAnObject = catalogJson(Json::array({releaseJson(4), "x"}));
    // JSON allows spaces after the document, so padding changes the length and nothing else.
    // Filling up to 65,536 characters is still "ok"; one more is refused although the JSON stays
    // valid.
    const QString padded = textOf(catalogJson(twelve));
    const Case cases[] = {
        {"eleventh active", textOf(eleventh), "active_release_missing"},
        {"unknown active", textOf(unknownActive), "active_release_missing"},
        {"fractional active", textOf(fractionalActive), "format"},
        {"wrong package", textOf(wrongPackage), "wrong_package"},
        {"no package", textOf(noPackage), "format"},
        {"releases not a list", textOf(releasesNotAList), "format"},
        {"duplicate build", textOf(duplicate), "duplicate_build"},
        {"entry not an object", textOf(entryNotAnObject), "format"},
        {"not an object", QStringLiteral("[1,2]"), "format"},
        {"not JSON", QStringLiteral("{\"package\":"), "format"},
        {"65536 characters", padded + QString(65'536 - padded.size(), u' '), "ok"},
        {"65537 characters", padded + QString(65'537 - padded.size(), u' '), "catalog_too_large"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(outcomeOf([&] { LedgraAndroidReleaseCatalog::parse(c.text); }), QString::fromLatin1(c.outcome))
            << c.name;
    }
}

TEST(LedgraAndroidReleaseCatalog, ProductionAddressIsHttpsOnTheDownloadHost) {
    EXPECT_EQ(LedgraAndroidReleaseCatalog::catalogAddress().toString(),
              QString::fromStdString("https://" + kHost + "/ledgra-releases/android.json"));
}

// The order of the members matters. The catalog is built from the server's address and the clock,
// so both must be declared before it; being destroyed in reverse order, they also outlive it.
class LedgraAndroidReleaseCatalogWire : public ::testing::Test {
protected:
    // loaded is assigned only when the load succeeds. After a refusal it still holds the earlier
    // list, so read it only after "ok".
    QString loadOutcome() {
        return outcomeOf([&] { loaded = awaitTask(catalog.load()); });
    }

    LoopbackHttpServer server;
    FakeClock clock;
    LedgraAndroidReleaseCatalog catalog = LedgraAndroidReleaseCatalog::forTesting(
        QUrl(server.baseUrl().toString() + QStringLiteral("/ledgra-releases/android.json")), clock);
    QList<LedgraAndroidRelease> loaded;
};

TEST_F(LedgraAndroidReleaseCatalogWire, LoadsTheCatalogWithOneGet) {
    // The builds are sent lowest first, so finding 8 before 3 below shows that a loaded catalog is
    // sorted as well.
    const QByteArray body = QByteArray::fromStdString(catalogJson(Json::array({releaseJson(3), releaseJson(8)})).dump());
    server.route("GET", "/ledgra-releases/android.json", ScriptedReply::json(200, body));
    EXPECT_EQ(loadOutcome(), u"ok");
    EXPECT_EQ(buildsOf(loaded), (QList<qint64>{8, 3}));
    ASSERT_EQ(server.requests().size(), 1);
    EXPECT_EQ(server.requests().first().method, "GET");
    EXPECT_TRUE(server.requests().first().body.isEmpty());
}

TEST_F(LedgraAndroidReleaseCatalogWire, RefusesWhatIsNotAPlainSmallOk) {
    // The 404, the redirect and the oversized replies all carry this valid catalog, so only the
    // status or the size can be the reason for refusing them.
    const QByteArray valid = QByteArray::fromStdString(catalogJson(Json::array({releaseJson(3)})).dump());
    struct Case {
        const char *name;
        ScriptedReply reply;
        const char *outcome;
    };
    ScriptedReply redirect = ScriptedReply::json(302, valid);
    redirect.headers.append(std::pair<QByteArray, QByteArray>("Location", "/elsewhere.json"));
    // Over the wire the limit counts bytes, and passing it gives "catalog_unavailable", not the
    // "catalog_too_large" that parse reports for text. A body of exactly 65,536 bytes is still
    // accepted.
    const Case cases[] = {
        {"404", ScriptedReply::json(404, valid), "catalog_unavailable"},
        {"204", ScriptedReply::json(204, {}), "catalog_unavailable"},
        {"redirect", redirect, "catalog_unavailable"},
        {"65536 bytes", ScriptedReply::json(200, valid + QByteArray(65'536 - valid.size(), ' ')), "ok"},
        {"65537 bytes", ScriptedReply::json(200, valid + QByteArray(65'537 - valid.size(), ' ')),
         "catalog_unavailable"},
        {"one megabyte", ScriptedReply::json(200, valid + QByteArray(1 << 20, ' ')), "catalog_unavailable"},
        {"dropped", ScriptedReply::dropped(), "catalog_unavailable"},
    };
    // The redirect's target holds a valid catalog. If the redirect were followed, the outcome
    // would be "ok" and the case would fail.
    server.route("GET", "/elsewhere.json", ScriptedReply::json(200, valid));
    for (const Case &c : cases) {
        // Without this, the request count below would include the requests of earlier cases.
        server.clearRequests();
        server.enqueue(c.reply);
        EXPECT_EQ(loadOutcome(), QString::fromLatin1(c.outcome)) << c.name;
        // Redirects are not followed. (Qt itself sends a GET again once when a kept-alive
        // connection drops before any answer.)
        if (!c.reply.dropConnection) {
            EXPECT_EQ(server.requests().size(), 1) << c.name;
        }
    }
}

TEST_F(LedgraAndroidReleaseCatalogWire, GivesUpAfterTwentySeconds) {
    // The body has no package, so reading it would give "format". A "timeout" therefore cannot
    // come from the reply itself.
    ScriptedReply late = ScriptedReply::json(200, "{}");
    late.delay = std::chrono::minutes(5);
    server.enqueue(late);
    // Starts the load without waiting for it, so that the test can move the clock while the load
    // is pending.
    SharedResult<QList<LedgraAndroidRelease>> pending = SharedResult<QList<LedgraAndroidRelease>>::start(catalog.load());
    // The clock moves only after the request has reached the server, when the load is known to be
    // under way.
    ASSERT_TRUE(server.waitForRequests(1));
    // 19,999 ms and then 1 ms make exactly 20,000 ms. Handling events in between gives a timeout
    // that comes too early the chance to show.
    clock.advance(std::chrono::milliseconds(19'999));
    processEvents();
    EXPECT_FALSE(pending.isDone());
    clock.advance(std::chrono::milliseconds(1));
    ASSERT_TRUE(pending.isDone());
    EXPECT_EQ(outcomeOf([&] { pending.get(); }), u"timeout");
}
