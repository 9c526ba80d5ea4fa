/*
 * Lays out a report definition's bands onto pages measured in millimetres, then paints those pages
 * into a PDF, an image or any paged device. A TLayout places the page header at the top of each
 * page, prints each master band once per row of its data set (batch by batch when a feed is
 * given), prints summary bands in definition order, and places the page footer at the bottom.
 * Bracketed tokens in texts are evaluated against a TPrintContext holding the current master row,
 * page and line. When a text asks for the page total, either a placeholder is replaced after
 * layout or a counting pass runs first. Both passes share one TLayoutMemo holding fed sums and
 * measured text heights.
 */
#include "platform/uReport.h"

#include "platform/uMemTable.h"
#include "toolkit/uToolClock.h"
#include "toolkit/uToolErrors.h"
#include "toolkit/uToolFile.h"
#include "toolkit/uToolString.h"

#include <QFile>
#include <QFont>
#include <QHash>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTextLayout>

#include <algorithm>
#include <tuple>

namespace {

constexpr double kMmPerInch = 25.4;
// Used both by the measuring device and as the PDF writer's resolution, so text is measured at the
// same resolution it is written at.
constexpr double kMeasureDpi = 300;
constexpr double kLineWidthMm = 0.2;
// Stays in placed texts until the page count is known, and is then replaced by the count.
const QString kTotalPages = QStringLiteral("[TOTALPAGES#]");

// Example: 25.4 mm at 300 dpi is 300 dots.
double ToDots(double mm, double dotsPerInch) { return mm / kMmPerInch * dotsPerInch; }

// The row a band is printed for: the master set's row, the page and the running line number.
struct TPrintContext {
    const TReportDataSets* dataSets = nullptr;
    const std::map<QString, double>* fedSums = nullptr; // "SET.FIELD" of a fed set to its sum
    QString masterSet;
    // -1 means no master band is printing, so FieldText gives no row for the master set.
    int masterRow = -1;
    // StartPage increments this before the first page, so pages count from 1.
    int page = 0;
    int line = 0;
    // By default the token prints as itself, so it can be replaced once the count is known.
    QString totalPages = kTotalPages;
};

// A 1x1 image whose resolution is set to kMeasureDpi, so font metrics come out at that resolution.
// 300 / 25.4 * 1000 is about 11811.02, which rounds to 11811 dots per metre. It is built once on
// first use.
const QImage& MeasuringDevice() {
    static const QImage device = [] {
        QImage image(1, 1, QImage::Format_RGB32);
        const int dotsPerMeter = int(kMeasureDpi / kMmPerInch * 1000 + 0.5);
        image.setDotsPerMeterX(dotsPerMeter);
        image.setDotsPerMeterY(dotsPerMeter);
        return image;
    }();
    return device;
}

// The height in millimetres of the text wrapped at the width.
double TextHeight(const QString& text, const TReportFont& font, double width) {
    QString shown = text;
    // Turns an explicit newline into a forced line break inside the layout.
    shown.replace(QLatin1Char('\n'), QChar::LineSeparator);
    // QTextLayout takes a non-const paint device pointer, hence the const_cast.
    QImage& device = const_cast<QImage&>(MeasuringDevice());
    QTextLayout layout(shown, ReportQFont(font), &device);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    double height = 0;
    layout.beginLayout();
    // Lines are created until the text runs out. Each line is given the box width in dots, and the
    // summed line heights are converted back to millimetres.
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(ToDots(width, kMeasureDpi));
        height += line.height();
    }
    layout.endLayout();
    return height / kMeasureDpi * kMmPerInch;
}

// The width is part of the key because the wrapped height depends on it.
struct TTextKey {
    QString text;
    double points;
    bool bold;
    bool italic;
    double width;
    bool operator==(const TTextKey&) const = default;
};

