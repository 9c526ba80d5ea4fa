/*
 * Shows the currency pick list with today's rate of each currency, and adds new currencies. The
 * list comes from the cache under kListSql; LoadList then writes each row's rate for today into
 * the in-memory table and makes the default currency current. The new-currency dialog accepts a
 * code not yet in the table; AddCurrency stores it, appends it to the shown list and forgets the
 * cached list, so the next load reads it from the database. The rates button opens the rate window
 * and reloads the list afterwards.
 */
#include "masterdata_windows/uFrmDEV.h"

#include "appcore/uToolMessage.h"
#include "db/uDbHelper.h"
#include "db/uDmMain.h"
#include "db/uDmPelbanor.h"
#include "db/uToolDb.h"
#include "masterdata/uDeviza.h"
#include "masterdata_windows/uFrmDEVARF.h"
#include "platform/widgets/uDataGrid.h"
#include "toolkit/uToolClock.h"

#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>

// The cache key of the list: LoadList reads under it and AddCurrency forgets under it, so both
// must keep using this one text.
const QString TFrmDEV::kListSql = QStringLiteral("SELECT * FROM TBALAPDEV");

namespace {
QLineEdit* YellowEdit(const QString& name, int maxLength, QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setMaxLength(maxLength);
    edit->setStyleSheet(QStringLiteral("background-color: #F5F58D;"));
    return edit;
}
} // namespace

TFrmDEVUj::TFrmDEVUj(QWidget* parent) : TMintaValasztoUj(parent) {
    setWindowTitle(QStringLiteral("Új deviza"));
    SetHelpTopic(102);
    resize(304, 135);
    auto* codeLabel = new QLabel(QStringLiteral("Deviza (két egyforma deviza kód nem lehet)"), BasePanel);
    codeLabel->setGeometry(8, 8, 200, 32);
    codeLabel->setWordWrap(true);
    eMEGN = YellowEdit(QStringLiteral("eMEGN"), 40, BasePanel);
    eMEGN->setGeometry(104, 45, 192, 22);
    auto* nameLabel = new QLabel(QStringLiteral("Megnevezés"), BasePanel);
    nameLabel->move(8, 48);
    // Three characters at most, the size of DEV in the list's table.
    eDEV = YellowEdit(QStringLiteral("eDEV"), 3, BasePanel);
    eDEV->setGeometry(216, 9, 81, 22);
    // The name field comes before the code in tab order and takes the first focus.
    setTabOrder(eMEGN, eDEV);
    eMEGN->setFocus();
}

bool TFrmDEVUj::Validate() {
    if (eDEV->text().trimmed().isEmpty()) {
        ShowError(QStringLiteral("Devizát meg kell adnia!"), this);
        return false;
    }
    // Any stored row with this code refuses it.
    const qint64 existing = dmMain->DatabaseModule().GetDbHelper().ScalarInteger(
        QStringLiteral("SELECT Count(*) FROM TBALAPDEV WHERE DEV=") + Quote(eDEV->text()));
    if (existing > 0) {
        ShowError(QStringLiteral("Két egyforma értéket nem adhat meg!"), this);
        return false;
    }
    return true;
}

TFrmDEV::TFrmDEV(QWidget* parent) : TMintaValaszto(parent) {
    setWindowTitle(QStringLiteral("DEVIZA választása..."));
    SetHelpTopic(102);
    resize(334, 235);
    MM.AddField(QStringLiteral("DEV"), TFieldKind::String, 3);
    MM.AddField(QStringLiteral("DEVMEGN"), TFieldKind::String, 40);
    // LoadList fills ARF with each currency's rate for today.
    MM.AddField(QStringLiteral("ARF"), TFieldKind::Float);
    RACS->AddColumn(QStringLiteral("DEV"), QStringLiteral("DEVIZA"), 50);
    RACS->AddColumn(QStringLiteral("DEVMEGN"), QStringLiteral("Megnevezés"), 149);
    RACS->AddColumn(QStringLiteral("ARF"), QStringLiteral("Akt.árfolyam"), 92).format = QStringLiteral(",0.0000");
    RACS->ApplyColumns();
    BtnArf = new QPushButton(QStringLiteral("Árfolyam..."), BtnUj->parentWidget());
    BtnArf->setObjectName(QStringLiteral("BtnArf"));
    BtnArf->setFocusPolicy(Qt::ClickFocus);
    // The rates button goes first in the layout that holds the new-item button.
    static_cast<QBoxLayout*>(BtnUj->parentWidget()->layout())->insertWidget(0, BtnArf);
    OnClick(BtnArf, this, [this] {
        // Only with a current row, whose code ShowRatesAndReload reads.
        if (MM.Active() && !MM.IsEmpty()) ShowRatesAndReload();
    });
    SetNewItemAction([this] { NewCurrency(); });
}

void TFrmDEV::LoadList(const QString&) {
    LoadFromCache(kListSql);
    if (!MM.Active()) return;
    // Controls are held off so the grid does not follow each row edited in the loop.
    MM.DisableControls();
    for (MM.First(); !MM.Eof(); MM.Next()) {
        MM.Edit();
        MM.SetValue(QStringLiteral("ARF"), RateAt(dmMain->DatabaseModule(), MM.Value(QStringLiteral("DEV")).toString(), Today()));
        MM.Post();
    }
    MM.EnableControls();
    // The default currency becomes current; when the list lacks it, the first row does.
    if (!MM.Locate(QStringLiteral("DEV"), DefaultCurrency(dmMain->DatabaseModule()), true)) MM.First();
}

// The rates may have changed in that window: the list shows today's rates again, on the same currency.
void TFrmDEV::ShowRatesAndReload() {
    const QString code = MM.Value(QStringLiteral("DEV")).toString();
    ShowExchangeRates();
    // The list is loaded again so the rates saved in the window show, then the code remembered
    // above is found again.
    Load(ParameterText);
    MM.Locate(QStringLiteral("DEV"), code);
}

void TFrmDEV::NewCurrency() {
    TFrmDEVUj dialog(this);
    const bool stored = dialog.exec() == QDialog::Accepted;
    // The grid gets the focus back when this returns, also when the store throws.
    const auto focusGrid = qScopeGuard([this] { RACS->setFocus(); });
    if (stored) AddCurrency(dialog.eDEV->text(), dialog.eMEGN->text());
}

void TFrmDEV::AddCurrency(const QString& code, const QString& name) {
    // Stored first: a refused insert leaves the list as the database has it.
    DataModule().GetDbHelper().ExecOrFail(
        {QStringLiteral("INSERT INTO TBALAPDEV(DEV,DEVMEGN) VALUES(") + Quote(code) + QLatin1Char(',') + Quote(name) + QLatin1Char(')')});
    // The list may not be open yet, and Append needs it open.
    EnsureOpen(&MM);
    MM.Append();
    MM.SetValue(QStringLiteral("DEV"), code);
    MM.SetValue(QStringLiteral("DEVMEGN"), name);
    MM.Post();
    // The cached list lacks the new row, so the next LoadList reads from the database.
    ForgetCachedList(kListSql);
}
