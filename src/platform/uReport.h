#pragma once
// A small banded report engine. A definition in millimetres (an A4 page, bands, and on them texts,
// rich texts, lines and rectangles) is laid out over named memory tables into prepared pages, where
// every item has its page, its box in millimetres, its font and its final text. Prepared pages are
// then painted on a printer, a PDF file or an image.
//
// Texts may hold fields and system values: [SET.FIELD] (the field of the set's current row, or of
// the row being printed in a master band over SET), [PAGE#], [TOTALPAGES#], [LINE#] (the row number
// within the master band), [DATE] (today) and [SUM(SET.FIELD)] (the sum over the rows of SET).
// Master bands and summary bands print in the order they are defined; a master band over an
// empty set prints nothing.
#include <QByteArray>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>
#include <vector>

class QFont;
class QImage;
class QPagedPaintDevice;
class QPainter;
class QPdfWriter;
class QSaveFile;
class TMemTable;

// The layouts name "Arial"; it resolves to a metric-compatible free font so text wraps the same on
// every machine.
struct TReportFont {
    double points = 10;
    bool bold = false;
    bool italic = false;
    bool operator==(const TReportFont&) const = default;
};
QFont ReportQFont(const TReportFont& font);

enum class TReportFormat {
    Text,
    Money, // grouped thousands and two decimals, whole cents, never "-0,00"
    Date,  // "yyyy.mm.dd."
};

struct TReportText {
    QRectF box;
    QString text;
    TReportFont font;
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignTop;
    TReportFormat format = TReportFormat::Text;
    bool grows = false; // the box grows downwards to hold its wrapped text
};

struct TReportParagraph {
    QString text;
    TReportFont font;
};

// Paragraphs stacked from the top of the box, each in its own font.
struct TReportRichText {
    QRectF box;
    std::vector<TReportParagraph> paragraphs;
};

struct TReportLine {
    QPointF from;
    QPointF to;
    bool dotted = false;
    bool spansBand = false; // a vertical line that follows the band's height as it grows
};

struct TReportFrame {
    QRectF box;
    bool spansBand = false; // the rectangle follows the band's height as it grows
};

enum class TBandKind { PageHeader, Master, Summary, PageFooter };

struct TReportBand {
    TBandKind kind = TBandKind::Master;
    double height = 0;
    QString dataSet; // a master band repeats for every row of this set
    // When set, every printing of the band adds this text (fields allowed) to its page's outline.
    QString outline;
    std::vector<TReportText> texts;
    std::vector<TReportRichText> richTexts;
    std::vector<TReportLine> lines;
    std::vector<TReportFrame> frames;

    TReportText& AddText(const QRectF& box, const QString& text, const TReportFont& font,
                         Qt::Alignment align = Qt::AlignLeft | Qt::AlignTop);
    void AddLine(const QPointF& from, const QPointF& to, bool dotted = false);
    void AddFrame(const QRectF& box);
};

// A row of column heads across a band, each between its left and right edge, framed when boxed.
struct TColumnHead {
    double left;
    double right;
    QString caption;
    Qt::Alignment align = Qt::AlignLeft;
};
void AddColumnHeads(TReportBand& band, double top, double height, const std::vector<TColumnHead>& heads,
                    const TReportFont& font, bool boxed);

struct TReportDefinition {
    double pageWidth = 210;
    double pageHeight = 297;
    double marginLeft = 8;
    double marginRight = 5;
    double marginTop = 5;
    double marginBottom = 5;
    std::vector<TReportBand> bands;

    TReportBand& AddBand(TBandKind kind, double height, const QString& dataSet = QString());
    TReportBand* Band(TBandKind kind);
};

using TReportDataSets = std::map<QString, const TMemTable*>;

// A master set too long to hold at once comes into its table a batch at a time: `restart` goes back
// before the first batch, `next` loads the following one and leaves the table on its last row, or
// answers false when no rows are left (the table then keeps the last batch).
struct TReportFeed {
    std::function<void()> restart;
    std::function<bool()> next;
};
using TReportFeeds = std::map<QString, TReportFeed>;

