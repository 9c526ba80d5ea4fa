#include "reports/uFrmNyomtato.h"

#include "reports/uMintaRiport.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>

namespace {
constexpr int kPrintingHelpTopic = 112;
}

TFrmNyomtatoValasztas::TFrmNyomtatoValasztas(QWidget* parent) : TMintaFrmDialog(parent) {
    setWindowTitle(QStringLiteral("Nyomtató kiválasztása"));
    SetHelpTopic(kPrintingHelpTopic);
    setFixedSize(304, 334 + PanelButton->height());
    cxLabel7 = new QLabel(QStringLiteral("Számítógépen jelenleg elérhető telepített nyomtatók listája"), BodyPanel);
    cxLabel7->setObjectName(QStringLiteral("cxLabel7"));
    cxLabel7->setGeometry(8, 5, 289, 22);
    cxLabel7->setWordWrap(true);
    eList = new QListWidget(BodyPanel);
    eList->setObjectName(QStringLiteral("eList"));
    eList->setGeometry(8, 32, 289, 241);
    eList->addItems(InstalledPrinters());
    BtnRogzit->setEnabled(eList->count() > 0);
    OnClick(BtnRogzit, this, [this] { Store(); });
    connect(eList, &QListWidget::itemDoubleClicked, this, [this] { Store(); });
}

void TFrmNyomtatoValasztas::SelectPrinter(const QString& name) {
    eList->setCurrentRow(-1);
    for (int row = 0; row < eList->count(); ++row) {
        if (eList->item(row)->text().compare(name, Qt::CaseInsensitive) == 0) {
            eList->setCurrentRow(row);
            return;
        }
    }
}

QString TFrmNyomtatoValasztas::SelectedPrinter() const {
    const QListWidgetItem* item = eList->currentItem();
    return item && item->isSelected() ? item->text() : QString();
}

void TFrmNyomtatoValasztas::Store() {
    if (!SelectedPrinter().isEmpty()) accept();
}

TFrmNyomtatoPeldanyszam::TFrmNyomtatoPeldanyszam(QWidget* parent) : TMintaFrmDialog(parent) {
    setWindowTitle(QStringLiteral("Példányszám megadása"));
    SetHelpTopic(kPrintingHelpTopic);
    setFixedSize(263, 116);
    cxLabel7 = new QLabel(QStringLiteral("Nyomtató páldányszám (min 1)"), BodyPanel);
    cxLabel7->setObjectName(QStringLiteral("cxLabel7"));
    cxLabel7->setGeometry(8, 13, 154, 21);
    ePeldany = new QSpinBox(BodyPanel);
    ePeldany->setObjectName(QStringLiteral("ePeldany"));
    ePeldany->setGeometry(164, 12, 85, 23);
    ePeldany->setRange(1, kMaxCopies);
    ePeldany->setValue(1);
    OnClick(BtnRogzit, this, [this] { accept(); });
}

bool ChoosePrinter(QString& name) {
    TFrmNyomtatoValasztas dialog(DialogOwner());
    dialog.SelectPrinter(name);
    if (dialog.exec() != QDialog::Accepted || dialog.SelectedPrinter().isEmpty()) return false;
    name = dialog.SelectedPrinter();
    return true;
}

bool ChooseCopies(int& copies) {
    TFrmNyomtatoPeldanyszam dialog(DialogOwner());
    dialog.ePeldany->setValue(copies);
    if (dialog.exec() != QDialog::Accepted) return false;
    copies = dialog.ePeldany->value();
    return true;
}
