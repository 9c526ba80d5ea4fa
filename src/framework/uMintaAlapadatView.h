#pragma once
// The master-data window: the list of the records on the left, filtered and sorted as the user likes;
// on the right the always-shown editors in a header, the rest on pages, and a button row that
// switches between browsing, changing a record and entering a new one. The store runs every rule;
// the window drives it and shows its state. A table's window puts its editors into the header and the
// pages and its columns into the list, then hands over its store.
#include "framework/uFrmVerzioMegjelenito.h"
#include "framework/uMintaFrmCommon.h"
#include "masterdata/uMintaAlapadatData.h"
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
    explicit TMintaAlapadatView(QWidget* parent);
    ~TMintaAlapadatView() override;

    // Shows the records with the one of the key current, or the one chosen last on this workstation.
    void OpenAt(const QString& key);
    // Binds every editor named "e" and a field of the store to that field.
    void BindEditors();
    // Reads the records again, so a record another workstation changed can be saved again.
    void RefreshView();

    // The buttons' actions.
    void NewRecord();
    void ModifyRecord();
    // "F3 Rögzít" while editing (true when stored), "Töröl" while browsing.
    bool SaveOrDelete();
    // "F4 Mégsem" while editing; while browsing the button only opens its menu.
    void CancelEdit();
    void Choose();
    // A new record holding the current one's values, stored first when it was being edited.
    void NewAsCopy();
    void Search();

    TMintaAlapadatData& Data() const { return *m_data; }

    QWidget* PanelLeft;
    QWidget* PanelFilter;
    QWidget* PanelCimke;
    TDataGrid* RACS;
    QSplitter* cxSplitter;
    QWidget* PanelRight;
    QWidget* HeaderPanel;
    QTabWidget* Lapok;
    QWidget* Lap1;
    QWidget* PanelButton;
    QToolButton* BtnUj;
    QPushButton* BtnModosit;
    QPushButton* BtnTorol;
    QToolButton* BtnNyomtat;
    QPushButton* Btnkivalaszt;
    QPushButton* BtnBezar;
    QLabel* eVERZIO;
    QMenu* PopupMenuUj;
    QAction* mnuUjMasolat;
    QMenu* PopupMenuPrint;
    QAction* mnuExportAll;
    QAction* mnuExportCsv;
    QAction* mnuExportXml;
    QAction* mnuImport;
    QAction* mnuValtozasKezelo;
    QAction* KeressAltF1;
    TRecordBinder Binder;

public slots:
    // The close box, Esc or "F8 Bezár": while a record is being edited, asks whether to store it.
    void reject() override;
    void done(int result) override;

protected:
    // The table's window hands over its store once its editors and list columns are in place.
    void AttachDataModule(TMintaAlapadatData& data, QWidget* firstEditor, QWidget* keyEditor);
    bool FormKeyDown(int key, Qt::KeyboardModifiers modifiers) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildPanels();
    void BuildGrid();
    void BuildPages();
    void BuildButtons();
    void BuildMenus();
    void FitButtonRow(QHBoxLayout* row);

    void EnterBrowseMode();
    void EnterEditMode();
    void EnterInsertMode();
    void ResetModeLook(bool browse);
    // The colour of the editing panels and of the list for the mode: browse, edit or insert.
    void PaintMode(const QColor& panel, const QColor& list);
    // While editing only the first page shows.
    void ShowPagesForMode(bool browse);
    void EnableButtons(bool enabled);
    // Runs a button's action with the button row disabled; nothing while it is disabled already.
    void RunButtonAction(const std::function<void()>& action);
    bool HasChoice() const;
    void CloseAfterQuestion();

    void ImportFromFile();
    void ExportCsv();
    void ExportXml();
    // The window's name in exchange files: its class name without the leading T.
    QString ComponentName() const;
    void ShowVersionsOnClick();
    void ShowChanges();
    TFieldCaptions FieldCaptions() const;
    bool HandleKey(int key, Qt::KeyboardModifiers modifiers);

    // Gone when the stores are forgotten (another book) while the window is still open.
    QPointer<TMintaAlapadatData> m_data;
    QWidget* m_firstEditor = nullptr;
    QWidget* m_keyEditor = nullptr;
    bool m_saved = false;
    bool m_handlingKey = false;
    QString m_searchText;
    int m_searchDirection = 0;
    int m_searchOptions = 0;
};

// Runs a master-data window for choosing: true with the chosen key and name; otherwise both are
// emptied. The choice is remembered as this window's recent one on this workstation.
bool RunChooseRecord(TMintaAlapadatView& window, const QString& windowClass, QString& key, QString& name);

template <typename TView> bool ChooseRecord(QString& key, QString& name, const QString& parameter = QString()) {
    TView window(DialogOwner(), parameter);
    return RunChooseRecord(window, QString::fromLatin1(TView::staticMetaObject.className()), key, name);
}
