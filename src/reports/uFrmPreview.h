#pragma once
// The preview of a printout: its pages one at a time at a chosen size, search with the hits marked,
// an outline of the pages and their groups, printing and page setup, saving the pages to a file and
// opening such a file, and the exports.
#include "framework/uMintaFrmCommon.h"
#include "reports/uReportExport.h"

#include <QPrinter>

#include <functional>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QScrollArea;
class QSpinBox;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;
class TPreviewPage;
struct TSavedReport;

enum class TPreviewZoom { WholePage, PageWidth, Percent };

class TFrmPreview : public TMintaFrmCommon {
    Q_OBJECT
public:
    TFrmPreview(const TPreparedReport& pages, const TExportInfo& info, QWidget* parent = nullptr);
    ~TFrmPreview() override;

    // Sends the pages by e-mail from the window it is given.
    using TMailer = std::function<void(QWidget* window, const TPreparedReport& pages)>;

    // Shows the pages modally under the caption; the printer named is offered first when it is known.
    // A printout made now can also be mailed (a saved one lacks the company's data for the message).
    static void Execute(const TPreparedReport& pages, const TExportInfo& info, const QString& printerName,
                        const QString& caption, const TMailer& mailer = {});
    // Asks for a saved printout and shows it.
    static void OpenSaved();

    const TPreparedReport& Pages() const { return m_pages; }
    const TExportInfo& Info() const { return m_info; }

    // Pages count from 0; a page outside the report goes to the nearest one.
    int CurrentPage() const { return m_page; }
    void ShowPage(int page);

    TPreviewZoom Zoom() const { return m_zoom; }
    void SetZoom(TPreviewZoom zoom, int percent = 100);
    // Ten percent larger (positive) or smaller per step, from the size shown.
    void StepZoom(int steps);
    // Pixels per millimetre.
    double Scale() const;

    // Finds the text on the pages and shows its first hit from the current page on; says so when
    // there is none.
    void Search(const QString& text);
    void NextHit();
    void PreviousHit();
    const std::vector<TReportHit>& Hits() const { return m_hits; }
    int CurrentHit() const { return m_hit; }

    // Shows the page, and the group's place on it, of an outline entry.
    void GoToOutline(const QTreeWidgetItem* entry);

    void Print();
    void PageSetup();
    // Prints the printer's page range in the copies it asks for; throws EError when the printer fails.
    void PrintOn(QPrinter& printer) const;
    void SaveAs();
    void Open();
    // False when the file was refused; the reason has been shown and the shown pages stay.
    bool LoadFrom(const QString& path);
    void Export();
    // Offers the e-mail in the toolbar; an empty mailer hides it.
    void SetMailer(const TMailer& mailer);
    // The format by the file's extension; only a PDF replaces an existing file without asking.
    void ExportTo(const QString& path);

    QToolBar* Eszkoztar;
    QSpinBox* eOldal;
    QLabel* lOldalszam;
    QComboBox* eNagyitas;
    QLineEdit* eKeres;
    QTreeWidget* Vazlat;
    QScrollArea* LapTerulet;
    TPreviewPage* Lap;

protected:
    bool FormKeyDown(int key, Qt::KeyboardModifiers modifiers) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void BuildToolbar();
    QAction* AddAction(const QString& name, const QString& caption, const QString& tip, std::function<void()> action);
    void BuildNavigation();
    void BuildZoom();
    void BuildSearch();
    void ShowReport(const TSavedReport& saved);
    void FillOutline();
    void ApplyZoom();
    void ShowZoomText();
    void ZoomChosen(const QString& text);
    void ClearSearch();
    void MarkHits();
    void ShowHit();
    bool EditsText() const;

    TPreparedReport m_pages;
    TExportInfo m_info;
    QPrinter m_printer;
    int m_page = 0;
    TPreviewZoom m_zoom = TPreviewZoom::WholePage;
    int m_percent = 100;
    std::vector<TReportHit> m_hits;
    int m_hit = -1;
    std::vector<QAction*> m_backward; // first and previous page
    std::vector<QAction*> m_forward;  // next and last page
    TMailer m_mailer;
    QAction* m_mailAction = nullptr;
};
