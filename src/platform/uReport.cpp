#include "platform/uReport.h"

#include "platform/uMemTable.h"
#include "toolkit/uToolClock.h"
#include "toolkit/uToolErrors.h"
#include "toolkit/uToolFile.h"
#include "toolkit/uToolString.h"

#include <QBuffer>
#include <QFile>
#include <QFont>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTextLayout>

#include <algorithm>
#include <tuple>

namespace {

constexpr double kMmPerInch = 25.4;
constexpr double kMeasureDpi = 300;
constexpr double kLineWidthMm = 0.2;
const QString kTotalPages = QStringLiteral("[TOTALPAGES#]");

double ToDots(double mm, double dotsPerInch) { return mm / kMmPerInch * dotsPerInch; }

// The row a band is printed for: the master set's row, the page and the running line number.
struct TPrintContext {
    const TReportDataSets* dataSets = nullptr;
    QString masterSet;
    int masterRow = -1;
    int page = 0;
    int line = 0;
};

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
    shown.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QImage& device = const_cast<QImage&>(MeasuringDevice());
    QTextLayout layout(shown, ReportQFont(font), &device);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    double height = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(ToDots(width, kMeasureDpi));
        height += line.height();
    }
    layout.endLayout();
    return height / kMeasureDpi * kMmPerInch;
}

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

const TMemTable* DataSet(const TPrintContext& context, const QString& name) {
    const auto found = context.dataSets->find(name);
    return found == context.dataSets->end() || !found->second || !found->second->Active() ? nullptr : found->second;
}

// "SET.FIELD" as the set and the field number; false when either is unknown.
bool FindField(const TPrintContext& context, const QString& reference, const TMemTable*& table, int& field) {
    const qsizetype dot = reference.indexOf(QLatin1Char('.'));
    if (dot <= 0) return false;
    table = DataSet(context, reference.left(dot));
    field = table ? table->FindField(reference.mid(dot + 1)) : -1;
    return field >= 0;
}

QString SumOf(const TPrintContext& context, const QString& reference, TReportFormat format) {
    const TMemTable* table = nullptr;
    int field = -1;
    if (!FindField(context, reference, table, field)) return QString();
    double sum = 0;
    // The printed amounts are whole cents, so is their printed sum.
    for (int row = 0; row < table->RowCount(); ++row) sum += RoundToCents(table->RowValue(row, field).toDouble());
    return format == TReportFormat::Money ? FormatMoney(sum) : QString::number(sum, 'g', 15);
}

QString FieldText(const TPrintContext& context, const QString& reference, TReportFormat format) {
    const TMemTable* table = nullptr;
    int field = -1;
    if (!FindField(context, reference, table, field)) return QString();
    const bool master = reference.left(reference.indexOf(QLatin1Char('.'))) == context.masterSet;
    const int row = master ? context.masterRow : std::max(table->CurrentRow(), 0);
    if (row < 0 || row >= table->RowCount()) return QString();
    return FormatValue(*table, field, table->RowValue(row, field), format);
}

QString TokenText(const TPrintContext& context, const QString& token, TReportFormat format) {
    if (token == QLatin1String("PAGE#")) return QString::number(context.page);
    if (token == QLatin1String("TOTALPAGES#")) return kTotalPages; // known once every page is laid out
    if (token == QLatin1String("LINE#")) return QString::number(context.line);
    if (token == QLatin1String("DATE")) return Today().toString(QStringLiteral("yyyy.MM.dd."));
    if (token.startsWith(QLatin1String("SUM(")) && token.endsWith(QLatin1Char(')')))
        return SumOf(context, token.mid(4, token.size() - 5), format);
    return FieldText(context, token, format);
}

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

class TLayout {
public:
    TLayout(const TReportDefinition& definition, const TReportDataSets& dataSets) : m_definition(definition) {
        m_context.dataSets = &dataSets;
    }

