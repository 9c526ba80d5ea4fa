/*
 * Shows a dialog for choosing a from/to date pair. It has two date fields with a disabled box
 * showing the inclusive day count, two rows of preset buttons (periods that contain today, and the
 * periods just before them), and a grid of checkable toggles for a month, quarter or half of the
 * current year. Every preset and toggle ends in SetInterval, which writes both fields and
 * refreshes the count. Prepare loads KeyValue and SecondValue into the fields, Store writes them
 * back only when they are in order, and PickDateInterval runs the dialog through
 * ExecuteWithValues.
 */
#include "statements/uFrmDateInt.h"

#include "appcore/uToolMessage.h"

#include "statements/uStatementsHelp.h"
#include "toolkit/uToolClock.h"
#include "toolkit/uToolDate.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

TFrmDateInt::TFrmDateInt(QWidget* parent) : TMintaFrmDialog(parent) {
    setWindowTitle(QStringLiteral("Dátum intervallum megadása..."));
    SetHelpTopic(kStatementsHelpTopic);
    resize(415, 237); // grows to what the buttons' captions need in this system's font
    auto* body = new QVBoxLayout(BodyPanel);
    body->setContentsMargins(13, 12, 13, 6);
    auto* dates = new QHBoxLayout;
    cxLabel1 = new QLabel(QStringLiteral("Dátum (-tól -ig)"), BodyPanel);
    cxLabel1->setObjectName(QStringLiteral("cxLabel1"));
    eDTOL = MakeDateField(QStringLiteral("eDTOL"), BodyPanel);
    Enap = new QLineEdit(BodyPanel);
    Enap->setObjectName(QStringLiteral("Enap"));
    // The field is disabled, so the day count can only be set by ShowDayCount, never typed.
    Enap->setEnabled(false);
    Enap->setFixedWidth(57);
    Enap->setAlignment(Qt::AlignRight);
    eDIG = MakeDateField(QStringLiteral("eDIG"), BodyPanel);
    for (QWidget* widget : std::initializer_list<QWidget*>{cxLabel1, eDTOL, Enap, eDIG}) dates->addWidget(widget);
    body->addLayout(dates);

    // Today is read once, when the dialog is built, and captured by value. A preset clicked after
    // midnight still counts from the build day.
    const QDate t = Today();
    auto* current = new QWidget(BodyPanel);
    new QHBoxLayout(current);
    current->layout()->setContentsMargins(0, 0, 0, 0);
    AddPreset(current, 1, QStringLiteral("Mai nap"), [this, t] { SetInterval(t, t); });
    AddPreset(current, 2, QStringLiteral("Akt.hét"), [this, t] { SetInterval(WeekStart(t), WeekStart(t).addDays(6)); });
    AddPreset(current, 3, QStringLiteral("Akt.hónap"), [this, t] { SetInterval(MonthStart(t), MonthEnd(t)); });
    AddPreset(current, 4, QStringLiteral("Akt.félév"), [this, t] { SetInterval(HalfYearStart(t), HalfYearEnd(t)); });
    AddPreset(current, 5, QStringLiteral("Aktuális év"), [this, t] { SetInterval(YearStartOf(t), YearEndOf(t)); });
    body->addWidget(current);
    // The presets that look back set the to-date first and take the from-date from it.
    auto* previous = new QWidget(BodyPanel);
    new QHBoxLayout(previous);
    previous->layout()->setContentsMargins(0, 0, 0, 0);
    // The caller passes the last day of the earlier period, and start gives its first day from
    // that. For example, the day before WeekStart(t) lies in the previous week, so WeekStart of
    // that day opens it.
    const auto back = [this](const QDate& to, QDate (*start)(const QDate&)) { SetInterval(start(to), to); };
    AddPreset(previous, 10, QStringLiteral("Előző év"), [=] { back(YearStartOf(t).addDays(-1), &YearStartOf); });
    AddPreset(previous, 9, QStringLiteral("Előző.félév"), [=] { back(HalfYearStart(t).addDays(-1), &HalfYearStart); });
    AddPreset(previous, 8, QStringLiteral("Előző.hónap"), [=] { back(MonthStart(t).addDays(-1), &MonthStart); });
    AddPreset(previous, 7, QStringLiteral("Előző hét"), [=] {
        // The lambda captures nothing, so it converts to the plain QDate(*)(const QDate&) pointer
        // that back expects.
        back(WeekStart(t).addDays(-1), [](const QDate& date) { return WeekStart(date); });
    });
    AddPreset(previous, 6, QStringLiteral("Tegnap"), [this, t] { SetInterval(t.addDays(-1), t.addDays(-1)); });
    body->addWidget(previous);
    BuildToggles();
    body->addWidget(Panel1);
    // The rows add presets 1–5 and then 10 down to 6, so the list is reordered by the number after
    // the 8-character "cxButton" prefix. For example, "cxButton10".mid(8) gives 10, so the list
    // ends in the order 1…10.
    std::sort(PresetButtons.begin(), PresetButtons.end(), [](QPushButton* a, QPushButton* b) {
        return a->objectName().mid(8).toInt() < b->objectName().mid(8).toInt();
    });
    // Either date changing gives a fresh day count; the toggle buttons stay as they are.
    connect(eDTOL, &QDateEdit::dateChanged, this, [this] { ShowDayCount(); });
    connect(eDIG, &QDateEdit::dateChanged, this, [this] { ShowDayCount(); });
    OnClick(BtnRogzit, this, [this] { Store(); });
}