// Found by QHash through argument-dependent lookup, alongside the defaulted equality.
size_t qHash(const TTextKey& key, size_t seed = 0) {
    return qHashMulti(seed, key.text, key.points, key.bold, key.italic, key.width);
}

// A long report measures the same names and captions over and over: each text is measured once per
// font and width. Emptied when full, so memory stays bounded whatever the report's length.
class TTextHeights {
public:
    double Height(const QString& text, const TReportFont& font, double width) {
        const TTextKey key{text, font.points, font.bold, font.italic, width};
        const auto found = m_heights.constFind(key);
        if (found != m_heights.cend()) return *found;
        // Clearing everything at the limit means later texts are measured again.
        if (m_heights.size() >= kMaxRemembered) m_heights.clear();
        return *m_heights.insert(key, TextHeight(text, font, width));
    }

private:
    static constexpr qsizetype kMaxRemembered = 20000;
    QHash<TTextKey, double> m_heights;
};

// An invalid value prints empty in every format. Dates print as year.month.day with a trailing
// dot. Text uses the table's own rendering of the field.
QString FormatValue(const TMemTable& table, int field, const QVariant& value, TReportFormat format) {
    if (!value.isValid()) return QString();
    switch (format) {
    case TReportFormat::Money:
        return FormatMoney(value.toDouble());
    case TReportFormat::Date:
        return value.toDate().toString(QStringLiteral("yyyy.MM.dd."));
    case TReportFormat::Text:
        break;
    }
    return TMemTable::ValueText(table.FieldDef(field), value);
}

// Returns null for an unknown name, a null table or an inactive table, so tokens naming such a set
// print empty.
const TMemTable* DataSet(const TPrintContext& context, const QString& name) {
    const auto found = context.dataSets->find(name);
    return found == context.dataSets->end() || !found->second || !found->second->Active() ? nullptr : found->second;
}

// "SET.FIELD" as the set and the field number; false when either is unknown.
bool FindField(const TPrintContext& context, const QString& reference, const TMemTable*& table, int& field) {
    // A position <= 0 rejects both a missing dot and a leading dot. Example: "INV.AMOUNT" gives
    // set INV and field AMOUNT.
    const qsizetype dot = reference.indexOf(QLatin1Char('.'));
    if (dot <= 0) return false;
    table = DataSet(context, reference.left(dot));
    field = table ? table->FindField(reference.mid(dot + 1)) : -1;
    return field >= 0;
}

// Sums the table's rows as they are now; with a feed, that is only the current batch.
double SumOfRows(const TMemTable& table, int field) {
    double sum = 0;
    // The printed amounts are whole cents, so is their printed sum.
    for (int row = 0; row < table.RowCount(); ++row) sum += RoundToCents(table.RowValue(row, field).toDouble());
    return sum;
}

QString SumOf(const TPrintContext& context, const QString& reference, TReportFormat format) {
    const TMemTable* table = nullptr;
    int field = -1;
    if (!FindField(context, reference, table, field)) return QString();
    const auto fed = context.fedSums->find(reference);
    // Sums precomputed over all batches of a feed take precedence; otherwise the current rows are
    // summed.
    const double sum = fed != context.fedSums->end() ? fed->second : SumOfRows(*table, field);
    return format == TReportFormat::Money ? FormatMoney(sum) : QString::number(sum, 'g', 15);
}

QString FieldText(const TPrintContext& context, const QString& reference, TReportFormat format) {
    const TMemTable* table = nullptr;
    int field = -1;
    if (!FindField(context, reference, table, field)) return QString();
    // The master set's fields follow the row being printed. Other sets use their current row,
    // treated as 0 when it is -1. An empty table or a missing master row prints empty.
    const bool master = reference.left(reference.indexOf(QLatin1Char('.'))) == context.masterSet;
    const int row = master ? context.masterRow : std::max(table->CurrentRow(), 0);
    if (row < 0 || row >= table->RowCount()) return QString();
    return FormatValue(*table, field, table->RowValue(row, field), format);
}

