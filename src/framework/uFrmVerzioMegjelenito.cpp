#include "framework/uFrmVerzioMegjelenito.h"

#include "platform/uDataGrid.h"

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

void TFrmVerzioMegjelenito::ShowVersions(const QString& versionsSql) {
    TFrmVerzioMegjelenito window(DialogOwner());
    window.LoadSql(versionsSql);
    window.exec();
}
