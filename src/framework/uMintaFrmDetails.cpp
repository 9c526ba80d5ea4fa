/*
 * Implements the read-only list window: a grid over the memory table MM, above a bar with an
 * optional choose button and a close button. LoadSql fills MM from a query. Through FormKeyDown,
 * F7, F8, Ctrl+E, Ctrl+F, Alt+F and Ctrl+C lead to choosing, closing, export, cache clearing,
 * search and clipboard copy.
 */
#include "framework/uMintaFrmDetails.h"

#include "db/uDbHelper.h"
#include "db/uDmMain.h"
#include "db/uDmPelbanor.h"
#include "framework/uFrmKereses.h"
#include "framework/uToolExport.h"
#include "platform/widgets/uDataGrid.h"
#include "ui/uToolWorking.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScopeGuard>

void HideBusyAfterDetails() { HideBusy(); }

TMintaFrmDetails::TMintaFrmDetails(QWidget* parent) : TMintaFrmCommon(parent) {
    SetHelpTopic(107);
    setSizeGripEnabled(true);
    QWidget* bar = BuildGridWindow(this, MM, RACS, 41);
    static_cast<QHBoxLayout*>(bar->layout())->addStretch();
    Btnkivalaszt = MakeButton(QStringLiteral("Btnkivalaszt"), QStringLiteral("F7 Kiválaszt"), bar, QColor(64, 128, 128));
    BtnBezar = MakeButton(QStringLiteral("BtnBezar"), QStringLiteral("F8 Bezár"), bar);
    Btnkivalaszt->hide();
    connect(BtnBezar, &QPushButton::clicked, this, &QDialog::reject);
    OnClick(Btnkivalaszt, this, [this] {
        if (m_selectAction) m_selectAction();
    });
    RACS->setFocus();
}

void TMintaFrmDetails::SetSelectAction(std::function<void()> action) {
    m_selectAction = std::move(action);
    Btnkivalaszt->setVisible(bool(m_selectAction));
}

void TMintaFrmDetails::LoadSql(const QString& sql) {
    MM.DisableControls();
    // The guard re-enables the table's controls on every way out, also when the load throws.
    const auto enable = qScopeGuard([this] { MM.EnableControls(); });
    MM.Close();
    dmMain->DatabaseModule().GetDbHelper().LoadIntoTable(sql, MM);
}

void TMintaFrmDetails::ExportList() { ExportGrid(*RACS); }

void TMintaFrmDetails::SearchNext() { SearchGrid(*RACS, MM, SearchField, SearchOptions, SearchDirection, SearchText); }

QString TMintaFrmDetails::RowsAsText() const { return GridAsText(*RACS); }

bool TMintaFrmDetails::FormKeyDown(int key, Qt::KeyboardModifiers modifiers) {
    if (TMintaFrmCommon::FormKeyDown(key, modifiers)) return true;
    const bool ctrlAlone = modifiers == Qt::ControlModifier;
    switch (key) {
    case Qt::Key_F8:
        BtnBezar->click();
        return true;
    case Qt::Key_F7:
        // While no choose action is set, the button stays hidden, so F7 is not consumed and passes
        // on.
        if (!Btnkivalaszt->isVisibleTo(this)) return false;
        Btnkivalaszt->click();
        return true;
    case Qt::Key_E:
        if (!ctrlAlone) return false;
        ExportList();
        return true;
    case Qt::Key_F:
        if (ctrlAlone) {
            // Ctrl+F empties the caches and is consumed even when dmMain is missing; the list
            // shown is not reloaded here.
            if (dmMain) dmMain->ClearAllCaches();
            return true;
        }
        // Search is not offered while MM is being edited; Alt+F is then passed on to the controls.
        if (modifiers == Qt::AltModifier && !MM.InEditState()) {
            if (AskSearch(SearchText, SearchDirection, SearchOptions)) SearchNext();
            return true;
        }
        return false;
    case Qt::Key_C:
        if (!ctrlAlone) return false;
        QApplication::clipboard()->setText(RowsAsText());
        return true;
    default:
        return false;
    }
}