// Receives the token without brackets. Anything that is not a known keyword or SUM(...) is read as
// SET.FIELD, and unknown references print empty.
QString TokenText(const TPrintContext& context, const QString& token, TReportFormat format) {
    if (token == QLatin1String("PAGE#")) return QString::number(context.page);
    if (token == QLatin1String("TOTALPAGES#")) return context.totalPages;
    if (token == QLatin1String("LINE#")) return QString::number(context.line);
    if (token == QLatin1String("DATE")) return Today().toString(QStringLiteral("yyyy.MM.dd."));
    if (token.startsWith(QLatin1String("SUM(")) && token.endsWith(QLatin1Char(')')))
        return SumOf(context, token.mid(4, token.size() - 5), format);
    return FieldText(context, token, format);
}

// Each '[' is paired with the next ']', and an unmatched '[' is kept as written. One format
// applies to every token in the text. Example: "Page [PAGE#] of [TOTALPAGES#]" on page 2, with the
// placeholder still in place, gives "Page 2 of [TOTALPAGES#]".
QString Evaluate(const TPrintContext& context, const QString& text, TReportFormat format = TReportFormat::Text) {
    QString result;
    qsizetype at = 0;
    while (at < text.size()) {
        const qsizetype open = text.indexOf(QLatin1Char('['), at);
        const qsizetype close = open < 0 ? -1 : text.indexOf(QLatin1Char(']'), open);
        if (close < 0) {
            result += text.mid(at);
            break;
        }
        result += text.mid(at, open - at) + TokenText(context, text.mid(open + 1, close - open - 1), format);
        at = close + 1;
    }
    return result;
}

// Visits band texts and rich-text paragraphs; outline texts are not visited.
void ForEachText(const TReportDefinition& definition, const std::function<void(const QString&)>& visit) {
    for (const TReportBand& band : definition.bands) {
        for (const TReportText& text : band.texts) visit(text.text);
        for (const TReportRichText& rich : band.richTexts)
            for (const TReportParagraph& paragraph : rich.paragraphs) visit(paragraph.text);
    }
}

bool AsksForTotalPages(const TReportDefinition& definition) {
    bool asks = false;
    // A plain substring test for the literal token.
    ForEachText(definition, [&asks](const QString& text) { asks = asks || text.contains(kTotalPages); });
    return asks;
}

// The sums the texts ask for over fed sets, each taken over all batches before the layout starts,
// so no feed goes back to its start while its master band prints.
std::map<QString, double> FedSums(const TReportDefinition& definition, const TReportDataSets& dataSets,
                                  const TReportFeeds& feeds) {
    // Captures SET and FIELD from "[SUM(SET.FIELD)]". Only sets with a feed and a non-null table
    // are summed, and each reference is summed only once.
    static const QRegularExpression sumToken(QStringLiteral("\\[SUM\\(([^.\\]]+)\\.([^)\\]]+)\\)\\]"));
    std::map<QString, double> sums;
    ForEachText(definition, [&](const QString& text) {
        for (const QRegularExpressionMatch& match : sumToken.globalMatch(text)) {
            const QString set = match.captured(1);
            const auto feed = feeds.find(set);
            const auto table = dataSets.find(set);
            if (feed == feeds.end() || table == dataSets.end() || !table->second) continue;
            const int field = table->second->FindField(match.captured(2));
            const QString reference = set + QLatin1Char('.') + match.captured(2);
            if (field < 0 || sums.count(reference)) continue;
            double sum = 0;
            // Leaves the feed past its last batch; PrintMaster restarts it before printing.
            feed->second.restart();
            while (feed->second.next()) sum += SumOfRows(*table->second, field);
            sums[reference] = sum;
        }
    });
    return sums;
}

// What the passes over one report share.
struct TLayoutMemo {
    // Computed once, before any pass, so the counting and printing passes print the same sums.
    std::map<QString, double> fedSums;
    // Heights measured by the counting pass are reused when printing.
    TTextHeights heights;
};

