/*
 * Dialog for counting the desk's cash by denomination. PrepareCount must run before exec: it
 * builds one row per standard denomination of the currency, with a read-only denomination cell and
 * an editable count, or, when the currency has no list, free rows with both cells editable, and it
 * then fills in an earlier count. Every text change in any field calls UpdateTotal, which reparses
 * all rows through ParseCountRows and shows each row's amount, the total, and either the rounding
 * note or the parse error. Store parses again and accepts only when no row throws. m_fields keeps
 * the editors in creation order, and that order drives Tab and Enter through NextField.
 */
#include "cashdesk_windows/uFrmCimletjegyzek.h"

#include "toolkit/uToolErrors.h"
#include "toolkit/uToolString.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
// The minimum number of free rows; an earlier count with more lines gets one row per line.
constexpr int kFreeRowCount = 12;
constexpr int kRowHeight = 22;

// The only flag is enabled, so the cell can be neither edited nor selected; it is used for the
// fixed denomination and for every amount cell.
QTableWidgetItem* ReadOnlyItem(const QString& text) {
    auto* item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled);
    item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return item;
}

// The row's amount while it is typed: empty until the row makes sense.
QString RowAmountText(const TTypedCountRow& typed) {
    // The row is parsed on its own, so a half-typed row shows no amount instead of an error. When
    // the parse gives no count, the cell also stays empty.
    try {
        const TDenominationCounts counts = ParseCountRows({typed});
        return counts.empty() ? QString() : FormatMoney(CountTotal(counts));
    } catch (const EError&) {
        return QString();
    }
}
} // namespace

TFrmCimletjegyzek::TFrmCimletjegyzek(QWidget* parent) : TMintaFrmDialog(parent) {
    setWindowTitle(QStringLiteral("Címletjegyzék"));
    resize(360, 480);
    auto* layout = new QVBoxLayout(BodyPanel);
    // Three columns, in the order of TColumn: denomination, count, amount.
    RACS = new QTableWidget(0, 3, BodyPanel);
    RACS->setObjectName(QStringLiteral("RACS"));
    RACS->setHorizontalHeaderLabels({QStringLiteral("Címlet"), QStringLiteral("Darab"), QStringLiteral("Összeg")});
    RACS->verticalHeader()->hide();
    RACS->verticalHeader()->setDefaultSectionSize(kRowHeight);
    RACS->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    // Focus and selection are turned off so only the line edits placed in the cells take input.
    RACS->setFocusPolicy(Qt::NoFocus); // the fields take the focus, not the cells
    RACS->setSelectionMode(QAbstractItemView::NoSelection);
    layout->addWidget(RACS, 1);
    lOsszesen = new QLabel(BodyPanel);
    lOsszesen->setObjectName(QStringLiteral("lOsszesen"));
    lOsszesen->setAlignment(Qt::AlignRight);
    QFont bold = lOsszesen->font();
    bold.setBold(true);
    lOsszesen->setFont(bold);
    layout->addWidget(lOsszesen);
    lMegjegyzes = new QLabel(BodyPanel);
    lMegjegyzes->setObjectName(QStringLiteral("lMegjegyzes"));
    lMegjegyzes->setWordWrap(true);
    lMegjegyzes->setStyleSheet(QStringLiteral("color: rgb(160,0,0);"));
    layout->addWidget(lMegjegyzes);
    // An exception from Store is thrown before accept, so a wrong row leaves the dialog open.
    OnClick(BtnRogzit, this, [this] { Store(); });
}

QLineEdit* TFrmCimletjegyzek::AddField(int row, int column) {
    auto* field = new QLineEdit(RACS);
    // The row number is part of the name, e.g. row 3's count field is eDARAB3.
    field->setObjectName(column == kCountColumn ? QStringLiteral("eDARAB%1").arg(row) : QStringLiteral("eCIMLET%1").arg(row));
    field->setAlignment(Qt::AlignRight);
    field->setFrame(false);
    // Every keystroke recounts the whole grid. Filling in the earlier count in PrepareCount goes
    // through setText and so triggers this too.
    connect(field, &QLineEdit::textChanged, this, [this] { UpdateTotal(); });
    RACS->setCellWidget(row, column, field);
    // Append order is the visiting order NextField relies on.
    m_fields.append(field);
    return field;
}

void TFrmCimletjegyzek::AddStandardRow(int row, double denomination) {
    RACS->setItem(row, kDenominationColumn, ReadOnlyItem(DenominationText(denomination)));
    AddField(row, kCountColumn);
}

