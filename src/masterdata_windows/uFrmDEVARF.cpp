/*
 * Shows and records exchange rates. LoadRates, which must run before the window is shown, turns
 * the rate rows (one per currency and date) into a table with one row per date, newest first, and
 * one column per currency other than the home currency, and fills the currency choice with the
 * same codes. Record checks the date, currency and rate, replaces that day's rate of that currency
 * in the database and puts it into the shown table without reloading. ShowExchangeRates builds the
 * window, loads it and runs it modally.
 */
#include "masterdata_windows/uFrmDEVARF.h"

#include "appcore/uToolMessage.h"
#include "db/uDbHelper.h"
#include "db/uDmMain.h"
#include "db/uDmPelbanor.h"
#include "db/uToolDb.h"
#include "masterdata/uDeviza.h"
#include "platform/widgets/uDataGrid.h"
#include "toolkit/uToolClock.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QVBoxLayout>

namespace {
} // namespace

// The lowest date the date field allows; with the blank special text it shows as empty, and Record
// takes it for no date given.
QDate TFrmDEVARF::NoDate() { return QDate(1900, 1, 1); }

TFrmDEVARF::TFrmDEVARF(QWidget* parent) : TMintaFrmCommon(parent) {
    setWindowTitle(QStringLiteral("Deviza árfolyamok.."));
    SetHelpTopic(103);
    // The given size is the least: the controls take what this system's font needs.
    setMinimumSize(533, 451);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setMinimumHeight(54);
    Panel1->setAutoFillBackground(true);
    QPalette colours = Panel1->palette();
    // The field panel takes the tooltip background colour of the current palette.
    colours.setColor(QPalette::Window, colours.color(QPalette::ToolTipBase));
    Panel1->setPalette(colours);
    auto* fields = new QGridLayout(Panel1);
    fields->setContentsMargins(8, 6, 8, 6);
    eDatum = MakeDateField(QStringLiteral("eDatum"), Panel1);
    eDatum->setMinimumDate(NoDate());
    eDatum->setSpecialValueText(QStringLiteral(" "));
    eDEV = new QComboBox(Panel1);
    eDEV->setObjectName(QStringLiteral("eDEV"));
    eDEV->setMinimumWidth(65);
    eARF = new QDoubleSpinBox(Panel1);
    eARF->setObjectName(QStringLiteral("eARF"));
    eARF->setDecimals(4);
    // The spin box takes zero and negatives; Record refuses any rate not above zero.
    eARF->setRange(-1e12, 1e12);
    eARF->setGroupSeparatorShown(true);
    eARF->setMinimumWidth(89);
    BtnRogzit = MakeButton(QStringLiteral("BtnRogzit"), QStringLiteral("Rögzít"), Panel1, QColor(64, 128, 128));
    BtnRogzit->setDefault(true);
    fields->addWidget(new QLabel(QStringLiteral("Dátum"), Panel1), 0, 0);
    fields->addWidget(eDatum, 0, 1);
    fields->addWidget(new QLabel(QStringLiteral("Deviza"), Panel1), 0, 2);
    fields->addWidget(eDEV, 0, 3);
    fields->addWidget(new QLabel(QStringLiteral("Áfolyam"), Panel1), 0, 4);
    fields->addWidget(eARF, 0, 5);
    fields->addWidget(BtnRogzit, 0, 6);
    fields->addWidget(new QLabel(QStringLiteral("Válassza ki a napot, devizát, majd adja meg az árfolyamot..."), Panel1), 1, 0, 1, 7);
    layout->addWidget(Panel1);
    RACS = new TDataGrid(this);
    RACS->setObjectName(QStringLiteral("RACS"));
    // The grid shows Rates, whose fields and columns LoadRates builds.
    RACS->SetTable(&Rates);
    auto* middle = new QHBoxLayout();
    middle->setContentsMargins(8, 10, 8, 8);
    middle->addWidget(RACS);
    layout->addLayout(middle, 1);
    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("PanelButton"));
    bar->setFixedHeight(42);
    bar->setStyleSheet(QStringLiteral("#PanelButton { background-color: #CFCFCF; }"));
    auto* barLayout = new QHBoxLayout(bar);
    barLayout->addStretch();
    BtnMegsem = MakeButton(QStringLiteral("BtnMegsem"), QStringLiteral("Bezár"), bar);
    layout->addWidget(bar);
    // Close rejects the dialog, which ends the exec in ShowExchangeRates.
    connect(BtnMegsem, &QPushButton::clicked, this, &QDialog::reject);
    OnClick(BtnRogzit, this, [this] { Record(); });
    eDatum->setFocus();
}

