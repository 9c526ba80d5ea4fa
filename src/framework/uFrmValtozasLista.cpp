/*
 * Shows, in a modal dialog, the change-log rows stored for one record. Load queries the rows of
 * one kind and key into the in-memory table MM, newest first, and the grid lists who made each
 * change and when. Each time MM's current row moves, ShowCurrentChange rewrites the read-only memo
 * with that row's ELTERES text, putting captions from the caller's function in place of the field
 * names. ShowChanges builds, loads and runs the dialog in one call.
 */
#include "framework/uFrmValtozasLista.h"

#include "db/uDbHelper.h"
#include "db/uDmMain.h"
#include "db/uDmPelbanor.h"
#include "db/uToolDb.h"
#include "platform/widgets/uDataGrid.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>

namespace {
// Versions and changes share one help page.
constexpr int kChangesHelpTopic = 105;
}

// The three fields are defined before the grid is given the table. Only USERNAME and MIKOR become
// columns; the ELTERES text is shown in the memo beside the grid.
TFrmValtozasLista::TFrmValtozasLista(QWidget* parent) : TMintaFrmDialog(parent) {
    setWindowTitle(QStringLiteral("Változtatások"));
    SetHelpTopic(kChangesHelpTopic);
    resize(560, 380);
    MM.AddField(QStringLiteral("USERNAME"), TFieldKind::String, 40);
    MM.AddField(QStringLiteral("MIKOR"), TFieldKind::DateTime);
    MM.AddField(QStringLiteral("ELTERES"), TFieldKind::Memo);
    auto* body = new QHBoxLayout(BodyPanel);
    body->setContentsMargins(8, 8, 8, 8);
    RACS = new TDataGrid(BodyPanel);
    RACS->setObjectName(QStringLiteral("RACS"));
    RACS->AddColumn(QStringLiteral("USERNAME"), QStringLiteral("Felhasználó"), 117);
    RACS->AddColumn(QStringLiteral("MIKOR"), QStringLiteral("Dátum"), 120);
    RACS->SetTable(&MM);
    RACS->SetSortColumn(QStringLiteral("MIKOR"), Qt::DescendingOrder);
    eMemo = new QPlainTextEdit(BodyPanel);
    eMemo->setObjectName(QStringLiteral("eMemo"));
    eMemo->setReadOnly(true);
    eMemo->setLineWrapMode(QPlainTextEdit::NoWrap);
    body->addWidget(RACS, 1);
    body->addWidget(eMemo, 1);
    // The dialog only displays, so the save button is hidden and the cancel button is relabelled
    // as the close button.
    BtnRogzit->hide();
    BtnMegsem->setText(QStringLiteral("Bezár"));
    // Every change of MM's current row refreshes the memo, so moving through the grid keeps the
    // text in step with the chosen change.
    connect(&MM, &TMemTable::currentChanged, this, [this] { ShowCurrentChange(); });
}

void TFrmValtozasLista::Load(const QString& kind, const QString& key, const TFieldCaptions& captions) {
    // Stored before the load, since ShowCurrentChange uses it for every row shown.
    m_captions = captions;
    MM.Close();
    // kind and key go through Quote before they are joined into the SQL text; MIKOR DESC puts the
    // newest change first, matching the grid's sort.
    dmMain->DatabaseModule().GetDbHelper().LoadIntoTable(QStringLiteral("SELECT * FROM TBSYSVALTOZASNAPLO WHERE TIPUS=") + Quote(kind) +
                                                             QStringLiteral(" AND KULCS=") + Quote(key) +
                                                             QStringLiteral(" ORDER BY MIKOR DESC"),
                                                         MM);
    // Opened here when the load left the table closed, so the calls below work on an open table
    // even when no row was found.
    if (!MM.Active()) MM.Open();
    if (!MM.IsEmpty()) MM.First();
    // Called here as well, so the memo is cleared when no change was found.
    ShowCurrentChange();
}

void TFrmValtozasLista::ShowCurrentChange() {
    // Nothing to show when the table is closed or empty, or has no current row.
    const bool has = MM.Active() && !MM.IsEmpty() && MM.CurrentRow() >= 0;
    if (!has) {
        eMemo->clear();
        return;
    }
    // The stored lines are separated by carriage returns; a line of a field begins with its name.
    static const QRegularExpression fieldLine(QStringLiteral("^([A-Z][A-Z0-9_]*)(?==|$)"));
    QStringList lines = MM.Value(QStringLiteral("ELTERES")).toString().split(QLatin1Char('\r'));
    for (QString& line : lines) {
        const QRegularExpressionMatch field = fieldLine.match(line);
        // Skipped when no caption function was given, leaving the database names.
        if (field.hasMatch() && m_captions) line.replace(0, field.capturedLength(), m_captions(field.captured(1)));
    }
    // Rejoined with '\n', the line separator the memo widget uses.
    eMemo->setPlainText(lines.join(QLatin1Char('\n')));
}

// Modal: returns only when the user closes the dialog.
void TFrmValtozasLista::ShowChanges(const QString& kind, const QString& key, const TFieldCaptions& captions) {
    TFrmValtozasLista window(DialogOwner());
    window.Load(kind, key, captions);
    window.exec();
}
