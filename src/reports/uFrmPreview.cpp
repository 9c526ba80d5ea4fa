/*
 * A modal print preview that works on its own copy of a prepared report. It shows one page at a
 * time in a TPreviewPage inside a scroll area, next to an outline tree of pages and their groups.
 * ShowPage is the one place the current page changes: it clamps the number, re-marks the search
 * hits, and brings the page box, the outline and the page buttons into step. Zoom state (m_zoom,
 * m_percent) becomes a scale in ApplyZoom, and search state (m_hits, m_hit) is shown through
 * ShowHit and MarkHits. Toolbar actions run through RunGuarded; printing, export and file loading
 * throw EError on failure.
 */
#include "reports/uFrmPreview.h"

#include "appcore/uToolMessage.h"
#include "framework/uFileDialogs.h"
#include "platform/widgets/uPreviewPage.h"
#include "reports/uPreparedReportFile.h"
#include "reports/uReportOutput.h"

#include <QAction>
#include <QComboBox>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinterInfo>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QSplitter>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>

namespace {

constexpr int kPreviewHelpTopic = 114;
constexpr int kPageRole = Qt::UserRole;
// An entry with no top value is a page's own entry, and GoToOutline scrolls it to the top of the
// page.
constexpr int kTopRole = Qt::UserRole + 1; // millimetres; none for a page's own entry
constexpr int kMinPercent = 10;
constexpr int kMaxPercent = 500;
// The gap is taken off each side of the viewport in ApplyZoom.
constexpr int kPageGap = 12; // pixels of grey around the page in the fitted sizes
const QString kWholePage = QStringLiteral("Egész oldal");
const QString kPageWidth = QStringLiteral("Oldalszélesség");

// Logical dots per inch divided by 25.4 gives pixels per millimetre at 100%: at 96 dpi, about
// 3.78.
double PixelsPerMmAtFullSize(const QWidget* widget) { return widget->logicalDpiX() / 25.4; }

} // namespace

TFrmPreview::TFrmPreview(const TPreparedReport& pages, const TExportInfo& info, QWidget* parent)
    : TMintaFrmCommon(parent), m_pages(pages), m_info(info), m_printer(QPrinter::HighResolution) {
    setObjectName(QStringLiteral("FrmPreview"));
    SetHelpTopic(kPreviewHelpTopic);
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    PreparePrinter(m_printer, m_info.title);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    Eszkoztar = new QToolBar(this);
    Eszkoztar->setObjectName(QStringLiteral("Eszkoztar"));
    Eszkoztar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    layout->addWidget(Eszkoztar);
    auto* splitter = new QSplitter(Qt::Horizontal, this);
    layout->addWidget(splitter, 1);
    Vazlat = new QTreeWidget(splitter);
    Vazlat->setObjectName(QStringLiteral("Vazlat"));
    Vazlat->setHeaderLabel(QStringLiteral("Vázlat"));
    Vazlat->setToolTip(QStringLiteral("Az oldalak és csoportjaik: kattintásra vagy Enterre oda lapoz"));
    LapTerulet = new QScrollArea(splitter);
    LapTerulet->setObjectName(QStringLiteral("LapTerulet"));
    LapTerulet->setAlignment(Qt::AlignCenter);
    LapTerulet->setBackgroundRole(QPalette::Dark);
    // The page widget gets no parent here; setWidget makes the scroll area its owner.
    Lap = new TPreviewPage();
    LapTerulet->setWidget(Lap);
    // Index 1 is the page area, so it takes any extra width from the splitter.
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({260, 800});
    BuildToolbar();
    connect(Vazlat, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* entry) { GoToOutline(entry); });
    connect(Vazlat, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* entry) { GoToOutline(entry); });
    connect(Lap, &TPreviewPage::ZoomTurned, this, [this](int steps) { StepZoom(steps); });
    // FillOutline sets the page box's range before ShowPage writes into it, and ApplyZoom comes
    // last, once the page is set.
    FillOutline();
    ShowPage(0);
    ApplyZoom();
}

TFrmPreview::~TFrmPreview() = default;

