#pragma once
// The master-data windows: a list on the left, the record's editors on the right and a button row
// that switches between browsing, changing a record and entering a new one. The data module runs
// every rule; the window drives it and shows its state.
#include "framework/uFrmVerzioMegjelenito.h"
#include "masterdata/uMintaAlapadatData.h"
#include "framework/uMintaFrmCommon.h"
#include "platform/widgets/uRecordBinder.h"

#include <QPointer>

#include <functional>

class QHBoxLayout;
class QLabel;
class QMenu;
class QSplitter;
class QTabWidget;
class QToolButton;
class TDataGrid;

class TMintaAlapadatView : public TMintaFrmCommon {
    Q_OBJECT
public:
    TMintaAlapadatView(QWidget* parent, const QString& parameter);
    ~TMintaAlapadatView() override;

    virtual void EnterEditMode();
    virtual void EnterInsertMode();
    virtual void EnterBrowseMode();
    virtual void OpenAt(const QString& key);
    virtual void PrintCurrent() {}
    virtual void BeforeDelete() {}
    virtual void DeleteView();
    virtual void DisableButtons();
    virtual void EnableButtons();
    virtual void NewAsCopy() {}
    virtual void AfterInsertSaved() {}
    virtual void AfterEditSaved() {}
    virtual void BindEditors();
    virtual void RefreshView();
    virtual void ExportGrid() {}
    virtual void ImportFromFile();
    virtual void ExportCsv();
    virtual void ExportXml();
    virtual void AfterChoose(const QString& key) {}
    // True when there is a record to choose (a derived list may hide some).
    virtual bool HasChoice() const { return Data().HasRecords(); }

    // The buttons' actions.
    void NewRecord();
    void ModifyRecord();
    // "F3 Rögzít" while editing (true when stored), "Töröl" while browsing.
    bool SaveOrDelete();
    void CancelOrPrint();
    void Choose();

    TMintaAlapadatData& Data() const { return *m_data; }
    bool HasDataModule() const { return m_data != nullptr; }
    bool SaveAttempted() const { return m_saved; }
    const QString& Parameter() const { return m_parameter; }
    // The window's name in exchange files: its class name without the leading T.
    QString ComponentName() const;

    QWidget* PanelLeft;
    QWidget* PanelFilter;
    QWidget* PanelCimke;
    QSplitter* cxSplitter;
    QWidget* PanelRight;
    QWidget* PanelButton;
    QToolButton* BtnUj;
    QPushButton* BtnModosit;
    QPushButton* BtnTorol;
    QToolButton* BtnNyomtat;
    QPushButton* Btnkivalaszt;
    QPushButton* BtnBezar;
    QLabel* eVERZIO;
    QMenu* PopupMenuPrint;
    QAction* mnuExportAll;
    QAction* mnuExportCsv;
    QAction* mnuExportXml;
    QAction* mnuImport;
    QAction* mnuValtozasKezelo;
    TRecordBinder Binder;

public slots:
    // The close box, Esc or "F8 Bezár": while a record is being edited, asks whether to store it.
    void reject() override;
    void done(int result) override;

protected:
    // The derived window's constructor hands over its data module and editors.
    void AttachDataModule(TMintaAlapadatData& data, QWidget* firstEditor, QWidget* keyEditor);
    bool FormKeyDown(int key, Qt::KeyboardModifiers modifiers) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The colour of the editing panels for the mode: browse, edit or insert.
    virtual void PaintMode(const QColor& panel, const QColor& list);
    void ShowVersionsOnClick();
    void ShowChanges();
    TFieldCaptions FieldCaptions() const;
    // Runs a button's action with the button row disabled; nothing while it is disabled already.
    void RunButtonAction(const std::function<void()>& action);

    QWidget* m_firstEditor = nullptr;
    QWidget* m_keyEditor = nullptr;

private:
    void BuildPanels();
    void BuildButtons();
    void FitButtonRow(QHBoxLayout* row);
    void ResetModeLook(bool browse);
    void CloseAfterQuestion();

    // Gone when the stores are forgotten (another book) while the window is still open.
    QPointer<TMintaAlapadatData> m_data;
    QString m_parameter;
    bool m_saved = false;
    bool m_handlingKey = false;
};

// The list of the records on the left, filtered and sorted as the user likes.
class TMintaAlapadatRacsView : public TMintaAlapadatView {
    Q_OBJECT
public:
    TMintaAlapadatRacsView(QWidget* parent, const QString& parameter);
    void EnterEditMode() override;
    void EnterInsertMode() override;
    void EnterBrowseMode() override;
    void RefreshView() override;
    void ExportGrid() override;
    bool HasChoice() const override;

    TDataGrid* RACS;

protected:
    void AttachGrid();
    void PaintMode(const QColor& panel, const QColor& list) override;
};

// A main master-data window: the always-shown editors in a header, the rest on pages, search and
// a new record as a copy of the current one.
class TMintaFoadatRacsView : public TMintaAlapadatRacsView {
    Q_OBJECT
public:
    TMintaFoadatRacsView(QWidget* parent, const QString& parameter);
    ~TMintaFoadatRacsView() override;
    void EnterEditMode() override;
    void EnterInsertMode() override;
    void EnterBrowseMode() override;
    void NewAsCopy() override;
    virtual void AfterRecordChanged();
    virtual void BeforeRecordChange() {}
    virtual void PageSelected(int page) {}
    virtual void SearchNext();
    void Search();
    static QString PlaceholderKey() { return QString(14, QLatin1Char('*')); }

    QWidget* HeaderPanel;
    QTabWidget* Lapok;
    QWidget* Lap1;
    QMenu* PopupMenuUj;
    QAction* mnuUjMasolat;
    QAction* KeressAltF1;

    QString SearchText;
    int SearchDirection = 0;
    int SearchOptions = 0;

protected:
    void AttachNotifications();
    bool FormKeyDown(int key, Qt::KeyboardModifiers modifiers) override;
    void PaintMode(const QColor& panel, const QColor& list) override;

private:
    void ShowPagesForMode(bool browse);
    int m_pagesInEdit = 1;
};

// Runs a master-data window for choosing: true with the chosen key and name; otherwise both are
// emptied. The choice is remembered as this window's recent one on this workstation.
bool RunChooseRecord(TMintaAlapadatView& window, const QString& windowClass, QString& key, QString& name, bool remember);

template <typename TView> bool ChooseRecord(QString& key, QString& name, bool remember = false, const QString& parameter = QString()) {
    TView window(DialogOwner(), parameter);
    return RunChooseRecord(window, QString::fromLatin1(TView::staticMetaObject.className()), key, name, remember);
}
