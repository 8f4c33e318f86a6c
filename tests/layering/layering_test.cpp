/*
 * Runs the include checker on the real source tree and on small trees written to temporary
 * folders. The real run takes its graph file and source root from macros set by the build and
 * expects no violations. The other tests pair a graph held in a string with files on disk, so that
 * each rule is seen to fire and permitted includes are seen to pass.
 */
#include "include_graph.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace ledgra::test;

namespace {

// A file that cannot be opened reads as empty text, which parses to an empty graph; the test of
// the real tree stops on that.
QString readAll(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Creates the parent folders first, since opening a file for writing does not. A failed ASSERT
// leaves only this helper, not the test that called it. Writing to an existing path replaces its
// content.
void write(const QDir &root, const QString &path, const QByteArray &text) {
    root.mkpath(QFileInfo(root.filePath(path)).path());
    QFile file(root.filePath(path));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
}

// The invoices library reaches core only through documents, which lets a case below prove that
// indirect links count. It has no path to ledgra_core_ui, while ledgra_invoices_ui links both.
const char *kFixtureGraph =
    "ledgra_core core links= files=core/money.h,core/money.cpp\n"
    "ledgra_core_ui core links=ledgra_core files=core/widgets/button.h\n"
    "ledgra_documents features links=ledgra_core files=features/documents/page.h\n"
    "ledgra_invoices features links=ledgra_documents files=features/invoices/draft.h,features/invoices/draft.cpp\n"
    "ledgra_invoices_ui features links=ledgra_invoices,ledgra_core_ui files=features/invoices/presentation/composer.h\n"
    "ledgra_application app links=ledgra_invoices_ui files=app/root.cpp\n";

} // namespace

TEST(Layering, TheTreeKeepsItsLayers) {
    const LayerGraph graph = LayerGraph::parse(readAll(QStringLiteral(LEDGRA_LAYER_GRAPH)));
    // Stops on an empty graph, which would otherwise report each source file as unlisted and bury
    // the real cause.
    ASSERT_FALSE(graph.libraries.isEmpty());
    const QStringList violations = includeViolations(graph, QStringLiteral(LEDGRA_SOURCE_ROOT));
    EXPECT_TRUE(violations.isEmpty()) << violations.join(u'\n').toStdString();
}

TEST(Layering, FlagsWhatTheGraphDoesNotAllow) {
    struct Case {
        const char *name;
        const char *file;
        const char *text;
        const char *expected; // empty: no violation
    };
    // The first four cases must pass and the last three must fail. The include of app/root.cpp has
    // extra spaces around the hash to show that such spelling is still recognised.
    const Case cases[] = {
        {"own area", "features/invoices/draft.cpp", "#include \"features/invoices/draft.h\"\n", ""},
        {"a dependency's dependency", "features/invoices/draft.cpp", "#include \"core/money.h\"\n", ""},
        {"screens over their model", "features/invoices/presentation/composer.h",
         "#include \"features/invoices/draft.h\"\n#include \"core/widgets/button.h\"\n", ""},
        {"generated header", "core/money.cpp", "#include \"ledgra_build_settings.h\"\n", ""},
        {"upwards", "features/documents/page.h", "#include \"features/invoices/draft.h\"\n",
         "features/documents/page.h (ledgra_documents) includes features/invoices/draft.h of ledgra_invoices"},
        {"into the application", "core/money.cpp", "  #  include \"app/root.cpp\"\n",
         "core/money.cpp (ledgra_core) includes app/root.cpp of ledgra_application"},
        {"a model into screens", "features/invoices/draft.cpp", "#include \"core/widgets/button.h\"\n",
         "features/invoices/draft.cpp (ledgra_invoices) includes core/widgets/button.h of ledgra_core_ui"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QDir root(dir.path());
        const LayerGraph graph = LayerGraph::parse(QString::fromUtf8(kFixtureGraph));
        // Every listed file is created empty, so the includes written next are the only ones in
        // the tree and any violation must come from them.
        for (const auto &library : graph.libraries) {
            for (const QString &file : library.files) {
                write(root, file, "");
            }
        }
        write(root, QString::fromUtf8(c.file), c.text);
        const QStringList violations = includeViolations(graph, dir.path());
        if (*c.expected == '\0') {
            EXPECT_TRUE(violations.isEmpty()) << violations.join(u'\n').toStdString();
        } else {
            ASSERT_EQ(violations.size(), 1) << violations.join(u'\n').toStdString();
            // Only the beginning is compared, because the message goes on to say which library is
            // not a dependency.
            EXPECT_TRUE(violations[0].startsWith(QString::fromUtf8(c.expected))) << violations[0].toStdString();
        }
    }
}

TEST(Layering, FlagsUnlistedFilesAndLibrariesOutsideTheirLayer) {
    QTemporaryDir dir;
    const QDir root(dir.path());
    write(root, QStringLiteral("core/money.h"), "");
    write(root, QStringLiteral("core/forgotten.h"), "");
    write(root, QStringLiteral("app/shell.h"), "");
    // One graph breaks three rules: core/forgotten.h has no owner, ledgra_shell claims the
    // features layer but keeps its file in app/, and core links upwards to it. The two libraries
    // also link each other, so the walk over links must cope with a circle.
    const LayerGraph graph = LayerGraph::parse(QStringLiteral(
        "ledgra_core core links=ledgra_shell files=core/money.h\n"
        "ledgra_shell features links=ledgra_core files=app/shell.h\n"));
    const QStringList violations = includeViolations(graph, dir.path());
    EXPECT_TRUE(violations.contains(QStringLiteral("core/forgotten.h is not listed by any library")));
    EXPECT_TRUE(violations.contains(QStringLiteral("app/shell.h of ledgra_shell lies outside the features layer's folders")));
    EXPECT_TRUE(violations.contains(QStringLiteral("ledgra_core (core) links the higher ledgra_shell (features)")));
}
