#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

namespace ledgra::test {

// The libraries of src/ as the build declares them: each with its layer, the
// libraries it links and the files it is made of (paths relative to src/).
struct LayerGraph {
    struct Library {
        QString layer;
        QStringList links;
        QStringList files;
    };
    QHash<QString, Library> libraries;

    // Reads the lines that cmake/ledgra.cmake writes:
    //   <library> <layer> links=<a,b,...> files=<x,y,...>
    static LayerGraph parse(const QString &text);
};

// Every include under `sourceRoot` that the graph does not allow, every file
// that no library lists, and every library outside its layer's folders; one
// readable line each, empty when the tree keeps its layers.
QStringList includeViolations(const LayerGraph &graph, const QString &sourceRoot);

} // namespace ledgra::test