void TFrmDEVARF::LoadRates() {
    eDatum->setDate(Today());
    QStringList codes = CurrencyCodes(dmMain->DatabaseModule());
    // The home currency gets no column; its rows in the rate table are skipped below, as FindField
    // finds no field for them.
    codes.removeAll(kHomeCurrency);
    eDEV->clear();
    eDEV->addItems(codes);
    // No currency is chosen at first; Record refuses until one is.
    eDEV->setCurrentIndex(-1);
    Rates.DisableControls();
    const auto enable = qScopeGuard([this] { Rates.EnableControls(); });
    // Rates is closed and its fields cleared so the columns follow the current currency list:
    // field 0 is KELT, then one per code in the order of the choice.
    Rates.Close();
    Rates.ClearFields();
    Rates.AddField(QStringLiteral("KELT"), TFieldKind::DateTime);
    for (const QString& code : codes) Rates.AddField(code, TFieldKind::Float);
    TMemTable raw;
    // Sorted by date, newest first, so each date's rows come together and one Rates row per date
    // is enough.
    dmMain->DatabaseModule().GetDbHelper().LoadIntoTable(QStringLiteral("SELECT * FROM TBALAPDEVARF ORDER BY KELT DESC"), raw);
    Rates.Open();
    QVariant lastDate;
    for (raw.First(); raw.Active() && !raw.Eof(); raw.Next()) {
        const QVariant date = raw.Value(QStringLiteral("KELT"));
        // A new date starts a new row; lastDate starts invalid, so the first raw row always does.
        // Rows for day 2 EUR, day 2 USD, day 1 EUR give two Rates rows: day 2 with EUR and USD,
        // day 1 with EUR.
        if (date != lastDate) {
            Rates.Append();
            Rates.SetValue(QStringLiteral("KELT"), date);
            lastDate = date;
        }
        const int field = Rates.FindField(raw.Value(QStringLiteral("DEV")).toString());
        // Index 0 is KELT and -1 an unknown code, so only currency columns are set; a currency
        // missing from the choice is left out.
        if (field > 0) Rates.SetValue(field, raw.Value(QStringLiteral("ARF")));
    }
    // The last appended row is still in edit after the loop.
    if (Rates.InEditState()) Rates.Post();
    RACS->AddColumn(QStringLiteral("KELT"), QStringLiteral("KELT"), 90).format = QStringLiteral("yyyy.mm.dd.");
    for (const QString& code : codes) RACS->AddColumn(code, code, 90).format = QStringLiteral(",0.0000");
    RACS->ApplyColumns();
    // The newest date becomes current.
    Rates.First();
}

void TFrmDEVARF::Record() {
    BtnRogzit->setFocus();
    const double rate = eARF->value();
    const QDate date = eDatum->date();
    // An invalid date or the blank minimum means no date was given.
    if (!date.isValid() || date == NoDate()) {
        ShowError(QStringLiteral("Értéknapot meg kell adnia!"), this);
        eDatum->setFocus();
        return;
    }
    const QString code = eDEV->currentText();
    // No chosen item or an empty code is refused.
    if (eDEV->currentIndex() < 0 || code.isEmpty()) {
        ShowError(QStringLiteral("Devizát meg kell adnia!"), this);
        eDEV->setFocus();
        return;
    }
    // Zero and negative rates are refused.
    if (!(rate > 0)) {
        ShowError(QStringLiteral("Árfolyam>0!"), this);
        eARF->setFocus();
        return;
    }
    // One transaction: the old rate goes only when the new one is stored.
    dmMain->DatabaseModule().GetDbHelper().ExecOrFail(
        {QStringLiteral("DELETE FROM TBALAPDEVARF WHERE DEV=") + Quote(code) + QStringLiteral(" AND KELT=:DKELT"),
         QStringLiteral("INSERT INTO TBALAPDEVARF(DEV,KELT,ARF) VALUES(") + Quote(code) + QStringLiteral(",:DKELT,:FARF)")},
        {{QStringLiteral("DKELT"), date}, {QStringLiteral("FARF"), rate}});
    // Reached only when the statements went through; the shown table follows without a reload.
    ShowInTable(date, code, rate);
    // The date stays, so further rates of the same day need only a currency and a rate.
    eDEV->setCurrentIndex(-1);
    eARF->setValue(0);
    eDatum->setFocus();
}

// KELT is a date-time field, so the day is given at midnight; the day's row is edited when found,
// else a row is appended at the end, out of date order until the next LoadRates.
void TFrmDEVARF::ShowInTable(const QDate& date, const QString& code, double rate) {
    const QDateTime day(date, QTime(0, 0));
    if (Rates.Locate(QStringLiteral("KELT"), day)) {
        Rates.Edit();
    } else {
        Rates.Append();
        Rates.SetValue(QStringLiteral("KELT"), day);
    }
    Rates.SetValue(code, rate);
    Rates.Post();
}

// LoadRates fills the window before exec shows it; the window lives only for this call.
void ShowExchangeRates() {
    TFrmDEVARF window(DialogOwner());
    window.LoadRates();
    window.exec();
}
