#include "statements/uFrmPenztarKimutatas.h"

#include "appcore/uToolMessage.h"
#include "cashdesk/uCashDesk.h"
#include "db/uDbHelper.h"
#include "db/uDmMain.h"
#include "db/uDmPelbanor.h"
#include "db/uToolDb.h"
#include "framework/uToolExport.h"
#include "platform/widgets/uDataGrid.h"
#include "platform/widgets/uPivot.h"
#include "statements/uFrmDateInt.h"
#include "statements/uStatementsHelp.h"
#include "toolkit/uToolClock.h"
#include "toolkit/uToolDate.h"
#include "ui/uToolWorking.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

struct TTab {
    const char* name;
    const char* caption;
    const char* rowField;
    const char* rowCaption;
    const char* columnField;
    const char* columnCaption;
};

const TTab kTabs[] = {
    {"Lap1", "Partnerek-Hónap", "PNEVE1", "Ügyfél neve", "HONAP", "Hónap"},
    {"Lap2", "Jogcímek-Hónap", "JOGCIM", "Jogcím", "HONAP", "Hónap"},
    {"Lap3", "Költséghely-Hónap", "KOLTSEGHELY", "Költséghely", "HONAP", "Hónap"},
    {"Lap4", "Partner-Jogcím", "PNEVE1", "Ügyfél neve", "JOGCIM", "Jogcím"},
    {"Lap5", "Partner-Költséghely", "PNEVE1", "Ügyfél neve", "KOLTSEGHELY", "Költséghely"},
    {"Lap7", "Jogcím-Költséghely", "JOGCIM", "Jogcím", "KOLTSEGHELY", "Költséghely"},
    {"Lap8", "Jogcím-irány", "JOGCIM", "Jogcím", "SIRANY", "Irány"},
    {"Lap9", "Költséghely-irány", "KOLTSEGHELY", "Költséghely", "SIRANY", "Irány"},
};

// "01.hó" … "12.hó": the month columns, made once rather than for every line.
const QStringList& MonthCaptions() {
    static const QStringList captions = [] {
        QStringList months;
        for (int month = 1; month <= 12; ++month) months << QStringLiteral("%1.hó").arg(month, 2, 10, QLatin1Char('0'));
        return months;
    }();
    return captions;
}

QWidget* HeaderRow(QWidget* parent, QHBoxLayout*& row) {
    auto* panel = new QWidget(parent);
    panel->setObjectName(QStringLiteral("HeaderPanel"));
    panel->setFixedHeight(29);
    row = new QHBoxLayout(panel);
    row->setContentsMargins(8, 2, 8, 2);
    return panel;
}

} // namespace

TFrmPenztarKimutatas::TFrmPenztarKimutatas(const QString& caption, const QStringList& tabs, QWidget* parent)
    : TMintaFrmDialog(parent) {
    setWindowTitle(caption);
    resize(892, 462);
    SetHelpTopic(kStatementsHelpTopic);
    BtnRogzit->hide();
    BtnMegsem->setText(QStringLiteral("Bezár"));
    DeclareLines();
    auto* body = new QVBoxLayout(BodyPanel);
    body->setContentsMargins(0, 0, 0, 0);
    QHBoxLayout* row = nullptr;
    HeaderPanel = HeaderRow(BodyPanel, row);
    body->addWidget(HeaderPanel);
    Lapok = new QTabWidget(BodyPanel);
    Lapok->setObjectName(QStringLiteral("Lapok"));
    body->addWidget(Lapok, 1);
    for (const TTab& tab : kTabs) {
        if (!tabs.contains(QString::fromLatin1(tab.name))) continue;
        auto* pivot = new TPivotGrid(TPivotDefinition{QString::fromLatin1(tab.rowField), QString::fromUtf8(tab.rowCaption),
                                                      QString::fromLatin1(tab.columnField), QString::fromUtf8(tab.columnCaption),
                                                      QStringLiteral("RBRUTTO"), QStringLiteral("Pénzmozgás"), {}},
                                     Lapok);
        pivot->setObjectName(QString::fromLatin1(tab.name));
        pivot->Grid()->SetCaption(QString::fromUtf8(tab.caption));
        Lapok->addTab(pivot, QString::fromUtf8(tab.caption));
        Pivots.push_back(pivot);
    }
    BtnFrissit = MakeButton(QStringLiteral("BtnFrissit"), QStringLiteral("Betölt"), HeaderPanel);
}