void TFrmPreview::Execute(const TPreparedReport& pages, const TExportInfo& info, const QString& printerName,
                          const QString& caption, const TMailer& mailer) {
    // A local window run modally; it keeps its own copy of the pages, so the caller's report need
    // only live for this call.
    TFrmPreview window(pages, info, DialogOwner());
    window.SetMailer(mailer);
    window.setWindowTitle(QStringLiteral("Nyomtatási kép – %1").arg(caption));
    window.m_printer.setDocName(caption);
    // A name that matches no installed printer gives a null info, and the printer keeps its
    // default.
    const QPrinterInfo chosen = QPrinterInfo::printerInfo(printerName);
    if (!chosen.isNull()) window.m_printer.setPrinterName(chosen.printerName());
    // The window takes 85% of the primary screen's available size.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) window.resize(screen->availableSize() * 0.85);
    window.exec();
}

void TFrmPreview::OpenSaved() {
    QString path;
    if (!ChooseFile(TFileDialog::OpenPrintout, path)) return;
    const TSavedReport saved = LoadPreparedReport(path);
    // Loading errors leave this function as exceptions, whereas LoadFrom catches and shows them.
    Execute(saved.pages, saved.info, QString(), QFileInfo(path).fileName());
}

// ---------------------------------------------------------------------------------------------
// The toolbar

QAction* TFrmPreview::AddAction(const QString& name, const QString& caption, const QString& tip, std::function<void()> action) {
    QAction* entry = Eszkoztar->addAction(caption);
    entry->setObjectName(name);
    entry->setToolTip(tip);
    // The action is moved into the slot, and every trigger runs it inside RunGuarded.
    connect(entry, &QAction::triggered, this, [action = std::move(action)] { RunGuarded(action); });
    return entry;
}

void TFrmPreview::SetMailer(const TMailer& mailer) {
    m_mailer = mailer;
    // An empty mailer hides the button; the button shows only while a mailer is set.
    m_mailAction->setVisible(bool(mailer));
}

void TFrmPreview::BuildToolbar() {
    AddAction(QStringLiteral("actNyomtatas"), QStringLiteral("Nyomtatás…"), QStringLiteral("Nyomtatás a választott nyomtatóra (Ctrl+P)"),
              [this] { Print(); });
    AddAction(QStringLiteral("actOldalbeallitas"), QStringLiteral("Oldalbeállítás…"), QStringLiteral("A papír és a tájolás beállítása"),
              [this] { PageSetup(); });
    Eszkoztar->addSeparator();
    AddAction(QStringLiteral("actMegnyitas"), QStringLiteral("Megnyitás…"), QStringLiteral("Mentett nyomtatási kép megnyitása (Ctrl+O)"),
              [this] { Open(); });
    AddAction(QStringLiteral("actMentes"), QStringLiteral("Mentés…"), QStringLiteral("A nyomtatási kép mentése fájlba (Ctrl+S)"),
              [this] { SaveAs(); });
    AddAction(QStringLiteral("actExportalas"), QStringLiteral("Exportálás…"),
              QStringLiteral("Exportálás PDF-be vagy más formátumba (Ctrl+E)"), [this] { Export(); });
    m_mailAction = AddAction(QStringLiteral("actEmail"), QStringLiteral("E-mail küldése…"),
                             QStringLiteral("A nyomtatási kép elküldése e-mailben, mellékletként"),
                             [this] { m_mailer(this, m_pages); });
    // The button stays hidden until SetMailer gives a mailer.
    m_mailAction->setVisible(false);
    Eszkoztar->addSeparator();
    BuildNavigation();
    Eszkoztar->addSeparator();
    BuildZoom();
    Eszkoztar->addSeparator();
    BuildSearch();
    Eszkoztar->addSeparator();
    QAction* outline = AddAction(QStringLiteral("actVazlat"), QStringLiteral("Vázlat"), QStringLiteral("A vázlat mutatása vagy elrejtése"),
                                 [this] { Vazlat->setVisible(!Vazlat->isVisible()); });
    outline->setCheckable(true);
    // The action starts checked to match the visible outline; each trigger flips both the check
    // mark and the outline's visibility.
    outline->setChecked(true);
    AddAction(QStringLiteral("actBezaras"), QStringLiteral("Bezárás"), QStringLiteral("A nyomtatási kép bezárása (F8, Esc)"),
              [this] { reject(); });
}

