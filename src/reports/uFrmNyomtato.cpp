/*
 * Two small modal dialogs, one choosing an installed printer and one giving a number of copies,
 * each with a free function wrapper. Each wrapper shows its dialog over DialogOwner with the
 * caller's value preset, runs it modally, and writes the value back only when the dialog closes
 * with OK.
 */
#include "reports/uFrmNyomtato.h"

#include "reports/uMintaRiport.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {
constexpr int kPrintingHelpTopic = 112;
}

TFrmNyomtatoValasztas::TFrmNyomtatoValasztas(QWidget* parent) : TMintaFrmDialog(parent) {
    setWindowTitle(QStringLiteral("Nyomtató kiválasztása"));
    SetHelpTopic(kPrintingHelpTopic);
    // The button panel's height is added so the body keeps its own height above the buttons.
    resize(304, 334 + PanelButton->height());
    // Laid out, so the caption's two lines show whole in any font.
    auto* body = new QVBoxLayout(BodyPanel);
    body->setContentsMargins(8, 5, 8, 8);
    cxLabel7 = new QLabel(QStringLiteral("Számítógépen jelenleg elérhető telepített nyomtatók listája"), BodyPanel);
    cxLabel7->setObjectName(QStringLiteral("cxLabel7"));
    cxLabel7->setWordWrap(true);
    eList = new QListWidget(BodyPanel);
    eList->setObjectName(QStringLiteral("eList"));
    eList->addItems(InstalledPrinters());
    NoPrinter = new QLabel(QStringLiteral("Ezen a számítógépen nincs telepített nyomtató."), BodyPanel);
    NoPrinter->setObjectName(QStringLiteral("NoPrinter"));
    NoPrinter->setWordWrap(true);
    // With no printers the list is empty, so the note is shown and the OK button below is
    // disabled.
    NoPrinter->setVisible(eList->count() == 0);
    body->addWidget(cxLabel7);
    body->addWidget(eList, 1);
    body->addWidget(NoPrinter);
    BtnRogzit->setEnabled(eList->count() > 0);
    OnClick(BtnRogzit, this, [this] { Store(); });
    // A double-click goes through Store, so it is held to the same rule as the button.
    connect(eList, &QListWidget::itemDoubleClicked, this, [this] { Store(); });
}

void TFrmNyomtatoValasztas::SelectPrinter(const QString& name) {
    // The selection is cleared first, so a name with no match leaves nothing selected rather than
    // the previous row.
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
    // A current item can exist without being selected, so both are required.
    return item && item->isSelected() ? item->text() : QString();
}

void TFrmNyomtatoValasztas::Store() {
    // Without a selection nothing happens and the dialog stays open.
    if (!SelectedPrinter().isEmpty()) accept();
}

TFrmNyomtatoPeldanyszam::TFrmNyomtatoPeldanyszam(QWidget* parent) : TMintaFrmDialog(parent) {
    setWindowTitle(QStringLiteral("Példányszám megadása"));
    SetHelpTopic(kPrintingHelpTopic);
    resize(263, 116);
    auto* body = new QHBoxLayout(BodyPanel);
    body->setContentsMargins(8, 12, 8, 8);
    cxLabel7 = new QLabel(QStringLiteral("Nyomtató páldányszám (min 1)"), BodyPanel);
    cxLabel7->setObjectName(QStringLiteral("cxLabel7"));
    ePeldany = new QSpinBox(BodyPanel);
    ePeldany->setObjectName(QStringLiteral("ePeldany"));
    // Values outside the range are clamped by the spin box, so a preset of 0 shows as 1.
    ePeldany->setRange(1, kMaxCopies);
    ePeldany->setValue(1);
    ePeldany->setMinimumWidth(85);
    body->addWidget(cxLabel7);
    body->addWidget(ePeldany);
    body->addStretch();
    OnClick(BtnRogzit, this, [this] { accept(); });
}

bool ChoosePrinter(QString& name) {
    TFrmNyomtatoValasztas dialog(DialogOwner());
    dialog.SelectPrinter(name);
    // The selection is checked again after OK, so an empty name is never written back.
    if (dialog.exec() != QDialog::Accepted || dialog.SelectedPrinter().isEmpty()) return false;
    name = dialog.SelectedPrinter();
    return true;
}

bool ChooseCopies(int& copies) {
    TFrmNyomtatoPeldanyszam dialog(DialogOwner());
    // The caller's value is clamped to the spin box's range before it is shown.
    dialog.ePeldany->setValue(copies);
    if (dialog.exec() != QDialog::Accepted) return false;
    copies = dialog.ePeldany->value();
    return true;
}