// Walks the definition once per Run. m_top is the current position from the page top and m_bodyTop
// is where the body starts, below the header.
class TLayout {
public:
    TLayout(const TReportDefinition& definition, const TReportDataSets& dataSets, const TReportFeeds& feeds,
            TLayoutMemo& memo)
        : m_definition(definition), m_feeds(feeds), m_heights(memo.heights) {
        m_context.dataSets = &dataSets;
        m_context.fedSums = &memo.fedSums;
    }

    // Lays out every page and hands each to the sink; without a sink only counts them.
    int Run(const TPageSink* sink, const QString& totalPages) {
        m_sink = sink;
        m_context.totalPages = totalPages;
        // The first page is started unconditionally, so Run reports at least one page even when no
        // band prints.
        StartPage();
        for (const TReportBand& band : m_definition.bands) {
            if (band.kind == TBandKind::Master) PrintMaster(band);
            if (band.kind == TBandKind::Summary) PrintBand(band);
        }
        FinishPage();
        return m_context.page;
    }

private:
    // Only the first band of a kind counts, so a second page header or footer is ignored.
    const TReportBand* Find(TBandKind kind) const {
        for (const TReportBand& band : m_definition.bands)
            if (band.kind == kind) return &band;
        return nullptr;
    }

    // Example: a 297 mm page with a 10 mm bottom margin and a 15 mm footer puts the footer at 272
    // mm.
    double FooterTop() const {
        const TReportBand* footer = Find(TBandKind::PageFooter);
        return m_definition.pageHeight - m_definition.marginBottom - (footer ? footer->height : 0);
    }

    void StartPage() {
        m_page.items.clear();
        m_page.outline.clear();
        ++m_context.page;
        m_top = m_definition.marginTop;
        if (const TReportBand* header = Find(TBandKind::PageHeader)) {
            // Placed at the top margin before m_top moves past it.
            Place(*header, header->height);
            m_top += header->height;
        }
        m_bodyTop = m_top;
    }

    void FinishPage() {
        if (const TReportBand* footer = Find(TBandKind::PageFooter)) {
            // The footer always sits at the page bottom, wherever the body ended.
            m_top = FooterTop();
            Place(*footer, footer->height);
        }
        if (m_sink) (*m_sink)(m_page);
    }

    void PrintMaster(const TReportBand& band) {
        const TMemTable* table = DataSet(m_context, band.dataSet);
        // A band whose set is unknown or inactive prints nothing.
        if (!table) return;
        m_context.masterSet = band.dataSet;
        // Reset once per master band, so LINE# keeps counting across a feed's batches.
        m_context.line = 0;
        const auto feed = m_feeds.find(band.dataSet);
        if (feed == m_feeds.end()) {
            PrintRows(band, *table);
        } else {
            feed->second.restart();
            while (feed->second.next()) PrintRows(band, *table);
        }
        m_context.masterSet.clear();
        // Clearing the master set makes later bands read this set at its current row.
        m_context.masterRow = -1;
    }

    void PrintRows(const TReportBand& band, const TMemTable& table) {
        for (int row = 0; row < table.RowCount(); ++row) {
            m_context.masterRow = row;
            ++m_context.line;
            PrintBand(band);
        }
    }

    // A band goes to a new page when it does not fit below what the page already holds; one taller
    // than a whole page is cut to it rather than pushed on from page to page.
    void PrintBand(const TReportBand& band) {
        double height = GrownHeight(band);
        // The page breaks only when something is already in the body. Otherwise a band taller than
        // the body would start new pages forever.
        if (m_top + height > FooterTop() && m_top > m_bodyTop) {
            FinishPage();
            StartPage();
        }
        // Example: with 200 mm of body, a band that grows to 250 mm is printed 200 mm tall.
        height = std::min(height, FooterTop() - m_bodyTop);
        if (!band.outline.isEmpty())
            m_page.outline.push_back(TOutlineEntry{Evaluate(m_context, band.outline), m_top});
        Place(band, height);
        m_top += height;
    }