    TPreparedReport Run() {
        m_report.pageWidth = m_definition.pageWidth;
        m_report.pageHeight = m_definition.pageHeight;
        StartPage();
        for (const TReportBand& band : m_definition.bands) {
            if (band.kind == TBandKind::Master) PrintMaster(band);
            if (band.kind == TBandKind::Summary) PrintBand(band);
        }
        FinishPage();
        for (TPreparedPage& page : m_report.pages)
            for (TPlacedItem& item : page.items)
                item.text.replace(kTotalPages, QString::number(m_report.PageCount()));
        return std::move(m_report);
    }

private:
    const TReportBand* Find(TBandKind kind) const {
        for (const TReportBand& band : m_definition.bands)
            if (band.kind == kind) return &band;
        return nullptr;
    }

    double FooterTop() const {
        const TReportBand* footer = Find(TBandKind::PageFooter);
        return m_definition.pageHeight - m_definition.marginBottom - (footer ? footer->height : 0);
    }

    void StartPage() {
        m_report.pages.emplace_back();
        m_context.page = m_report.PageCount();
        m_top = m_definition.marginTop;
        if (const TReportBand* header = Find(TBandKind::PageHeader)) {
            Place(*header, header->height);
            m_top += header->height;
        }
        m_bodyTop = m_top;
    }

    void FinishPage() {
        if (const TReportBand* footer = Find(TBandKind::PageFooter)) {
            m_top = FooterTop();
            Place(*footer, footer->height);
        }
    }

    void PrintMaster(const TReportBand& band) {
        const TMemTable* table = DataSet(m_context, band.dataSet);
        if (!table) return;
        m_context.masterSet = band.dataSet;
        for (int row = 0; row < table->RowCount(); ++row) {
            m_context.masterRow = row;
            m_context.line = row + 1;
            PrintBand(band);
        }
        m_context.masterSet.clear();
        m_context.masterRow = -1;
    }

    // A band goes to a new page when it does not fit below what the page already holds; one taller
    // than a whole page is cut to it rather than pushed on from page to page.
    void PrintBand(const TReportBand& band) {
        double height = GrownHeight(band);
        if (m_top + height > FooterTop() && m_top > m_bodyTop) {
            FinishPage();
            StartPage();
        }
        height = std::min(height, FooterTop() - m_bodyTop);
        Place(band, height);
        m_top += height;
    }

    double GrownHeight(const TReportBand& band) const {
        double height = band.height;
        for (const TReportText& text : band.texts) {
            if (!text.grows) continue;
            const QString shown = Evaluate(m_context, text.text, text.format);
            height = std::max(height, text.box.top() + TextHeight(shown, text.font, text.box.width()));
        }
        return height;
    }

    void Add(TPlacedKind kind, QRectF box, double bandHeight, const QString& text = QString(),
             const TReportFont& font = TReportFont(), Qt::Alignment align = Qt::AlignLeft | Qt::AlignTop) {
        if (box.top() >= bandHeight && kind != TPlacedKind::Line && kind != TPlacedKind::DottedLine) return;
        if (box.bottom() > bandHeight && kind == TPlacedKind::Text) box.setBottom(bandHeight);
        box.translate(m_definition.marginLeft, m_top);
        m_report.pages.back().items.push_back(TPlacedItem{kind, box, text, font, align});
    }

    void Place(const TReportBand& band, double height) {
        for (const TReportFrame& frame : band.frames) {
            QRectF box = frame.box;
            if (frame.spansBand || box.bottom() > height) box.setBottom(height);
            Add(TPlacedKind::Frame, box, height);
        }
        for (const TReportLine& line : band.lines) {
            QPointF to = line.to;
            if (line.spansBand || to.y() > height) to.setY(height);
            if (line.from.y() > height) continue;
            Add(line.dotted ? TPlacedKind::DottedLine : TPlacedKind::Line, QRectF(line.from, to), height);
        }
        for (const TReportText& text : band.texts) {
            const QString shown = Evaluate(m_context, text.text, text.format);
            QRectF box = text.box;
            if (text.grows) box.setHeight(std::max(box.height(), TextHeight(shown, text.font, box.width())));
            Add(TPlacedKind::Text, box, height, shown, text.font, text.align);
        }
        for (const TReportRichText& rich : band.richTexts) PlaceParagraphs(rich, height);
    }