void TFrmPenztarKimutatas::DeclareLines() {
    AddItemLineFields(MM1);
    MM1.AddCalcField(QStringLiteral("HONAP"), TFieldKind::String, 10);
    MM1.AddCalcField(QStringLiteral("SIRANY"), TFieldKind::String, 4);
    MM1.OnCalcFields = [kelt = MM1.FindField(QStringLiteral("KELT")), irany = MM1.FindField(QStringLiteral("IRANY")),
                        honap = MM1.FindField(QStringLiteral("HONAP")),
                        sirany = MM1.FindField(QStringLiteral("SIRANY"))](TMemTable& line) {
        const QDate day = line.Value(kelt).toDate();
        line.SetValue(honap, day.isValid() ? MonthCaptions()[day.month() - 1] : QString());
        line.SetValue(sirany, line.Value(irany).toLongLong() == 1 ? QStringLiteral("KI") : QStringLiteral("BE"));
    };
}

void TFrmPenztarKimutatas::LoadLines(const QDate& first, const QDate& last) {
    ShowLoading();
    const auto release = qScopeGuard([] { HideBusy(); });
    dmMain->DatabaseModule().GetDbHelper().LoadIntoTable(Statement(CashDesk, first, last), MM1);
    BuildPivots();
}

void TFrmPenztarKimutatas::ClearLines() {
    MM1.Close();
    MM1.Open();
    BuildPivots();
}

QString TFrmPenztarKimutatas::Statement(const QString& cashDesk, const QDate& first, const QDate& last) {
    // The upper bound is the next day, exclusive: the last day counts at any time of day.
    return QStringLiteral("SELECT ") + ItemLineColumns() +
           QStringLiteral(" FROM  TBPENZTARFEJ INNER JOIN TBPENZTARTETEL ON (TBPENZTARFEJ.PFID=TBPENZTARTETEL.PFID AND TBPENZTARFEJ.DEV=") +
           Quote(cashDesk) + QStringLiteral("  AND TBPENZTARFEJ.KELT>=") + DateLiteral(first) +
           QStringLiteral(" AND TBPENZTARFEJ.KELT<") + DateLiteral(last.addDays(1)) + QLatin1Char(')');
}

void TFrmPenztarKimutatas::BuildPivots() {
    const TPivotSource source(MM1);
    for (TPivotGrid* pivot : Pivots) {
        // Every month of the year has its column on the month tabs, without rows made up for it.
        const bool months = pivot->Definition().columnField == QLatin1String("HONAP") && !MM1.IsEmpty();
        pivot->SetFixedColumns(months ? m_monthColumns : QStringList());
        pivot->Build(source);
    }
}

TPivotGrid* TFrmPenztarKimutatas::ShownPivot() const { return qobject_cast<TPivotGrid*>(Lapok->currentWidget()); }

bool TFrmPenztarKimutatas::FormKeyDown(int key, Qt::KeyboardModifiers modifiers) {
    if (TMintaFrmDialog::FormKeyDown(key, modifiers)) return true;
    if (key != Qt::Key_E || modifiers != Qt::ControlModifier || !ShownPivot()) return false;
    ExportGrid(*ShownPivot()->Grid());
    return true;
}