void TFrmPreview::BuildNavigation() {
    // The backward pair and the forward pair are each enabled or disabled together in ShowPage.
    m_backward = {AddAction(QStringLiteral("actElso"), QStringLiteral("|◀"), QStringLiteral("Első oldal (Home)"), [this] { ShowPage(0); }),
                  AddAction(QStringLiteral("actElozo"), QStringLiteral("◀"), QStringLiteral("Előző oldal (PgUp)"),
                            [this] { ShowPage(m_page - 1); })};
    eOldal = new QSpinBox(Eszkoztar);
    eOldal->setObjectName(QStringLiteral("eOldal"));
    eOldal->setToolTip(QStringLiteral("Oldalszám: beírás után Enter"));
    eOldal->setButtonSymbols(QAbstractSpinBox::NoButtons);
    // Without keyboard tracking, the value changes only on Enter or when the focus leaves, so
    // typing "12" does not jump to page 1 first.
    eOldal->setKeyboardTracking(false);
    Eszkoztar->addWidget(eOldal);
    lOldalszam = new QLabel(Eszkoztar);
    lOldalszam->setObjectName(QStringLiteral("lOldalszam"));
    Eszkoztar->addWidget(lOldalszam);
    // The box counts pages from 1 and ShowPage from 0.
    connect(eOldal, &QSpinBox::valueChanged, this, [this](int page) { ShowPage(page - 1); });
    m_forward = {AddAction(QStringLiteral("actKovetkezo"), QStringLiteral("▶"), QStringLiteral("Következő oldal (PgDn)"),
                           [this] { ShowPage(m_page + 1); }),
                 AddAction(QStringLiteral("actUtolso"), QStringLiteral("▶|"), QStringLiteral("Utolsó oldal (End)"),
                           [this] { ShowPage(m_pages.PageCount() - 1); })};
}

void TFrmPreview::BuildZoom() {
    AddAction(QStringLiteral("actKicsinyites"), QStringLiteral("−"), QStringLiteral("Kicsinyítés (Ctrl+mínusz, Ctrl+görgő)"),
              [this] { StepZoom(-1); });
    eNagyitas = new QComboBox(Eszkoztar);
    eNagyitas->setObjectName(QStringLiteral("eNagyitas"));
    eNagyitas->setToolTip(QStringLiteral("Nagyítás: egész oldal, oldalszélesség vagy százalék (beírható)"));
    eNagyitas->setEditable(true);
    // Typed sizes are not added as new entries to the list.
    eNagyitas->setInsertPolicy(QComboBox::NoInsert);
    eNagyitas->addItems({kWholePage, kPageWidth, QStringLiteral("50%"), QStringLiteral("75%"), QStringLiteral("100%"),
                         QStringLiteral("150%"), QStringLiteral("200%")});
    eNagyitas->setMinimumContentsLength(14);
    Eszkoztar->addWidget(eNagyitas);
    connect(eNagyitas, &QComboBox::textActivated, this, [this](const QString& text) { ZoomChosen(text); });
    // A typed size is no entry of the list, so the list does not report it.
    connect(eNagyitas->lineEdit(), &QLineEdit::returnPressed, this, [this] { ZoomChosen(eNagyitas->currentText()); });
    AddAction(QStringLiteral("actNagyitas"), QStringLiteral("+"), QStringLiteral("Nagyítás (Ctrl+plusz, Ctrl+görgő)"),
              [this] { StepZoom(1); });
}

void TFrmPreview::BuildSearch() {
    eKeres = new QLineEdit(Eszkoztar);
    eKeres->setObjectName(QStringLiteral("eKeres"));
    eKeres->setPlaceholderText(QStringLiteral("Keresés"));
    eKeres->setToolTip(QStringLiteral("Keresett szöveg: Enter vagy F3 a következő, Shift+F3 az előző találat (Alt+F)"));
    eKeres->setClearButtonEnabled(true);
    eKeres->setMaximumWidth(220);
    Eszkoztar->addWidget(eKeres);
    // Any edit of the search text drops the old hits, so the next Enter searches afresh.
    connect(eKeres, &QLineEdit::textEdited, this, [this] { ClearSearch(); });
    // Enter in the line is no toolbar action, so it is guarded here itself.
    connect(eKeres, &QLineEdit::returnPressed, this, [this] { RunGuarded([this] { NextHit(); }); });
    AddAction(QStringLiteral("actElozoTalalat"), QStringLiteral("Előző"), QStringLiteral("Előző találat (Shift+F3)"),
              [this] { PreviousHit(); });
    AddAction(QStringLiteral("actKovetkezoTalalat"), QStringLiteral("Következő"), QStringLiteral("Következő találat (F3)"),
              [this] { NextHit(); });
}

