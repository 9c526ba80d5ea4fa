/*
 * Adds document information to a PDF that WriteReportPdf writes. ExportPdf passes a callback that
 * gets the file's tail and size. DocumentInfoUpdate reads the current trailer's cross-reference
 * offset, /Size and /Root from that tail. It returns an incremental update holding a new Info
 * object, a one-entry cross-reference section and a trailer chained to the earlier one by /Prev,
 * so the bytes already written stay as they are.
 */
#include "reports/uReportExportPdf.h"

#include "reports/uExportFormat.h"
#include "toolkit/uToolErrors.h"

#include <QDateTime>
#include <QRegularExpression>

namespace {

// A text string of the PDF: UTF-16 big-endian behind its byte order mark, in hexadecimal.
QByteArray PdfText(const QString& text) {
    // Each UTF-16 unit is written high byte first, so "Ab" gives <FEFF00410062>; a surrogate pair
    // passes as its two units.
    QByteArray bytes("\xFE\xFF", 2);
    for (const QChar unit : text) {
        bytes += char(unit.unicode() >> 8);
        bytes += char(unit.unicode() & 0xFF);
    }
    return '<' + bytes.toHex().toUpper() + '>';
}

// The first group of the pattern's last match in the trailer, which stands in the file's tail.
QByteArray InTrailer(const QByteArray& tail, const QString& pattern) {
    // The last match wins because a file that already has updates carries several trailers, and
    // the last one is current. The tail is read as Latin-1 so each byte is one character.
    QString found;
    for (const QRegularExpressionMatch& match : QRegularExpression(pattern).globalMatch(QString::fromLatin1(tail)))
        found = match.captured(1);
    return found.toLatin1();
}

QByteArray InfoDictionary(const TExportInfo& info) {
    // A PDF date string in UTC, with Z marking the zone.
    const QByteArray created = QDateTime::currentDateTimeUtc().toString(QStringLiteral("'D:'yyyyMMddHHmmss'Z'")).toLatin1();
    return "<<\n/Title " + PdfText(info.title) + "\n/Author " + PdfText(info.author) + "\n/Producer " +
           PdfText(info.producer) + "\n/Creator " + PdfText(info.creator) + "\n/CreationDate (" + created + ")\n>>";
}

} // namespace

// The new object takes the number the old /Size names, and /Size grows by one. With /Size 12, "12
// 0 obj" is written, under "xref" the subsection line is "12 1", and the trailer says /Size 13 and
// /Info 12 0 R.
QByteArray DocumentInfoUpdate(const QByteArray& tail, qint64 pdfSize, const TExportInfo& info) {
    const QByteArray previousTable = InTrailer(tail, QStringLiteral("startxref\\s+(\\d+)"));
    const qint64 size = InTrailer(tail, QStringLiteral("/Size\\s+(\\d+)")).toLongLong();
    const QByteArray root = InTrailer(tail, QStringLiteral("/Root\\s+(\\d+\\s+\\d+\\s+R)"));
    if (previousTable.isEmpty() || size <= 0 || root.isEmpty()) throw EError(QStringLiteral("A PDF szerkezete hibás."));
    // A newline is added if the tail lacks one, and both offsets count it.
    QByteArray update = tail.endsWith('\n') ? QByteArray() : QByteArray("\n");
    const qint64 infoOffset = pdfSize + update.size();
    update += QByteArray::number(size) + " 0 obj\n" + InfoDictionary(info) + "\nendobj\n";
    const qint64 tableOffset = pdfSize + update.size();
    // A cross-reference entry is a 10-digit offset, generation 00000, "n", then a space and a
    // newline, which makes the fixed 20 bytes.
    update += "xref\n" + QByteArray::number(size) + " 1\n" + QByteArray::number(infoOffset).rightJustified(10, '0') +
              " 00000 n \n";
    update += "trailer\n<<\n/Size " + QByteArray::number(size + 1) + "\n/Root " + root + "\n/Info " +
              QByteArray::number(size) + " 0 R\n/Prev " + previousTable + "\n>>\nstartxref\n" +
              QByteArray::number(tableOffset) + "\n%%EOF\n";
    return update;
}

void ExportPdf(const TPreparedReport& report, const QString& path, const TExportInfo& info) {
    WriteReportPdf(report, path, info.title, info.creator,
                   [&info](const QByteArray& tail, qint64 size) { return DocumentInfoUpdate(tail, size, info); });
}