    void PlaceParagraphs(const TReportRichText& rich, double bandHeight) {
        double top = rich.box.top();
        for (const TReportParagraph& paragraph : rich.paragraphs) {
            const QString shown = Evaluate(m_context, paragraph.text);
            const double height = TextHeight(shown.isEmpty() ? QStringLiteral(" ") : shown, paragraph.font, rich.box.width());
            if (top + height > rich.box.bottom() + 0.01) break; // the box holds what fits
            Add(TPlacedKind::Text, QRectF(rich.box.left(), top, rich.box.width(), height), bandHeight, shown,
                paragraph.font);
            top += height;
        }
    }

    const TReportDefinition& m_definition;
    TPrintContext m_context;
    TPreparedReport m_report;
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

TReportText& TReportBand::AddText(const QRectF& box, const QString& text, const TReportFont& font, Qt::Alignment align) {
    texts.push_back(TReportText{box, text, font, align});
    return texts.back();
}

void TReportBand::AddLine(const QPointF& from, const QPointF& to, bool dotted) {
    lines.push_back(TReportLine{from, to, dotted, false});
}

void TReportBand::AddFrame(const QRectF& box) { frames.push_back(TReportFrame{box, false}); }

void AddColumnHeads(TReportBand& band, double top, double height, const std::vector<TColumnHead>& heads,
                    const TReportFont& font, bool boxed) {
    for (const TColumnHead& head : heads) {
        if (boxed) band.AddFrame(QRectF(head.left, top, head.right - head.left, height));
        const double inset = boxed ? 1 : 0; // text clear of the frame
        band.AddText(QRectF(head.left + inset, top, head.right - head.left - 2 * inset, height), head.caption, font,
                     head.align | (boxed ? Qt::AlignVCenter : Qt::AlignTop));
    }
}

TReportBand& TReportDefinition::AddBand(TBandKind kind, double height, const QString& dataSet) {
    bands.push_back(TReportBand{kind, height, dataSet, {}, {}, {}, {}});
    return bands.back();
}

TReportBand* TReportDefinition::Band(TBandKind kind) {
    for (TReportBand& band : bands)
        if (band.kind == kind) return &band;
    return nullptr;
}

QStringList TPreparedReport::Texts(int page) const {
    QStringList texts;
    for (const TPlacedItem& item : pages.at(size_t(page)).items)
        if (item.kind == TPlacedKind::Text) texts << item.text;
    return texts;
}

int TPreparedReport::Occurrences(const QString& text) const {
    int count = 0;
    for (int page = 0; page < PageCount(); ++page) count += int(Texts(page).count(text));
    return count;
}

TPreparedReport PrepareReport(const TReportDefinition& definition, const TReportDataSets& dataSets) {
    return TLayout(definition, dataSets).Run();
}

void PaintPage(const TPreparedPage& page, QPainter& painter, double dotsPerInch) {
    const auto dots = [dotsPerInch](const QRectF& box) {
        return QRectF(ToDots(box.left(), dotsPerInch), ToDots(box.top(), dotsPerInch), ToDots(box.width(), dotsPerInch),
                      ToDots(box.height(), dotsPerInch));
    };
    QPen pen(Qt::black);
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
        if (page > 0) device.newPage();
        PaintPage(report.pages[size_t(page)], painter, device.logicalDpiX());
    }
}

QByteArray ReportPdf(const TPreparedReport& report, const QString& title, const QString& creator) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        writer.setResolution(int(kMeasureDpi));
        writer.setTitle(title);
        writer.setCreator(creator);
        const EError failure(QStringLiteral("A PDF nem készíthető el."));
        QPainter painter;
        if (!painter.begin(&writer)) throw failure;
        PaintReport(report, writer, painter);
        if (!painter.end()) throw failure;
    }
    return buffer.data();
}

void WriteReportPdf(const TPreparedReport& report, const QString& path, const QString& title, const QString& creator) {
    // Made whole in memory first: the target is replaced only by a complete file.
    const QByteArray pdf = ReportPdf(report, title, creator);
    SaveFile(path, pdf);
}

QImage RenderReportPage(const TPreparedReport& report, int page, double dotsPerInch) {
    QImage image(int(ToDots(report.pageWidth, dotsPerInch)), int(ToDots(report.pageHeight, dotsPerInch)),
                 QImage::Format_RGB32);
    const int dotsPerMeter = int(dotsPerInch / kMmPerInch * 1000 + 0.5);
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    PaintPage(report.pages.at(size_t(page)), painter, dotsPerInch);
    return image;
}