// ---------------------------------------------------------------------------------------------
// Pages and outline

void TFrmPreview::ShowReport(const TSavedReport& saved) {
    // The search is cleared before the outline and page are rebuilt, so hits found on the old
    // pages are never marked on the new ones.
    m_pages = saved.pages;
    m_info = saved.info;
    m_printer.setDocName(m_info.title);
    ClearSearch();
    FillOutline();
    m_page = 0;
    ShowPage(0);
    ApplyZoom();
}

void TFrmPreview::FillOutline() {
    Vazlat->clear();
    for (int page = 0; page < m_pages.PageCount(); ++page) {
        auto* pageEntry = new QTreeWidgetItem(Vazlat, {QStringLiteral("%1. oldal").arg(page + 1)});
        pageEntry->setData(0, kPageRole, page);
        for (const TOutlineEntry& group : m_pages.pages[size_t(page)].outline) {
            auto* entry = new QTreeWidgetItem(pageEntry, {group.text});
            entry->setData(0, kPageRole, page);
            // The group's top, in millimetres, lets GoToOutline scroll to it.
            entry->setData(0, kTopRole, group.top);
        }
    }
    Vazlat->expandAll();
    // The range is at least 1 to 1, so an empty report still has a valid box.
    eOldal->setRange(1, std::max(m_pages.PageCount(), 1));
    // Shows the total after the box, for example " / 12 ".
    lOldalszam->setText(QStringLiteral(" / %1 ").arg(m_pages.PageCount()));
}

void TFrmPreview::ShowPage(int page) {
    // The page is clamped: with 5 pages, 7 gives 4 and -1 gives 0; an empty report gives 0.
    page = std::clamp(page, 0, std::max(m_pages.PageCount() - 1, 0));
    const bool turned = page != m_page;
    m_page = page;
    Lap->SetPage(&m_pages, page);
    MarkHits();
    {
        // The signal is blocked so this write does not call ShowPage again through valueChanged.
        const QSignalBlocker quiet(eOldal);
        eOldal->setValue(page + 1);
    }
    // The outline follows the page unless it already stands on an entry of it.
    const QTreeWidgetItem* current = Vazlat->currentItem();
    // The top-level entry at index page belongs to that page, because FillOutline adds one per
    // page in order.
    if (!current || current->data(0, kPageRole).toInt() != page) Vazlat->setCurrentItem(Vazlat->topLevelItem(page));
    for (QAction* action : m_backward) action->setEnabled(page > 0);
    for (QAction* action : m_forward) action->setEnabled(page + 1 < m_pages.PageCount());
    // The view goes back to the top only when the page really changes; GoToOutline and ShowHit
    // then set their own position.
    if (turned) LapTerulet->verticalScrollBar()->setValue(0);
}

void TFrmPreview::GoToOutline(const QTreeWidgetItem* entry) {
    if (!entry) return;
    ShowPage(entry->data(0, kPageRole).toInt());
    const QVariant top = entry->data(0, kTopRole);
    // PixelTop turns the group's millimetres into pixels at the current scale.
    LapTerulet->verticalScrollBar()->setValue(top.isValid() ? Lap->PixelTop(top.toDouble()) : 0);
}

// ---------------------------------------------------------------------------------------------
// Zoom

double TFrmPreview::Scale() const { return Lap->Scale(); }

void TFrmPreview::SetZoom(TPreviewZoom zoom, int percent) {
    m_zoom = zoom;
    // The percentage is kept within 10 to 500, also when the mode is a fitted one.
    m_percent = std::clamp(percent, kMinPercent, kMaxPercent);
    ApplyZoom();
}