    // Only growing texts enlarge the band, and never below its set height. Example: a 5 mm band
    // with a growing text at top 1 mm measuring 12 mm becomes 13 mm.
    double GrownHeight(const TReportBand& band) const {
        double height = band.height;
        for (const TReportText& text : band.texts) {
            if (!text.grows) continue;
            const QString shown = Evaluate(m_context, text.text, text.format);
            height = std::max(height, text.box.top() + m_heights.Height(shown, text.font, text.box.width()));
        }
        return height;
    }

    void Add(TPlacedKind kind, QRectF box, double bandHeight, const QString& text = QString(),
             const TReportFont& font = TReportFont(), Qt::Alignment align = Qt::AlignLeft | Qt::AlignTop) {
        // Items starting at or below the band's bottom are dropped, except lines, which Place has
        // already clamped.
        if (box.top() >= bandHeight && kind != TPlacedKind::Line && kind != TPlacedKind::DottedLine) return;
        if (box.bottom() > bandHeight && kind == TPlacedKind::Text) box.setBottom(bandHeight);
        // Moves the item from band coordinates to page coordinates.
        box.translate(m_definition.marginLeft, m_top);
        m_page.items.push_back(TPlacedItem{kind, box, text, font, align});
    }

    // Counting pages places nothing.
    void Place(const TReportBand& band, double height) {
        // The counting pass still runs GrownHeight, so its page breaks match the printing pass.
        if (!m_sink) return;
        for (const TReportFrame& frame : band.frames) {
            QRectF box = frame.box;
            // Frames that span the band, or overrun it, end at its bottom.
            if (frame.spansBand || box.bottom() > height) box.setBottom(height);
            Add(TPlacedKind::Frame, box, height);
        }
        for (const TReportLine& line : band.lines) {
            QPointF to = line.to;
            if (line.spansBand || to.y() > height) to.setY(height);
            // A line starting below the band is dropped, and its end is held to the band.
            if (line.from.y() > height) continue;
            Add(line.dotted ? TPlacedKind::DottedLine : TPlacedKind::Line, QRectF(line.from, to), height);
        }
        for (const TReportText& text : band.texts) {
            const QString shown = Evaluate(m_context, text.text, text.format);
            QRectF box = text.box;
            // A growing text's box is enlarged to its measured height; Add then cuts it at the
            // band's bottom.
            if (text.grows) box.setHeight(std::max(box.height(), m_heights.Height(shown, text.font, box.width())));
            Add(TPlacedKind::Text, box, height, shown, text.font, text.align);
        }
        for (const TReportRichText& rich : band.richTexts) PlaceParagraphs(rich, height);
    }

    // Paragraphs are stacked from the top of the box and placing stops at the first one that does
    // not fit. Later paragraphs are dropped even if they are shorter.
    void PlaceParagraphs(const TReportRichText& rich, double bandHeight) {
        double top = rich.box.top();
        for (const TReportParagraph& paragraph : rich.paragraphs) {
            const QString shown = Evaluate(m_context, paragraph.text);
            // An empty paragraph is measured as a space, so it still takes a line of height.
            const double height = m_heights.Height(shown.isEmpty() ? QStringLiteral(" ") : shown, paragraph.font, rich.box.width());
            // The 0.01 mm allowance keeps rounding in the measured heights from dropping a
            // paragraph that exactly fills the box.
            if (top + height > rich.box.bottom() + 0.01) break; // the box holds what fits
            Add(TPlacedKind::Text, QRectF(rich.box.left(), top, rich.box.width(), height), bandHeight, shown,
                paragraph.font);
            top += height;
        }
    }

