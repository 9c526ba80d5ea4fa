/*
 * Provides the search dialog and the grid search it drives. AskSearch loads the dialog with the
 * caller's text, direction and option bits. On acceptance it writes them back and remembers the
 * text, both as the last search and in a process-wide history that later dialogs list. SearchGrid
 * then walks the grid's displayed rows from a start that depends on the direction, moving the
 * focus row by row. It tests each row through RowMatches and ValueMatches, and with the
 * sound-alike option ValueMatches compares SoundCode numbers.
 */
#include "framework/uFrmKereses.h"

#include "appcore/uToolMessage.h"
#include "platform/widgets/uDataGrid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <cstdlib>

QStringList& SearchHistory() {
    static QStringList history;
    return history;
}

QString& LastSearchText() {
    static QString last;
    return last;
}

TFrmKereses::TFrmKereses(QWidget* parent) : TMintaFrmDialog(parent) {
    setWindowTitle(QStringLiteral("Keresés (Alt + F)"));
    resize(463, 144);
    // Laid out in a grid: every caption shows whole beside its neighbours in any font.
    auto* grid = new QGridLayout(BodyPanel);
    grid->setContentsMargins(8, 8, 8, 4);
    grid->setVerticalSpacing(2);
    grid->addWidget(new QLabel(QStringLiteral("Keresendő kifejezés"), BodyPanel), 0, 0);
    eMit = new QComboBox(BodyPanel);
    eMit->setObjectName(QStringLiteral("eMit"));
    eMit->setEditable(true);
    eMit->setInsertPolicy(QComboBox::NoInsert);
    eMit->setMinimumWidth(313);
    eMit->addItems(SearchHistory());
    eMit->completer()->setCaseSensitivity(Qt::CaseInsensitive);
    grid->addWidget(eMit, 0, 1);
    const char* options[] = {"Kis és nagybetűk megkülönböztetése", "Hangzás alapján (angol)",
                             "Csak szó eleji egyezés esetén", "Minden mezőben keres (Név,cím,megj,.....)"};
    for (int i = 0; i < 4; ++i) {
        eParam[i] = new QCheckBox(QString::fromUtf8(options[i]), BodyPanel);
        eParam[i]->setObjectName(QStringLiteral("eParam%1").arg(i + 1));
        grid->addWidget(eParam[i], i + 1, 0);
    }
    const char* directions[] = {"Keresés elölről", "Keresés elölre", "Keresés hátra"};
    for (int i = 0; i < 3; ++i) {
        eIrany[i] = new QRadioButton(QString::fromUtf8(directions[i]), BodyPanel);
        eIrany[i]->setObjectName(QStringLiteral("eIrany%1").arg(i + 1));
        grid->addWidget(eIrany[i], i + 1, 1);
    }
    eIrany[0]->setChecked(true);
    BtnRogzit->setText(QStringLiteral("Keres"));
    BtnRogzit->setEnabled(false);
    connect(eMit, &QComboBox::editTextChanged, this, &TFrmKereses::TextChanged);
    connect(BtnRogzit, &QPushButton::clicked, this, &QDialog::accept);
}

// Any edit switches back to searching from the start, and Keres is enabled only for a non-blank
// text.
void TFrmKereses::TextChanged() {
    BtnRogzit->setEnabled(!eMit->currentText().trimmed().isEmpty());
    eIrany[0]->setChecked(true);
}

void TFrmKereses::Load(const QString& text, int direction, int options) {
    // An empty text offers the previous search. Setting the edit text fires TextChanged, which
    // resets the direction, so the direction is set only afterwards.
    eMit->setEditText(text.isEmpty() ? LastSearchText() : text);
    TextChanged();
    if (text == LastSearchText() && direction == kSearchFromStart) direction = kSearchForward; // the same text again goes on from here
    // The direction constants double as indexes into eIrany; qBound keeps an out-of-range value on
    // a real button.
    eIrany[qBound(int(kSearchFromStart), direction, int(kSearchBackward))]->setChecked(true);
    // Bit i of options ticks eParam[i].
    for (int i = 0; i < 4; ++i) eParam[i]->setChecked(options & (1 << i));
}

QString TFrmKereses::Text() const { return eMit->currentText(); }

int TFrmKereses::Direction() const {
    if (eIrany[kSearchBackward]->isChecked()) return kSearchBackward;
    return eIrany[kSearchForward]->isChecked() ? kSearchForward : kSearchFromStart;
}

int TFrmKereses::Options() const {
    int options = 0;
    for (int i = 0; i < 4; ++i)
        if (eParam[i]->isChecked()) options |= 1 << i;
    return options;
}

bool AskSearch(QString& text, int& direction, int& options) {
    TFrmKereses dialog(DialogOwner());
    dialog.Load(text, direction, options);
    if (dialog.exec() != QDialog::Accepted) return false;
    text = dialog.Text();
    LastSearchText() = text;
    direction = dialog.Direction();
    options = dialog.Options();
    // Compared case-insensitively, so texts that differ only in case are kept once, in the form
    // first entered.
    if (!SearchHistory().contains(text, Qt::CaseInsensitive)) SearchHistory().append(text);
    return true;
}