void TFrmPreview::StepZoom(int steps) {
    // The shown percentage is rounded down to tens before stepping: a fitted 87% gives 8, one step
    // in gives 90% and one step out 70%. Any fitted mode becomes a percentage.
    const int shown = qRound(Scale() / PixelsPerMmAtFullSize(this) * 100);
    SetZoom(TPreviewZoom::Percent, (shown / 10 + steps) * 10);
}

void TFrmPreview::ApplyZoom() {
    // The gap is taken off both sides of each dimension.
    const QSize room = LapTerulet->maximumViewportSize() - QSize(2 * kPageGap, 2 * kPageGap);
    // Page width leaves room for the vertical scrollbar, so the page still fits when the bar
    // appears: 800 pixels of room, a 17-pixel bar and a 210 mm page give about 3.73 pixels per
    // millimetre.
    const double byWidth = (room.width() - LapTerulet->verticalScrollBar()->sizeHint().width()) / m_pages.pageWidth;
    const double byHeight = room.height() / m_pages.pageHeight;
    double scale = m_percent / 100.0 * PixelsPerMmAtFullSize(this);
    // The whole page uses the full width, with no room kept for a scrollbar.
    if (m_zoom == TPreviewZoom::WholePage) scale = std::min(room.width() / m_pages.pageWidth, byHeight);
    if (m_zoom == TPreviewZoom::PageWidth) scale = byWidth;
    // The floor keeps the scale positive when the viewport is tiny or the room comes out negative.
    Lap->SetScale(std::max(scale, 0.1));
    ShowZoomText();
}

void TFrmPreview::ShowZoomText() {
    // Signals are blocked so that writing the box from code is not taken as the user's choice.
    const QSignalBlocker quiet(eNagyitas);
    if (m_zoom == TPreviewZoom::WholePage) eNagyitas->setCurrentIndex(0);
    if (m_zoom == TPreviewZoom::PageWidth) eNagyitas->setCurrentIndex(1);
    if (m_zoom == TPreviewZoom::Percent) eNagyitas->setEditText(QStringLiteral("%1%").arg(m_percent));
}

void TFrmPreview::ZoomChosen(const QString& text) {
    if (text == kWholePage) return SetZoom(TPreviewZoom::WholePage);
    if (text == kPageWidth) return SetZoom(TPreviewZoom::PageWidth);
    QString digits = text.trimmed();
    // "150", "150%" and " 150 % " all give 150.
    if (digits.endsWith(QLatin1Char('%'))) digits.chop(1);
    bool ok = false;
    const int percent = digits.trimmed().toInt(&ok);
    if (ok && percent >= kMinPercent && percent <= kMaxPercent) return SetZoom(TPreviewZoom::Percent, percent);
    // For a refused entry, the box goes back to the zoom in use before the error is shown.
    ShowZoomText();
    ShowError(QStringLiteral("A nagyítás %1 és %2 százalék közötti egész szám lehet.").arg(kMinPercent).arg(kMaxPercent), this);
}

// ---------------------------------------------------------------------------------------------
// Search

void TFrmPreview::ClearSearch() {
    m_hits.clear();
    m_hit = -1;
    MarkHits();
}

void TFrmPreview::Search(const QString& text) {
    if (eKeres->text() != text) eKeres->setText(text);
    // The search text is trimmed, but the box keeps the text as typed.
    m_hits = FindInReport(m_pages, text.trimmed());
    m_hit = -1;
    if (m_hits.empty()) {
        MarkHits();
        ShowInfo(QStringLiteral("A keresett szöveg nem található: „%1”").arg(text), this);
        return;
    }
    // Starts at the first hit on the current page or later, and wraps to the first hit when there
    // is none: with hits on pages 1, 3 and 8 and page 5 shown, it picks the one on page 8.
    const auto fromHere = std::find_if(m_hits.begin(), m_hits.end(), [this](const TReportHit& hit) { return hit.page >= m_page; });
    m_hit = fromHere == m_hits.end() ? 0 : int(fromHere - m_hits.begin());
    ShowHit();
}

void TFrmPreview::NextHit() {
    if (m_hits.empty()) {
        // With no hits, Next starts a new search, but only when there is text to search for.
        if (!eKeres->text().trimmed().isEmpty()) Search(eKeres->text());
        return;
    }
    // After the last hit it wraps to the first.
    m_hit = (m_hit + 1) % int(m_hits.size());
    ShowHit();
}

