/*
 * Adds to a finished PDF by appending new versions of some objects, without touching the bytes
 * already there. FileReader parses the last cross-reference table and trailer, pageObjects()
 * follows the page tree from the catalogue, and appendFileUpdate() gathers the replacement objects
 * in a map keyed by object number. It then writes them behind the old content with a
 * cross-reference section and a trailer of their own, linked to the old table. Structure that the
 * parsing steps cannot follow ends in malformed(), so the caller gets a complete updated file or a
 * WriterError.
 */
#include "features/documents/infrastructure/pdf/pdf_file_update.h"

#include "features/documents/infrastructure/pdf/pdf_errors.h"
#include "features/documents/infrastructure/pdf/pdf_layout_engine.h"

#include <QMap>
#include <QRegularExpression>

#include <cmath>
#include <functional>

namespace ledgra::pdf {
namespace {

[[noreturn]] void malformed() {
    throw WriterError(QStringLiteral("Le fichier PDF produit est incomplet."));
}

// An indirect reference as it stands in the file. The default number of -1 means "not found",
// which callers must test with valid() before using it.
struct Reference {
    int number = -1;
    int generation = 0;
    bool valid() const { return number >= 0; }
    QByteArray text() const { return QByteArray::number(number) + ' ' + QByteArray::number(generation) + " R"; }
};

// Reads the reference that directly follows the first occurrence of the key: "/Root 12 0 R" gives
// 12 and 0. A missing key, or a value that is not a reference, gives an invalid Reference instead
// of an error.
Reference referenceAfter(const QByteArray &dictionary, const QByteArray &key) {
    static const QRegularExpression pattern(QStringLiteral("\\A\\s*(\\d+)\\s+(\\d+)\\s+R"));
    const qsizetype at = dictionary.indexOf(key);
    if (at < 0) {
        return {};
    }
    const auto match = pattern.match(QString::fromLatin1(dictionary.mid(at + key.size(), 40)));
    if (!match.hasMatch()) {
        return {};
    }
    return {match.captured(1).toInt(), match.captured(2).toInt()};
}

// Hexadecimal form needs no escaping of brackets or backslashes: "A" becomes <FEFF0041>. A
// character beyond the 16-bit range arrives as two QChar units and is written as that surrogate
// pair.
QByteArray pdfText(const QString &text) {
    // UTF-16BE with its byte-order mark, as a hexadecimal string.
    QByteArray bytes("\xFE\xFF");
    for (const QChar unit : text) {
        bytes.append(static_cast<char>(unit.unicode() >> 8));
        bytes.append(static_cast<char>(unit.unicode() & 0xFF));
    }
    return '<' + bytes.toHex().toUpper() + '>';
}

// Fixed notation, because PDF numbers have no exponent form.
QByteArray number(double value) { return QByteArray::number(value, 'f', 6); }

// Holds a reference to the bytes, not a copy, so the array must outlive the reader and stay
// unchanged. The constructor does all the parsing.
class FileReader {
public:
    explicit FileReader(const QByteArray &pdf) : m_pdf(pdf) {
        // A file that was updated before holds several of these keywords; the last one is in
        // force.
        const qsizetype start = pdf.lastIndexOf("startxref");
        if (start < 0) {
            malformed();
        }
        bool ok = false;
        // The keyword is 9 characters long and the offset stands on the line below it. Trimming
        // first removes that line break, so the first piece of the split is the number.
        m_xrefOffset = pdf.mid(start + 9, 24).trimmed().split('\n').value(0).trimmed().toLongLong(&ok);
        if (!ok || m_xrefOffset <= 0 || m_xrefOffset >= pdf.size() || pdf.mid(m_xrefOffset, 4) != "xref") {
            malformed();
        }
        readTable();
    }

    qint64 xrefOffset() const { return m_xrefOffset; }
    const QByteArray &trailer() const { return m_trailer; }
    const QMap<int, qint64> &offsets() const { return m_offsets; }

    // The object's body between "obj" and "endobj".
    QByteArray body(int number) const {
        // Free or unknown numbers are not in the map and count as a malformed file.
        const auto found = m_offsets.constFind(number);
        if (found == m_offsets.constEnd()) {
            malformed();
        }
        const qsizetype open = m_pdf.indexOf("obj", *found);
        const qsizetype close = m_pdf.indexOf("endobj", open);
        if (open < 0 || close < 0) {
            malformed();
        }
        return m_pdf.mid(open + 3, close - open - 3).trimmed();
    }