void TFrmCimletjegyzek::PrepareCount(const QString& currency, double keptBalance, const TDenominationCounts& earlier) {
    m_currency = currency;
    m_roundingNote = RoundingNote(currency, keptBalance);
    const QList<double> denominations = StandardDenominations(currency);
    m_freeRows = denominations.isEmpty();
    // Free rows: for example, 15 earlier lines give 15 rows, while 3 give 12. Standard rows:
    // exactly one per denomination of the list.
    RACS->setRowCount(m_freeRows ? std::max<int>(kFreeRowCount, int(earlier.size())) : int(denominations.size()));
    for (int row = 0; row < RACS->rowCount(); ++row) {
        if (m_freeRows) {
            AddField(row, kDenominationColumn);
            AddField(row, kCountColumn);
        } else {
            AddStandardRow(row, denominations[row]);
        }
        // Every row gets an amount item before any text is set, so UpdateTotal finds one on each
        // row.
        RACS->setItem(row, kAmountColumn, ReadOnlyItem(QString()));
    }
    for (size_t line = 0; line < earlier.size(); ++line) {
        // On free rows, earlier line i goes to row i. On standard rows, it goes to the row whose
        // denomination compares equal; a denomination not in the list gives -1 and its line is
        // dropped.
        const int row = m_freeRows ? int(line) : int(denominations.indexOf(earlier[line].denomination));
        if (row < 0) continue;
        if (m_freeRows) DenominationField(row)->setText(FormatAmountForEdit(earlier[line].denomination));
        CountField(row)->setText(QString::number(earlier[line].count));
    }
    // Called explicitly so the total and the note show even when there was no earlier line to set.
    UpdateTotal();
    if (!m_fields.isEmpty()) m_fields.first()->setFocus();
}

QLineEdit* TFrmCimletjegyzek::CountField(int row) const {
    // qobject_cast gives null where the cell has no line edit. On standard rows the denomination
    // cell has none, so DenominationField is null there.
    return qobject_cast<QLineEdit*>(RACS->cellWidget(row, kCountColumn));
}

QLineEdit* TFrmCimletjegyzek::DenominationField(int row) const {
    return qobject_cast<QLineEdit*>(RACS->cellWidget(row, kDenominationColumn));
}

QList<TTypedCountRow> TFrmCimletjegyzek::TypedRows() const {
    QList<TTypedCountRow> rows;
    for (int row = 0; row < RACS->rowCount(); ++row) {
        // Standard rows read the denomination from the read-only item written by DenominationText.
        const QString denomination = m_freeRows ? DenominationField(row)->text() : RACS->item(row, kDenominationColumn)->text();
        rows.append({denomination, CountField(row)->text()});
    }
    return rows;
}

void TFrmCimletjegyzek::UpdateTotal() {
    const QList<TTypedCountRow> rows = TypedRows();
    for (int row = 0; row < rows.size(); ++row)
        if (QTableWidgetItem* amount = RACS->item(row, kAmountColumn)) amount->setText(RowAmountText(rows[row]));
    try {
        // The whole count is parsed again. If any row throws, the total shows "--" and the red
        // label shows the error in place of the rounding note.
        lOsszesen->setText(QStringLiteral("Összesen: ") + FormatMoney(CountTotal(ParseCountRows(rows))) + QLatin1Char(' ') + m_currency);
        lMegjegyzes->setText(m_roundingNote);
    } catch (const EError& error) {
        lOsszesen->setText(QStringLiteral("Összesen: --"));
        lMegjegyzes->setText(error.Message());
    }
}

void TFrmCimletjegyzek::Store() {
    // When a row throws, neither the assignment nor accept happens, so m_counts keeps its previous
    // value.
    m_counts = ParseCountRows(TypedRows()); // a wrong row is named and the window stays open
    accept();
}

QLineEdit* TFrmCimletjegyzek::NextField(QWidget* current) const {
    const int at = m_fields.indexOf(qobject_cast<QLineEdit*>(current));
    // Returns null when current is not one of the fields or is the last one.
    if (at < 0 || at + 1 >= m_fields.size()) return nullptr;
    // Standard rows are added row by row, free rows as denomination then count: either way the
    // order of making is the order of visiting.
    return m_fields[at + 1];
}

bool TFrmCimletjegyzek::FormKeyDown(int key, Qt::KeyboardModifiers modifiers) {
    if (TMintaFrmDialog::FormKeyDown(key, modifiers)) return true;
    // Only unmodified Tab, Return and Enter move forward. Anything else, including Shift+Tab, is
    // left to the default handling.
    const bool forward = (key == Qt::Key_Tab || key == Qt::Key_Return || key == Qt::Key_Enter) && modifiers == Qt::NoModifier;
    if (!forward || !m_fields.contains(qobject_cast<QLineEdit*>(KeyTarget()))) return false;
    QLineEdit* next = NextField(KeyTarget());
    if (next) {
        next->setFocus();
        next->selectAll();
        // indexAt on the editor's position gives the row of its cell, and scrolling to that row's
        // amount item brings the next field into view.
        RACS->scrollToItem(RACS->item(RACS->indexAt(next->pos()).row(), kAmountColumn));
    } else {
        BtnRogzit->setFocus(); // past the last row: Enter again accepts the count
    }
    return true;
}

// counts is both the earlier count shown and the result; on cancel it is left as it was.
bool ExecuteDenominationCount(const QString& currency, double keptBalance, TDenominationCounts& counts) {
    TFrmCimletjegyzek dialog(DialogOwner());
    dialog.PrepareCount(currency, keptBalance, counts);
    if (dialog.exec() != QDialog::Accepted) return false;
    counts = dialog.Counts();
    return true;
}
