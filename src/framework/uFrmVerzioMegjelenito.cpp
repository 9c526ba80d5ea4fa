/*
 * Shows the rows returned by a caller's versions query as cards, one card per row, in a fixed-size
 * modal details dialog. LoadVersions runs the query through LoadSql and then rebuilds the card
 * fields from the result's columns, labelled by the caller's caption function. ShowVersions does
 * both steps and runs the dialog.
 */
#include "framework/uFrmVerzioMegjelenito.h"

#include "platform/widgets/uDataGrid.h"

#include <QListWidget>

namespace {
constexpr int kVersionsHelpTopic = 105;
}

TFrmVerzioMegjelenito::TFrmVerzioMegjelenito(QWidget* parent) : TMintaFrmDetails(parent) {
    setWindowTitle(QStringLiteral("Összes verzió megjelenítése"));
    SetHelpTopic(kVersionsHelpTopic);
    setSizeGripEnabled(false);
    resize(760, 520);
    RACS->SetCardView(true);
    RACS->Cards()->setObjectName(QStringLiteral("RACSDBCardView1"));
    RACS->Cards()->setStyleSheet(QStringLiteral("QListWidget::item { background: silver; border: 1px solid black; }"));
}

void TFrmVerzioMegjelenito::LoadVersions(const QString& versionsSql, const TFieldCaptions& captions) {
    LoadSql(versionsSql);
    // The fields depend on the query, so the columns are rebuilt after each load.
    RACS->ClearColumns();
    for (int field = 1; field < MM.FieldCount(); ++field) { // the row number is no field of the record
        const QString name = MM.FieldDef(field).name;
        RACS->AddColumn(name, captions(name));
    }
    // Applied once, after every column has been added.
    RACS->ApplyColumns();
}

void TFrmVerzioMegjelenito::ShowVersions(const QString& versionsSql, const TFieldCaptions& captions) {
    TFrmVerzioMegjelenito window(DialogOwner());
    window.LoadVersions(versionsSql, captions);
    window.exec();
}