    // Reads only the first bytes, without looking for the end of the object, so it stays cheap
    // when called for each object, large streams included. Pass numbers taken from offsets().
    QByteArray head(int number, int length) const {
        const qsizetype open = m_pdf.indexOf("obj", m_offsets.value(number));
        return open < 0 ? QByteArray() : m_pdf.mid(open + 3, length).trimmed();
    }

private:
    // The table consists of subsections: a header such as "0 3", then three entries for objects 0,
    // 1 and 2. This repeats until the trailer keyword.
    void readTable() {
        qsizetype at = m_xrefOffset + 4;
        // Skips blank space and line ends first, so both "\r\n" and " \n" endings work. At the end
        // of the data it yields an empty line, which fails the checks below and so ends the loop.
        const auto nextLine = [&]() {
            while (at < m_pdf.size() && (m_pdf[at] == '\n' || m_pdf[at] == '\r' || m_pdf[at] == ' ')) {
                ++at;
            }
            qsizetype end = at;
            while (end < m_pdf.size() && m_pdf[end] != '\n' && m_pdf[end] != '\r') {
                ++end;
            }
            const QByteArray line = m_pdf.mid(at, end - at).trimmed();
            at = end;
            return line;
        };
        while (true) {
            const QByteArray line = nextLine();
            if (line.startsWith("trailer")) {
                const qsizetype close = m_pdf.indexOf("startxref", at);
                if (close < 0) {
                    malformed();
                }
                m_trailer = m_pdf.mid(at, close - at);
                return;
            }
            const QList<QByteArray> header = line.split(' ');
            bool firstOk = false;
            bool countOk = false;
            const int first = header.value(0).toInt(&firstOk);
            const int count = header.value(1).toInt(&countOk);
            if (header.size() != 2 || !firstOk || !countOk || count < 0 || count > 10000000) {
                malformed();
            }
            for (int index = 0; index < count; ++index) {
                const QList<QByteArray> entry = nextLine().split(' ');
                if (entry.size() < 3) {
                    malformed();
                }
                // Free entries are left out, so offsets() lists just the objects in use.
                if (entry[2] == "n") {
                    m_offsets.insert(first + index, entry[0].toLongLong());
                }
            }
        }
    }