void TFrmPreview::PreviousHit() {
    // With no hits, Previous acts as Next, which can start a search.
    if (m_hits.empty()) return NextHit();
    // Adding the size before the modulo avoids a negative index: hit 0 of 3 gives 2.
    m_hit = (m_hit + int(m_hits.size()) - 1) % int(m_hits.size());
    ShowHit();
}

void TFrmPreview::ShowHit() {
    const TReportHit& hit = m_hits[size_t(m_hit)];
    ShowPage(hit.page);
    const QRect place = Lap->ItemRect(hit.item);
    // Scrolls so the hit's centre is visible, with half its size plus 40 pixels of margin around
    // it.
    LapTerulet->ensureVisible(place.center().x(), place.center().y(), place.width() / 2 + 40, place.height() / 2 + 40);
}

void TFrmPreview::MarkHits() {
    std::vector<int> items;
    int current = -1;
    for (int index = 0; index < int(m_hits.size()); ++index) {
        // Only hits on the shown page are passed to the page widget.
        if (m_hits[size_t(index)].page != m_page) continue;
        items.push_back(m_hits[size_t(index)].item);
        // The current hit is marked only when it lies on the shown page; otherwise none is.
        if (index == m_hit) current = m_hits[size_t(index)].item;
    }
    Lap->SetHits(std::move(items), current);
}

// ---------------------------------------------------------------------------------------------
// Printing, files, exports

void TFrmPreview::Print() {
    QPrintDialog dialog(&m_printer, this);
    dialog.setWindowTitle(QStringLiteral("Nyomtatás"));
    // Page numbers in the dialog run from 1 to the page count.
    dialog.setMinMax(1, m_pages.PageCount());
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, true);
    if (dialog.exec() != QDialog::Accepted) return;
    PrintOn(m_printer);
}

void TFrmPreview::PrintOn(QPrinter& printer) const {
    int first = 0;
    int last = m_pages.PageCount() - 1;
    if (printer.printRange() == QPrinter::CurrentPage) first = last = m_page;
    // A from-page of 0 means no range was given, so all pages print.
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        // Range ends are clamped to the report: with 10 pages, 3 to 20 prints indexes 2 to 9.
        first = std::clamp(printer.fromPage() - 1, 0, last);
        last = std::clamp(printer.toPage() - 1, first, last);
    }
    // A print queue makes the copies itself; a file gets them page by page.
    const int copies = printer.supportsMultipleCopies() ? 1 : std::max(printer.copyCount(), 1);
    QPainter painter;
    if (!painter.begin(&printer)) throw EError(QStringLiteral("A nyomtatás nem indítható: „%1”").arg(printer.printerName()));
    for (int copy = 0; copy < copies; ++copy) {
        for (int page = first; page <= last; ++page) {
            // A new sheet is started between pages and between copies, never before the first.
            if (copy > 0 || page > first) printer.newPage();
            // The printer's logical DPI is passed so the page is drawn at the printer's
            // resolution.
            PaintPage(m_pages.pages[size_t(page)], painter, printer.logicalDpiX());
        }
    }
    // end reports failure when the output could not be finished, and that is thrown as well.
    if (!painter.end()) throw EError(QStringLiteral("A nyomtatás nem sikerült: „%1”").arg(printer.printerName()));
}

void TFrmPreview::PageSetup() {
    QPageSetupDialog dialog(&m_printer, this);
    dialog.setWindowTitle(QStringLiteral("Oldalbeállítás"));
    dialog.exec();
}

void TFrmPreview::SaveAs() {
    // The suggested name carries the saved-printout suffix.
    QString path = QStringLiteral("kimutatas.") + kPreparedReportSuffix;
    if (!ChooseFile(TFileDialog::SavePrintout, path)) return;
    SavePreparedReport(m_pages, m_info, path);
}

void TFrmPreview::Open() {
    QString path;
    if (ChooseFile(TFileDialog::OpenPrintout, path)) LoadFrom(path);
}

