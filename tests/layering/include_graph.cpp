/*
 * Checks a source tree against the declared library graph and collects readable violations. The
 * graph is parsed from text, then its libraries are checked for layer, links and folders while a
 * map from file to owning library is filled. That map drives the second half: it finds files on
 * disk that nobody lists and resolves each quoted include to the library it belongs to. An include
 * is allowed when that library can be reached over links from the including one.
 */
#include "include_graph.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace ledgra::test {
namespace {

// Ordered from lowest to highest: the position in this list is the layer's rank, and a library may
// link only to its own rank or below. Reordering the entries changes the rule.
const QStringList kLayers{QStringLiteral("core"), QStringLiteral("integrations"), QStringLiteral("features"),
                          QStringLiteral("app")};

// The top folders of src/ that each layer owns.
QStringList foldersOf(const QString &layer) {
    if (layer == u"features") {
        return {QStringLiteral("features/"), QStringLiteral("navigation/")};
    }
    if (layer == u"app") {
        return {QStringLiteral("app/"), QStringLiteral("engine/")};
    }
    return {layer + u'/'};
}

// Follows links transitively and includes the start itself, so a library may always include its
// own files. Names are marked as seen when queued, which ends the walk even if libraries link in a
// circle. A link to an undeclared name adds that name but leads no further.
QSet<QString> reachable(const LayerGraph &graph, const QString &start) {
    QSet<QString> seen{start};
    QStringList pending{start};
    while (!pending.isEmpty()) {
        const QString current = pending.takeLast();
        for (const QString &next : graph.libraries.value(current).links) {
            if (!seen.contains(next)) {
                seen.insert(next);
                pending.append(next);
            }
        }
    }
    return seen;
}

// Finds only the quoted form at the start of a line, with optional spaces around the hash;
// includes in angle brackets are left out. A file that cannot be opened yields an empty list.
QStringList includesOf(const QString &path) {
    static const QRegularExpression pattern(QStringLiteral(R"re(^\s*#\s*include\s*"([^"]+)")re"),
                                            QRegularExpression::MultilineOption);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    const QString text = QString::fromUtf8(file.readAll());
    QStringList found;
    for (auto it = pattern.globalMatch(text); it.hasNext();) {
        found.append(it.next().captured(1));
    }
    return found;
}

} // namespace

LayerGraph LayerGraph::parse(const QString &text) {
    LayerGraph graph;
    for (const QString &line : text.split(u'\n', Qt::SkipEmptyParts)) {
        const QStringList parts = line.split(u' ', Qt::SkipEmptyParts);
        // A line needs at least a library name and a layer; shorter ones are skipped.
        if (parts.size() < 2) {
            continue;
        }
        Library library;
        library.layer = parts[1];
        // Both prefixes are six characters long, hence mid(6). An empty "links=" gives an empty
        // list, because empty parts are dropped.
        for (const QString &part : parts.mid(2)) {
            if (part.startsWith(u"links=")) {
                library.links = part.mid(6).split(u',', Qt::SkipEmptyParts);
            } else if (part.startsWith(u"files=")) {
                library.files = part.mid(6).split(u',', Qt::SkipEmptyParts);
            }
        }
        graph.libraries.insert(parts[0], library);
    }
    return graph;
}

QStringList includeViolations(const LayerGraph &graph, const QString &sourceRoot) {
    QStringList violations;
    QHash<QString, QString> owner;
    for (auto it = graph.libraries.cbegin(); it != graph.libraries.cend(); ++it) {
        const int rank = kLayers.indexOf(it.value().layer);
        if (rank < 0) {
            violations.append(QStringLiteral("%1: unknown layer %2").arg(it.key(), it.value().layer));
            // A library of unknown layer registers no files, so those found on disk are also
            // reported as unlisted.
            continue;
        }
        for (const QString &link : it.value().links) {
            const auto target = graph.libraries.constFind(link);
            if (target != graph.libraries.cend() && kLayers.indexOf(target->layer) > rank) {
                violations.append(QStringLiteral("%1 (%2) links the higher %3 (%4)")
                                      .arg(it.key(), it.value().layer, link, target->layer));
            }
        }
        const QStringList folders = foldersOf(it.value().layer);
        for (const QString &file : it.value().files) {
            // An empty name means nobody has claimed the file yet. On a double claim the later
            // library becomes the owner, and which one is later depends on the hash order.
            const QString previous = owner.value(file);
            if (!previous.isEmpty()) {
                violations.append(QStringLiteral("%1 is listed by both %2 and %3").arg(file, previous, it.key()));
            }
            owner.insert(file, it.key());
            if (!std::any_of(folders.cbegin(), folders.cend(), [&](const QString &f) { return file.startsWith(f); })) {
                violations.append(QStringLiteral("%1 of %2 lies outside the %3 layer's folders")
                                      .arg(file, it.key(), it.value().layer));
            }
        }
    }

    const QDir root(sourceRoot);
    QStringList onDisk;
    for (QDirIterator it(sourceRoot, {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files,
                         QDirIterator::Subdirectories);
         it.hasNext();) {
        onDisk.append(root.relativeFilePath(it.next()));
    }
    // The directory iterator promises no order, so sorting keeps the reports for files in a steady
    // sequence.
    onDisk.sort();
    for (const QString &file : onDisk) {
        if (!owner.contains(file)) {
            violations.append(QStringLiteral("%1 is not listed by any library").arg(file));
        }
    }

    QHash<QString, QSet<QString>> allowed;
    for (const QString &file : onDisk) {
        const QString library = owner.value(file);
        if (library.isEmpty()) {
            continue;
        }
        // The reachable set is worked out once per library and reused for its other files.
        if (!allowed.contains(library)) {
            allowed.insert(library, reachable(graph, library));
        }
        for (const QString &include : includesOf(root.filePath(file))) {
            // Tries the including file's folder first, then the source root. In
            // features/invoices/draft.cpp, "core/money.h" first becomes
            // features/invoices/core/money.h, which nobody owns, and then core/money.h.
            QString resolved = QDir::cleanPath(QFileInfo(file).path() + u'/' + include);
            if (!owner.contains(resolved)) {
                resolved = QDir::cleanPath(include);
            }
            const QString target = owner.value(resolved);
            if (target.isEmpty()) {
                // Generated headers and the test tree are not part of src/.
                continue;
            }
            if (!allowed[library].contains(target)) {
                violations.append(QStringLiteral("%1 (%2) includes %3 of %4, which %2 does not depend on")
                                      .arg(file, library, resolved, target));
            }
        }
    }
    return violations;
}

} // namespace ledgra::test