    const QByteArray &m_pdf;
    qint64 m_xrefOffset = 0;
    QByteArray m_trailer;
    QMap<int, qint64> m_offsets;
};

// The order of the result matters: the caller pairs each page with a size by index.
std::vector<int> pageObjects(const FileReader &reader, const Reference &root) {
    const Reference pages = referenceAfter(reader.body(root.number), "/Pages");
    if (!pages.valid()) {
        malformed();
    }
    std::vector<int> result;
    static const QRegularExpression kidPattern(QStringLiteral("(\\d+)\\s+\\d+\\s+R"));
    // Depth-first, in the order of the page tree.
    const std::function<void(int)> walk = [&](int number) {
        const QByteArray body = reader.body(number);
        if (body.contains("/Type /Pages")) {
            const qsizetype open = body.indexOf("/Kids");
            const qsizetype start = body.indexOf('[', open);
            const qsizetype end = body.indexOf(']', start);
            if (open < 0 || start < 0 || end < 0) {
                malformed();
            }
            // Only the text inside the brackets is searched. The references outside them include
            // the one to the parent, which would lead the walk back up the tree.
            auto matches = kidPattern.globalMatch(QString::fromLatin1(body.mid(start, end - start)));
            while (matches.hasNext()) {
                walk(matches.next().captured(1).toInt());
            }
        } else {
            result.push_back(number);
        }
    };
    walk(pages.number);
    return result;
}

// Replaces the box and keeps the rest of the page's dictionary. With [0 0 595 842] and a size of
// 595.276 by 841.89 the new box runs from 0, 0.11 to 595.276, 842.
QByteArray withMediaBox(const QByteArray &page, const QSizeF &size) {
    static const QRegularExpression boxPattern(
        QStringLiteral("/MediaBox\\s*\\[\\s*([-0-9.]+)\\s+([-0-9.]+)\\s+([-0-9.]+)\\s+([-0-9.]+)\\s*\\]"));
    // Latin-1 maps each byte to one character and back, so bytes outside the match survive
    // unchanged.
    const QString text = QString::fromLatin1(page);
    const auto match = boxPattern.match(text);
    if (!match.hasMatch()) {
        malformed();
    }
    // The page content is drawn downwards from the rounded top edge; keep that
    // edge and move the others so that the box has the exact size.
    const double left = match.captured(1).toDouble();
    const double top = match.captured(4).toDouble();
    const QByteArray box = "/MediaBox [" + number(left) + ' ' + number(top - size.height()) + ' ' +
                           number(left + size.width()) + ' ' + number(top) + ']';
    QString updated = text;
    updated.replace(match.capturedStart(), match.capturedLength(), QString::fromLatin1(box));
    return updated.toLatin1();
}

// The pattern demands the closing brackets right after the two opacities, so a graphics state with
// further entries is not taken for the marker.
bool isMultiplyMarker(const QByteArray &head) {
    static const QRegularExpression markerPattern(
        QStringLiteral("\\A<<\\s*/ca\\s+([0-9.]+)\\s*/CA\\s+([0-9.]+)\\s*>>"));
    const auto match = markerPattern.match(QString::fromLatin1(head));
    if (!match.hasMatch()) {
        return false;
    }
    const double marker = multiplyMarkerAlpha / 255.0;
    // Neighbouring alpha steps lie 1/255, about 0.0039, apart. This tolerance absorbs the rounding
    // of the printed number without reaching the next step.
    return std::abs(match.captured(1).toDouble() - marker) < 1e-4 &&
           std::abs(match.captured(2).toDouble() - marker) < 1e-4;
}

} // namespace

QByteArray appendFileUpdate(const QByteArray &pdf, const DocumentMetadata &metadata,
                            const std::vector<QSizeF> &pageSizes) {
    const FileReader reader(pdf);
    const QByteArray &trailer = reader.trailer();
    const Reference root = referenceAfter(trailer, "/Root");
    bool sizeOk = false;
    static const QRegularExpression sizePattern(QStringLiteral("/Size\\s+(\\d+)"));
    const auto sizeMatch = sizePattern.match(QString::fromLatin1(trailer));
    const int size = sizeMatch.hasMatch() ? sizeMatch.captured(1).toInt(&sizeOk) : 0;
    if (!root.valid() || !sizeOk || size <= 0) {
        malformed();
    }

    // Sorted by object number, which the grouping into consecutive runs below depends on.
    QMap<int, QByteArray> objects;
    const std::vector<int> pages = pageObjects(reader, root);
    if (pages.size() != pageSizes.size()) {
        malformed();
    }
    for (std::size_t index = 0; index < pages.size(); ++index) {
        objects.insert(pages[index], withMediaBox(reader.body(pages[index]), pageSizes[index]));
    }
    for (auto it = reader.offsets().constBegin(); it != reader.offsets().constEnd(); ++it) {
        if (isMultiplyMarker(reader.head(it.key(), 80))) {
            // Full opacity replaces the marker's alpha, so the content is multiplied without also
            // being faded.
            objects.insert(it.key(), "<< /ca 1 /CA 1 /BM /Multiply >>");
        }
    }

    QByteArray info = "<<";
    const std::pair<const char *, QString> entries[] = {{"/Title", metadata.title},
                                                       {"/Author", metadata.author},
                                                       {"/Subject", metadata.subject},
                                                       {"/Creator", metadata.creator},
                                                       {"/Producer", metadata.producer}};
    for (const auto &[key, value] : entries) {
        if (!value.isEmpty()) {
            info += '\n' + QByteArray(key) + ' ' + pdfText(value);
        }
    }
    // The new dictionary replaces the old one as a whole, so the creation date has to be carried
    // over by hand.
    if (const Reference oldInfo = referenceAfter(trailer, "/Info"); oldInfo.valid()) {
        static const QRegularExpression datePattern(QStringLiteral("/CreationDate\\s*\\((D:[0-9Z+\\-']+)\\)"));
        const auto date = datePattern.match(QString::fromLatin1(reader.body(oldInfo.number)));
        if (date.hasMatch()) {
            info += "\n/CreationDate (" + date.captured(1).toLatin1() + ')';
        }
    }
    info += "\n>>";
    // The trailer's size is one above the highest object number: with /Size 12 the numbers 0 to 11
    // are taken, 12 is free and the new size is 13.
    const int infoNumber = size;
    objects.insert(infoNumber, info);

    // The old bytes stay in front unchanged, so the offsets in the old table remain right.
    QByteArray result = pdf;
    if (!result.endsWith('\n')) {
        result += '\n';
    }
    QMap<int, qint64> offsets;
    for (auto it = objects.constBegin(); it != objects.constEnd(); ++it) {
        offsets.insert(it.key(), result.size());
        result += QByteArray::number(it.key()) + " 0 obj\n" + it.value() + "\nendobj\n";
    }
    const qint64 xref = result.size();
    result += "xref\n";
    // Each run of consecutive numbers gets its own subsection: objects 4, 5 and 9 are written
    // under the headers "4 2" and "9 1".
    for (auto it = offsets.constBegin(); it != offsets.constEnd();) {
        auto end = it;
        int count = 0;
        while (end != offsets.constEnd() && end.key() == it.key() + count) {
            ++end;
            ++count;
        }
        result += QByteArray::number(it.key()) + ' ' + QByteArray::number(count) + '\n';
        for (; it != end; ++it) {
            // An entry must be exactly 20 bytes long, which is why a space stands before the line
            // feed.
            result += QByteArray::number(it.value()).rightJustified(10, '0') + " 00000 n \n";
        }
    }
    // /Prev leads readers to the old table for the objects that were not rewritten.
    result += "trailer\n<<\n/Size " + QByteArray::number(infoNumber + 1) + "\n/Root " + root.text() + "\n/Info " +
              QByteArray::number(infoNumber) + " 0 R\n/Prev " + QByteArray::number(reader.xrefOffset());
    static const QRegularExpression idPattern(QStringLiteral("/ID\\s*\\[[^\\]]*\\]"));
    if (const auto id = idPattern.match(QString::fromLatin1(trailer)); id.hasMatch()) {
        result += '\n' + id.captured(0).toLatin1();
    }
    result += "\n>>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    return result;
}

} // namespace ledgra::pdf