void TFrmDateInt::BuildToggles() {
    Panel1 = new QWidget(BodyPanel);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    auto* grid = new QGridLayout(Panel1);
    grid->setContentsMargins(0, 4, 0, 0);
    grid->setSpacing(1);
    // Like t above, the year is fixed at construction, and every toggle builds its dates from it.
    const int year = YearOf(Today());
    auto* months = new QWidget(Panel1);
    new QHBoxLayout(months);
    months->layout()->setContentsMargins(0, 0, 0, 0);
    months->layout()->setSpacing(1);
    // Toggle numbers run 1–12 for months, 13–16 for quarters and 17–18 for halves, and these
    // numbers are what their object names carry.
    for (int month = 1; month <= 12; ++month)
        AddToggle(months, month, QString::number(month), [this, month, year] {
            // Day 1 of the chosen month is always valid, and MonthEnd derives the month's last day
            // from it.
            const QDate from(year, month, 1);
            SetInterval(from, MonthEnd(from));
        });
    grid->addWidget(months, 0, 0);
    auto* quarters = new QWidget(Panel1);
    new QHBoxLayout(quarters);
    quarters->layout()->setContentsMargins(0, 0, 0, 0);
    quarters->layout()->setSpacing(1);
    const QStringList quarterCaptions{QStringLiteral("1. negyedév"), QStringLiteral("2.negyedév"), QStringLiteral("3.negyedév"),
                                      QStringLiteral("4.negyedév")};
    for (int quarter = 1; quarter <= 4; ++quarter)
        AddToggle(quarters, 12 + quarter, quarterCaptions[quarter - 1],
                  [this, quarter, year] { SetInterval(QuarterStart(year, quarter), QuarterEnd(year, quarter)); });
    grid->addWidget(quarters, 1, 0);
    auto* halves = new QWidget(Panel1);
    new QHBoxLayout(halves);
    halves->layout()->setContentsMargins(0, 0, 0, 0);
    halves->layout()->setSpacing(1);
    // A half-year is built as two quarters: the start of the first quarter through the end of the
    // second.
    AddToggle(halves, 17, QStringLiteral("1. félév"), [this, year] { SetInterval(QuarterStart(year, 1), QuarterEnd(year, 2)); });
    AddToggle(halves, 18, QStringLiteral("2. félév"), [this, year] { SetInterval(QuarterStart(year, 3), QuarterEnd(year, 4)); });
    grid->addWidget(halves, 2, 0);
}