    const TReportDefinition& m_definition;
    const TReportFeeds& m_feeds;
    TTextHeights& m_heights;
    const TPageSink* m_sink = nullptr;
    TPrintContext m_context;
    TPreparedPage m_page;
    double m_top = 0;
    double m_bodyTop = 0;
};

} // namespace

QFont ReportQFont(const TReportFont& font) {
    // A handful of fonts serve every item of a report: each is resolved once.
    static std::map<std::tuple<double, bool, bool>, QFont> resolved;
    const auto key = std::make_tuple(font.points, font.bold, font.italic);
    const auto found = resolved.find(key);
    if (found != resolved.end()) return found->second;
    // Runs once, before the first font is made, so "Arial" falls back to Liberation Sans where
    // Arial is not installed.
    static const bool substituted = [] {
        QFont::insertSubstitution(QStringLiteral("Arial"), QStringLiteral("Liberation Sans"));
        return true;
    }();
    Q_UNUSED(substituted);
    QFont result(QStringLiteral("Arial"));
    result.setPointSizeF(font.points);
    result.setBold(font.bold);
    result.setItalic(font.italic);
    return resolved.emplace(key, result).first->second;
}

// The returned reference is valid only until the next text is added to the band, since `texts` may
// reallocate.
TReportText& TReportBand::AddText(const QRectF& box, const QString& text, const TReportFont& font, Qt::Alignment align) {
    texts.push_back(TReportText{box, text, font, align});
    return texts.back();
}

void TReportBand::AddLine(const QPointF& from, const QPointF& to, bool dotted) {
    lines.push_back(TReportLine{from, to, dotted, false});
}

void TReportBand::AddFrame(const QRectF& box) { frames.push_back(TReportFrame{box, false}); }

// A boxed head gets a frame and a text inset by 1 mm on each side, centred vertically. Example:
// left 10 and right 40 give a 30 mm frame and a 28 mm text starting at 11.
void AddColumnHeads(TReportBand& band, double top, double height, const std::vector<TColumnHead>& heads,
                    const TReportFont& font, bool boxed) {
    for (const TColumnHead& head : heads) {
        if (boxed) band.AddFrame(QRectF(head.left, top, head.right - head.left, height));
        const double inset = boxed ? 1 : 0; // text clear of the frame
        band.AddText(QRectF(head.left + inset, top, head.right - head.left - 2 * inset, height), head.caption, font,
                     head.align | (boxed ? Qt::AlignVCenter : Qt::AlignTop));
    }
}

// The returned reference is valid only until the next AddBand.
TReportBand& TReportDefinition::AddBand(TBandKind kind, double height, const QString& dataSet) {
    bands.push_back(TReportBand{kind, height, dataSet, {}, {}, {}, {}, {}});
    return bands.back();
}

TReportBand* TReportDefinition::Band(TBandKind kind) {
    for (TReportBand& band : bands)
        if (band.kind == kind) return &band;
    return nullptr;
}

// at() throws for a page number out of range.
QStringList TPreparedReport::Texts(int page) const {
    QStringList texts;
    for (const TPlacedItem& item : pages.at(size_t(page)).items)
        if (item.kind == TPlacedKind::Text) texts << item.text;
    return texts;
}

// Counts exact, case-sensitive matches of whole texts.
int TPreparedReport::Occurrences(const QString& text) const {
    int count = 0;
    for (int page = 0; page < PageCount(); ++page) count += int(Texts(page).count(text));
    return count;
}

// The hit's item number indexes the page's full item list, not only its texts. Matching is
// case-insensitive, and an empty search finds nothing.
std::vector<TReportHit> FindInReport(const TPreparedReport& report, const QString& text) {
    std::vector<TReportHit> hits;
    if (text.isEmpty()) return hits;
    for (int page = 0; page < report.PageCount(); ++page) {
        const std::vector<TPlacedItem>& items = report.pages[size_t(page)].items;
        for (int item = 0; item < int(items.size()); ++item)
            if (items[size_t(item)].kind == TPlacedKind::Text && items[size_t(item)].text.contains(text, Qt::CaseInsensitive))
                hits.push_back(TReportHit{page, item});
    }
    return hits;
}