bool TFrmPreview::LoadFrom(const QString& path) {
    try {
        const TSavedReport saved = LoadPreparedReport(path);
        ShowReport(saved);
        setWindowTitle(QStringLiteral("Nyomtatási kép – %1").arg(QFileInfo(path).fileName()));
        SetMailer({}); // the message's company data belonged to the printout shown before
        return true;
    } catch (const EError& error) {
        ShowError(error.Message(), this);
        return false;
    }
}

void TFrmPreview::Export() {
    QString path = QStringLiteral("kimutatas.pdf");
    if (ChooseFile(TFileDialog::ReportExport, path, ExportFileFilters())) ExportTo(path);
}

void TFrmPreview::ExportTo(const QString& path) {
    const std::optional<TExportFormat> format = ExportFormatForPath(path);
    if (!format)
        throw EError(QStringLiteral("Ismeretlen fájltípus: %1\rKérem, a felkínált fájltípusok közül válasszon.").arg(path));
    // For formats other than PDF, an existing file is overwritten only after a yes; for PDF no
    // question is asked here.
    if (*format != TExportFormat::Pdf && QFileInfo::exists(path) &&
        Confirm(QStringLiteral("A fájl már létezik: %1\rFelülírja?").arg(path), 0, this) != AnswerYes)
        return;
    ExportReport(m_pages, path, *format, m_info);
}

// ---------------------------------------------------------------------------------------------
// Keys, wheel, size

bool TFrmPreview::EditsText() const {
    const QWidget* target = KeyTarget();
    // The search line, the zoom box's editor, and the page box or any child of it count as text
    // fields.
    return target && (target == eKeres || target == eNagyitas->lineEdit() || eOldal->isAncestorOf(target) || target == eOldal);
}

bool TFrmPreview::FormKeyDown(int key, Qt::KeyboardModifiers modifiers) {
    const bool control = modifiers == Qt::ControlModifier;
    const bool plain = modifiers == Qt::NoModifier;
    if (plain && key == Qt::Key_PageUp) ShowPage(m_page - 1);
    else if (plain && key == Qt::Key_PageDown) ShowPage(m_page + 1);
    else if ((control || (plain && !EditsText())) && key == Qt::Key_Home) ShowPage(0);
    else if ((control || (plain && !EditsText())) && key == Qt::Key_End) ShowPage(m_pages.PageCount() - 1);
    else if (plain && key == Qt::Key_F3) NextHit();
    else if (modifiers == Qt::ShiftModifier && key == Qt::Key_F3) PreviousHit();
    else if (plain && key == Qt::Key_F8) reject();
    else if (modifiers == Qt::AltModifier && key == Qt::Key_F) {
        eKeres->setFocus();
        eKeres->selectAll();
    } else if (control && key == Qt::Key_P) Print();
    else if (control && key == Qt::Key_S) SaveAs();
    else if (control && key == Qt::Key_O) Open();
    else if (control && key == Qt::Key_E) Export();
    else if ((control || modifiers == (Qt::ControlModifier | Qt::ShiftModifier)) && (key == Qt::Key_Plus || key == Qt::Key_Equal))
        StepZoom(1);
    else if (control && key == Qt::Key_Minus) StepZoom(-1);
    else return false;
    return true;
}

bool TFrmPreview::eventFilter(QObject* watched, QEvent* event) {
    // Ctrl with the wheel over the grey around the page zooms as over the page.
    if (event->type() == QEvent::Wheel && watched == LapTerulet->viewport()) {
        const auto* wheel = static_cast<QWheelEvent*>(event);
        if (wheel->modifiers() & Qt::ControlModifier) {
            // A full wheel notch is 120; a smaller turn gives 0 steps and no zoom, but the event
            // is still taken so the view does not scroll.
            if (const int steps = wheel->angleDelta().y() / 120) StepZoom(steps);
            return true;
        }
    }
    return TMintaFrmCommon::eventFilter(watched, event);
}

void TFrmPreview::resizeEvent(QResizeEvent* event) {
    TMintaFrmCommon::resizeEvent(event);
    // Fitted zooms follow the window's size; a percentage stays as it is.
    if (m_zoom != TPreviewZoom::Percent) ApplyZoom();
}

void TFrmPreview::showEvent(QShowEvent* event) {
    TMintaFrmCommon::showEvent(event);
    // When shown, the viewport has its real size, so the fitted scale is worked out again.
    ApplyZoom();
}