// A preset first releases every toggle, because its dates no longer match any of them, and then
// applies its interval.
QPushButton* TFrmDateInt::AddPreset(QWidget* row, int number, const QString& caption, std::function<void()> dates) {
    QPushButton* button = MakeButton(QStringLiteral("cxButton%1").arg(number), caption, row);
    PresetButtons.push_back(button);
    OnClick(button, this, [this, dates = std::move(dates)] {
        ReleaseToggles();
        dates();
    });
    return button;
}

QToolButton* TFrmDateInt::AddToggle(QWidget* row, int number, const QString& caption, std::function<void()> dates) {
    auto* button = new QToolButton(row);
    button->setObjectName(QStringLiteral("SpeedButton%1").arg(number));
    button->setText(caption);
    button->setCheckable(true);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    row->layout()->addWidget(button);
    SpeedButtons.push_back(button);
    // One group: at most one down; clicking the one that is down releases it, and its dates still apply.
    connect(button, &QToolButton::clicked, this, [this, button, dates = std::move(dates)] {
        ReleaseToggles(button);
        dates();
    });
    return button;
}

// With the default nullptr, no button matches, so every toggle is released.
void TFrmDateInt::ReleaseToggles(QToolButton* except) {
    for (QToolButton* button : SpeedButtons)
        if (button != except) button->setChecked(false);
}

void TFrmDateInt::Prepare() {
    ReleaseToggles();
    eDTOL->setDate(KeyValue.toDate());
    eDIG->setDate(SecondValue.toDate());
    // Called explicitly because setDate emits dateChanged only when the date actually changes, so
    // an unchanged pair would otherwise keep a stale count.
    ShowDayCount();
}

void TFrmDateInt::SetInterval(const QDate& from, const QDate& to) {
    // Each setDate that changes a field already triggers ShowDayCount through dateChanged. The
    // final call covers the case where neither field changed.
    eDIG->setDate(to);
    eDTOL->setDate(from);
    ShowDayCount();
}

// The count includes both ends. For example, 1 Jan to 31 Jan gives 30 + 1 = 31, and a single day
// gives 1. A reversed pair such as 5 Jan to 3 Jan shows −2 + 1 = −1.
void TFrmDateInt::ShowDayCount() { Enap->setText(QString::number(From().daysTo(To()) + 1)); }

QDate TFrmDateInt::From() const { return eDTOL->date(); }
QDate TFrmDateInt::To() const { return eDIG->date(); }

void TFrmDateInt::Store() {
    // Equal dates pass this check. A reversed pair shows both dates in the message, puts focus on
    // the from-date and leaves the dialog open without storing anything.
    if (From() > To()) {
        ShowError(QStringLiteral("Az időszak kezdete (%1) későbbi, mint a vége (%2)!").arg(FormatShortDate(From()), FormatShortDate(To())), this);
        eDTOL->setFocus();
        return;
    }
    KeyValue = From();
    SecondValue = To();
    accept();
}

bool TFrmDateInt::FormKeyDown(int key, Qt::KeyboardModifiers modifiers) {
    // The base class handles keys first. Only keys it leaves unhandled reach the Up/Down stepping
    // below.
    if (TMintaFrmDialog::FormKeyDown(key, modifiers)) return true;
    if (key != Qt::Key_Up && key != Qt::Key_Down) return false;
    for (QDateEdit* field : {eDTOL, eDIG}) {
        // The key target may be the date field itself or a child widget inside it, such as its
        // line edit, so both cases count.
        if (KeyTarget() != field && !field->isAncestorOf(KeyTarget())) continue;
        // Up moves the focused field one day later and Down one day earlier. That change goes
        // through dateChanged, so the day count follows.
        field->setDate(field->date().addDays(key == Qt::Key_Up ? 1 : -1));
        return true;
    }
    return false;
}

bool PickDateInterval(QDate& from, QDate& to) {
    // The caller's dates go in as the initial values. from and to are overwritten only when the
    // dialog reports confirmation, and on cancel they are left untouched.
    QVariant first = from, second = to;
    if (!ExecuteWithValues<TFrmDateInt>(first, second)) return false;
    from = first.toDate();
    to = second.toDate();
    return true;
}