// A single pass without feeds or fed sums, so SUM tokens add up the tables' current rows. Pages
// are kept with the placeholder and patched afterwards; for example, on a 3-page report
// "[TOTALPAGES#]" becomes "3".
TPreparedReport PrepareReport(const TReportDefinition& definition, const TReportDataSets& dataSets) {
    TPreparedReport report;
    report.pageWidth = definition.pageWidth;
    report.pageHeight = definition.pageHeight;
    const TPageSink keep = [&report](const TPreparedPage& page) { report.pages.push_back(page); };
    TLayoutMemo memo;
    // The page count is known once every page is laid out.
    const QString total = QString::number(TLayout(definition, dataSets, {}, memo).Run(&keep, kTotalPages));
    for (TPreparedPage& page : report.pages)
        for (TPlacedItem& item : page.items) item.text.replace(kTotalPages, total);
    return report;
}

int PrepareReportPages(const TReportDefinition& definition, const TReportDataSets& dataSets, const TPageSink& sink,
                       const TReportFeeds& feeds) {
    // Fed sums run first because they restart the feeds, which PrintMaster then restarts again.
    TLayoutMemo memo{FedSums(definition, dataSets, feeds), {}};
    // The counting pass runs only when some text asks for the page total; otherwise that token
    // prints empty.
    const QString total = AsksForTotalPages(definition)
                              ? QString::number(TLayout(definition, dataSets, feeds, memo).Run(nullptr, QString()))
                              : QString();
    // Pages go straight to the sink and are not kept.
    return TLayout(definition, dataSets, feeds, memo).Run(&sink, total);
}

void PaintPage(const TPreparedPage& page, QPainter& painter, double dotsPerInch) {
    const auto dots = [dotsPerInch](const QRectF& box) {
        return QRectF(ToDots(box.left(), dotsPerInch), ToDots(box.top(), dotsPerInch), ToDots(box.width(), dotsPerInch),
                      ToDots(box.height(), dotsPerInch));
    };
    QPen pen(Qt::black);
    // 0.2 mm in dots at the target resolution, so lines are equally thick on every device.
    pen.setWidthF(ToDots(kLineWidthMm, dotsPerInch));
    painter.setBrush(Qt::NoBrush);
    for (const TPlacedItem& item : page.items) {
        const QRectF box = dots(item.box);
        pen.setStyle(item.kind == TPlacedKind::DottedLine ? Qt::DotLine : Qt::SolidLine);
        painter.setPen(pen);
        switch (item.kind) {
        case TPlacedKind::Text: {
            // Wrapped by the rule the layout measured with: a word longer than its box breaks inside
            // the word instead of being cut off.
            QTextOption option(item.align);
            option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
            painter.setFont(ReportQFont(item.font));
            painter.drawText(box, item.text, option);
            break;
        }
        case TPlacedKind::Line:
        case TPlacedKind::DottedLine:
            // The box was built from the line's two points, so top-left is its start and
            // bottom-right its end.
            painter.drawLine(box.topLeft(), box.bottomRight());
            break;
        case TPlacedKind::Frame:
            painter.drawRect(box);
            break;
        }
    }
}

void PaintReport(const TPreparedReport& report, QPagedPaintDevice& device, QPainter& painter) {
    for (int page = 0; page < report.PageCount(); ++page) {
        // The device starts with a page, so a new one is needed only from the second page on.
        if (page > 0) device.newPage();
        PaintPage(report.pages[size_t(page)], painter, device.logicalDpiX());
    }
}