TFrmPenztarEveskimutatas::TFrmPenztarEveskimutatas(QWidget* parent)
    : TFrmPenztarKimutatas(QStringLiteral("Éves kimutatás - pénztár bizonylatok elemzése..."),
                           {"Lap1", "Lap2", "Lap3", "Lap4", "Lap5", "Lap7", "Lap8", "Lap9"}, parent) {
    auto* row = static_cast<QHBoxLayout*>(HeaderPanel->layout());
    eEV = new QSpinBox(HeaderPanel);
    eEV->setObjectName(QStringLiteral("eEV"));
    eEV->setRange(0, 9999);
    row->insertWidget(0, new QLabel(QStringLiteral("Év választása"), HeaderPanel));
    row->insertWidget(1, eEV);
    row->addStretch();
    m_monthColumns = MonthCaptions();
    OnClick(BtnFrissit, this, [this] { LoadYear(); });
}

void TFrmPenztarEveskimutatas::Prepare() {
    Lapok->setCurrentIndex(0);
    LoadLinesOfYear();
}

void TFrmPenztarEveskimutatas::LoadYear() {
    const int year = eEV->value();
    if (year <= 2000 || year >= 2500) {
        ClearLines(); // no figures of another year under the year typed
        return;
    }
    Year = year;
    LoadLinesOfYear();
}

void TFrmPenztarEveskimutatas::LoadLinesOfYear() {
    if (Year == 0) Year = YearOf(Today());
    eEV->setValue(Year);
    LoadLines(YearStart(Year), YearEnd(Year));
}

TFrmPenztarIdoszakiKimutatas::TFrmPenztarIdoszakiKimutatas(QWidget* parent)
    : TFrmPenztarKimutatas(QStringLiteral("Időszaki kimutatás - pénztár bizonylatok elemzése..."),
                           {"Lap4", "Lap5", "Lap7", "Lap8", "Lap9"}, parent) {
    auto* row = static_cast<QHBoxLayout*>(HeaderPanel->layout());
    ePenztar = new QLineEdit(HeaderPanel);
    ePenztar->setObjectName(QStringLiteral("ePenztar"));
    ePenztar->setReadOnly(true);
    ePenztar->setMinimumWidth(ePenztar->fontMetrics().horizontalAdvance(QStringLiteral("0000.00.00.-0000.00.00.")) + 16);
    ePenztarButton = new QToolButton(HeaderPanel);
    ePenztarButton->setObjectName(QStringLiteral("ePenztarButton"));
    ePenztarButton->setText(QStringLiteral("…"));
    ePenztarButton->setFocusPolicy(Qt::NoFocus);
    row->insertWidget(0, new QLabel(QStringLiteral("Időszak kiválasztása"), HeaderPanel));
    row->insertWidget(1, ePenztar);
    row->insertWidget(2, ePenztarButton);
    row->addStretch();
    connect(ePenztarButton, &QToolButton::clicked, this, [this] { RunGuarded([this] { ChooseInterval(); }); });
    OnClick(BtnFrissit, this, [this] { Prepare(); });
}

void TFrmPenztarIdoszakiKimutatas::Prepare() {
    if (!From.isValid()) From = MonthStart(Today());
    if (!To.isValid()) To = MonthEnd(Today());
    ePenztar->setText(FormatShortDate(From) + QStringLiteral("-") + FormatShortDate(To));
    LoadLines(From, To);
}

void TFrmPenztarIdoszakiKimutatas::ChooseInterval() {
    if (!PickDateInterval(From, To)) return;
    Prepare();
}

bool TFrmPenztarIdoszakiKimutatas::FormKeyDown(int key, Qt::KeyboardModifiers modifiers) {
    if (key == Qt::Key_F5 && (KeyTarget() == ePenztar)) {
        ChooseInterval();
        return true;
    }
    return TFrmPenztarKimutatas::FormKeyDown(key, modifiers);
}

void ShowAnnualStatement(const QString& cashDesk) {
    TFrmPenztarEveskimutatas window(DialogOwner());
    window.CashDesk = cashDesk;
    window.Prepare();
    window.exec();
}

void ShowPeriodStatement(const QString& cashDesk) {
    TFrmPenztarIdoszakiKimutatas window(DialogOwner());
    window.CashDesk = cashDesk;
    window.Prepare();
    window.exec();
}