// ---------------------------------------------------------------------------------------------

namespace {

int SoundexDigit(QChar letter) {
    switch (letter.toUpper().unicode()) {
    case 'B': case 'F': case 'P': case 'V':
        return 1;
    case 'C': case 'G': case 'J': case 'K': case 'Q': case 'S': case 'X': case 'Z':
        return 2;
    case 'D': case 'T':
        return 3;
    case 'L':
        return 4;
    case 'M': case 'N':
        return 5;
    case 'R':
        return 6;
    default:
        return 0; // vowels, H, W, Y
    }
}

bool IsAsciiLetter(QChar c) { return (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('a') && c <= QLatin1Char('z')); }

bool ValueMatches(QString value, QString wanted, int options) {
    if (!(options & SearchMatchCase)) {
        value = value.toUpper();
        wanted = wanted.toUpper();
    }
    // Each step of the code's last digit moves SoundCode by 9, of the third by 63 and of the
    // second by 441, so the tolerance of 100 spans little more than one step of the third digit.
    if (options & SearchSoundAlike) return std::abs(SoundCode(value) - SoundCode(wanted)) <= 100;
    if (options & SearchWordStart) return value.startsWith(wanted);
    return value.contains(wanted);
}

bool Searchable(TFieldKind kind) { return kind != TFieldKind::Boolean; }

bool RowMatches(const TMemTable& table, int row, int fieldPosition, int options, const QString& text) {
    // With SearchAllFields, the fields from fieldPosition to the last are tried, not those before
    // it.
    const int last = (options & SearchAllFields) ? table.FieldCount() - 1 : fieldPosition;
    for (int field = fieldPosition; field <= last && field < table.FieldCount(); ++field) {
        const TFieldDef& def = table.FieldDef(field);
        if (!Searchable(def.kind)) continue;
        if (ValueMatches(TMemTable::ValueText(def, table.RowValue(row, field)), text, options)) return true;
    }
    return false;
}

bool NotFound(const QString& text) {
    ShowInfo(QStringLiteral("Keresett szöveg nem található!\r") + text);
    return false;
}

} // namespace

int SoundCode(const QString& text) {
    QString letters;
    // Only ASCII letters count, so accented letters and digits are dropped, and a text without
    // letters gives 0.
    for (QChar c : text)
        if (IsAsciiLetter(c)) letters += c.toUpper();
    if (letters.isEmpty()) return 0;
    // Builds a four-character Soundex code: the first letter, then the digits of later letters,
    // skipping zeros and repeats of the previous digit. H and W keep the previous digit but vowels
    // reset it, so the same digit after a vowel is written again.
    QString code(letters.at(0));
    int previous = SoundexDigit(letters.at(0));
    for (qsizetype i = 1; i < letters.size() && code.size() < 4; ++i) {
        const QChar c = letters.at(i);
        const int digit = SoundexDigit(c);
        if (digit != 0 && digit != previous) code += QChar('0' + digit);
        if (c != QLatin1Char('H') && c != QLatin1Char('W')) previous = digit;
    }
    // Codes shorter than four are padded with 0. For example, Robert gives R163: R is 17, times 26
    // plus 1 is 443, times 7 plus 6 is 3107, times 7 plus 3 is 21752, times 9 plus 4 is 195772.
    code = code.leftJustified(4, QLatin1Char('0'));
    int number = code.at(0).unicode() - 'A';
    number = number * 26 + code.at(1).digitValue();
    number = number * 7 + code.at(2).digitValue();
    number = number * 7 + code.at(3).digitValue();
    return number * 9 + 4;
}

bool SearchGrid(TDataGrid& grid, TMemTable& table, int fieldPosition, int options, int direction, const QString& text) {
    const std::vector<int>& rows = grid.DisplayRows();
    const int count = int(rows.size());
    int index = grid.FocusedIndex();
    // From the start begins at row 0. Forward and backward begin one row past the focused one, and
    // report not found at once when there is no such row.
    if (direction == kSearchFromStart) {
        index = 0;
    } else if (direction == kSearchForward) {
        if (index >= count - 1) return NotFound(text);
        ++index;
    } else {
        if (index <= 0) return NotFound(text);
        --index;
    }
    // Checked after the start is chosen, which catches the from-start case on an empty grid.
    if (count == 0) return NotFound(text);
    grid.SetFocusedIndex(index);
    const int step = direction == kSearchBackward ? -1 : 1;
    while (index >= 0 && index < count) {
        if (RowMatches(table, rows[size_t(index)], fieldPosition, options, text)) return true;
        if (index + step < 0 || index + step >= count) break;
        index += step;
        // The focus follows every row tried, so when nothing matches it is left on the last or
        // first displayed row.
        grid.SetFocusedIndex(index);
    }
    return NotFound(text);
}