// Passes what the PDF writer writes on to the file, counting the bytes and keeping the last ones, so
// the finished PDF's trailer can be read without reading the file back.
class TReportPdfFile::TCountingDevice : public QIODevice {
public:
    explicit TCountingDevice(QIODevice& target) : m_target(target) { open(QIODevice::WriteOnly); }
    bool isSequential() const override { return true; }
    qint64 Size() const { return m_size; }
    const QByteArray& Tail() const { return m_tail; }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    // The byte count and tail grow only by what the file accepted. The tail keeps at most kPdfTail
    // bytes.
    qint64 writeData(const char* data, qint64 length) override {
        const qint64 written = m_target.write(data, length);
        if (written <= 0) return written;
        m_size += written;
        m_tail.append(data, written);
        if (m_tail.size() > kPdfTail) m_tail.remove(0, m_tail.size() - kPdfTail);
        return written;
    }

private:
    QIODevice& m_target;
    qint64 m_size = 0;
    QByteArray m_tail;
};

TReportPdfFile::TReportPdfFile(const QString& path, const QString& title, const QString& creator)
    : m_path(path), m_file(std::make_unique<QSaveFile>(path)) {
    OpenForSaving(*m_file);
    m_device = std::make_unique<TCountingDevice>(*m_file);
    m_writer = std::make_unique<QPdfWriter>(m_device.get());
    m_writer->setPageSize(QPageSize(QPageSize::A4));
    // With zero margins, page coordinates start at the paper's corner, matching the layout's
    // millimetres.
    m_writer->setPageMargins(QMarginsF(0, 0, 0, 0));
    m_writer->setResolution(int(kMeasureDpi));
    m_writer->setTitle(title);
    m_writer->setCreator(creator);
    m_painter = std::make_unique<QPainter>();
    if (!m_painter->begin(m_writer.get())) throw EError(QStringLiteral("A PDF-fájl nem írható: %1").arg(path));
}

// The painter ends before its writer, the writer before its file; an uncommitted file is discarded.
TReportPdfFile::~TReportPdfFile() = default;

void TReportPdfFile::AddPage(const TPreparedPage& page) {
    // The writer starts with one page, so only later pages call newPage.
    if (m_started && !m_writer->newPage()) throw EError(QStringLiteral("A PDF-fájl nem írható: %1").arg(m_path));
    m_started = true;
    PaintPage(page, *m_painter, m_writer->logicalDpiX());
}

void TReportPdfFile::Commit(const TPdfEnding& ending) {
    // Ending the painter finishes the PDF; only then are its size and tail final.
    if (!m_painter->end()) throw EError(QStringLiteral("A PDF-fájl nem írható: %1").arg(m_path));
    m_painter.reset();
    m_writer.reset();
    if (ending) {
        // The ending's bytes are appended after the finished PDF, built from its tail and size,
        // before the file is committed.
        const QByteArray bytes = ending(m_device->Tail(), m_device->Size());
        if (m_device->write(bytes) != bytes.size()) throw EError(QStringLiteral("A PDF-fájl nem írható: %1").arg(m_path));
    }
    CommitSaved(*m_file);
}

void WriteReportPdf(const TPreparedReport& report, const QString& path, const QString& title, const QString& creator,
                    const TReportPdfFile::TPdfEnding& ending) {
    // If a page throws, Commit is never reached and the file is discarded.
    TReportPdfFile file(path, title, creator);
    for (const TPreparedPage& page : report.pages) file.AddPage(page);
    file.Commit(ending);
}

QImage RenderReportPage(const TPreparedReport& report, int page, double dotsPerInch) {
    // Sizes are truncated to whole dots. Example: 210 mm at 96 dpi is 793.7 dots, giving 793.
    QImage image(int(ToDots(report.pageWidth, dotsPerInch)), int(ToDots(report.pageHeight, dotsPerInch)),
                 QImage::Format_RGB32);
    const int dotsPerMeter = int(dotsPerInch / kMmPerInch * 1000 + 0.5);
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // at() throws for a page number out of range.
    PaintPage(report.pages.at(size_t(page)), painter, dotsPerInch);
    return image;
}