enum class TPlacedKind { Text, Line, DottedLine, Frame };

struct TPlacedItem {
    TPlacedKind kind = TPlacedKind::Text;
    QRectF box; // millimetres from the page's top left corner; a line runs from topLeft to bottomRight
    QString text;
    TReportFont font;
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignTop;
    bool operator==(const TPlacedItem&) const = default;
};

// A group or band of a page that the preview's outline lists.
struct TOutlineEntry {
    QString text;
    double top = 0; // millimetres from the page's top
    bool operator==(const TOutlineEntry&) const = default;
};

struct TPreparedPage {
    std::vector<TPlacedItem> items;
    std::vector<TOutlineEntry> outline;
    bool operator==(const TPreparedPage&) const = default;
};

struct TPreparedReport {
    double pageWidth = 210;
    double pageHeight = 297;
    std::vector<TPreparedPage> pages;

    int PageCount() const { return int(pages.size()); }
    // The texts of a page in the order they were placed.
    QStringList Texts(int page) const;
    // How many times the text is placed over all pages.
    int Occurrences(const QString& text) const;
    bool operator==(const TPreparedReport&) const = default;
};

// A text item that holds what was searched for.
struct TReportHit {
    int page = 0;
    int item = 0;
    bool operator==(const TReportHit&) const = default;
};
// The text items holding the text (letter case ignored), in page order and in the order placed.
std::vector<TReportHit> FindInReport(const TPreparedReport& report, const QString& text);

// Lays the definition out over the data sets. A band taller than a page's free height is cut to it.
TPreparedReport PrepareReport(const TReportDefinition& definition, const TReportDataSets& dataSets);

// Receives each page as soon as it is laid out.
using TPageSink = std::function<void(const TPreparedPage& page)>;

// Lays the definition out page by page, each page handed to the sink and then dropped, so a report
// of any length holds one page at a time. When a text asks for [TOTALPAGES#], a first pass counts
// the pages without placing anything. Returns the page count.
int PrepareReportPages(const TReportDefinition& definition, const TReportDataSets& dataSets, const TPageSink& sink,
                       const TReportFeeds& feeds = {});

// Paints one prepared page on a painter whose device has the given resolution (dots per inch).
void PaintPage(const TPreparedPage& page, QPainter& painter, double dotsPerInch);
// Paints every page on a paged device (a printer or a PDF writer), a new page between them.
void PaintReport(const TPreparedReport& report, QPagedPaintDevice& device, QPainter& painter);
// A PDF file written page by page into a temporary file beside the target, which takes the target's
// place only in Commit: a file given up on (an exception on the way) leaves the target as it was.
// Throws EError naming the file when it cannot be written.
// How much of a PDF's end holds its trailer.
constexpr qsizetype kPdfTail = 1024;

class TReportPdfFile {
public:
    TReportPdfFile(const QString& path, const QString& title, const QString& creator);
    ~TReportPdfFile();
    TReportPdfFile(const TReportPdfFile&) = delete;
    TReportPdfFile& operator=(const TReportPdfFile&) = delete;

    void AddPage(const TPreparedPage& page);
    // The ending, when given, is appended to the finished PDF, made from its last kPdfTail bytes and
    // its size (the document's information, say); then the file takes the target's place.
    using TPdfEnding = std::function<QByteArray(const QByteArray& tail, qint64 size)>;
    void Commit(const TPdfEnding& ending = {});

private:
    class TCountingDevice;
    QString m_path;
    std::unique_ptr<QSaveFile> m_file;
    std::unique_ptr<TCountingDevice> m_device;
    std::unique_ptr<QPdfWriter> m_writer;
    std::unique_ptr<QPainter> m_painter;
    bool m_started = false;
};

// Writes the pages as a PDF file with the document's title and creator, and the ending if one is
// given; throws EError on failure, the old file then left as it was.
void WriteReportPdf(const TPreparedReport& report, const QString& path, const QString& title, const QString& creator,
                    const TReportPdfFile::TPdfEnding& ending = {});

// One page as a picture at the given resolution.
QImage RenderReportPage(const TPreparedReport& report, int page, double dotsPerInch);
