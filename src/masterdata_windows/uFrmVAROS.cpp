/*
 * Implements the city pick list. It has city, postal-code and county fields, read through the
 * cache from PRALAPVAROS. ChooseCity opens the list as a modal dialog and returns the trimmed city
 * and postal code of the chosen row. It stores the city under kRecentKey, so a later empty
 * starting value reopens the list on that city.
 */
#include "masterdata_windows/uFrmVAROS.h"

#include "db/uDmMain.h"
#include "db/uDmPelbanor.h"
#include "platform/widgets/uDataGrid.h"

namespace {
// Key of the last chosen city in the database module's recent values.
const QString kRecentKey = QStringLiteral("TFrmVAROS");
} // namespace

TFrmVAROS::TFrmVAROS(QWidget* parent) : TMintaValaszto(parent) {
    setWindowTitle(QStringLiteral("Város/irsz választása"));
    resize(372, 262);
    MM.AddField(QStringLiteral("VAROS"), TFieldKind::String, 40);
    MM.AddField(QStringLiteral("IRSZ"), TFieldKind::String, 5);
    MM.AddField(QStringLiteral("MEGYE"), TFieldKind::String, 40);
    RACS->AddColumn(QStringLiteral("VAROS"), QStringLiteral("Város"), 200);
    RACS->AddColumn(QStringLiteral("IRSZ"), QStringLiteral("Irsz."), 50);
    RACS->AddColumn(QStringLiteral("MEGYE"), QStringLiteral("Megye"), 90);
    RACS->ApplyColumns();
    RACS->SetSortColumn(QStringLiteral("VAROS")); // Hungarian order: Érd among the E places
}

// Positioned on the place the field holds, else on the one last chosen here.
void TFrmVAROS::LoadList(const QString& parameter) {
    LoadFromCache(QStringLiteral("SELECT * FROM PRALAPVAROS"));
    if (!MM.Active() || MM.IsEmpty()) return;
    // A non-blank parameter wins; otherwise the list starts at the city chosen last.
    const QString wanted = parameter.trimmed().isEmpty() ? dmMain->DatabaseModule().GetRecent(kRecentKey) : parameter.trimmed();
    // The search is a case-sensitive prefix match in stored row order. For example, "Deb" finds
    // the first city starting with "Deb". With nothing to look for, or no match, the first grid
    // row gets the focus.
    if (wanted.isEmpty() || !MM.Locate(QStringLiteral("VAROS"), wanted, true)) RACS->SetFocusedIndex(0);
}

bool TFrmVAROS::ChooseCity(QString& city, QString& postalCode) {
    // The list is a local modal dialog that is destroyed on return.
    TFrmVAROS list(DialogOwner());
    list.Load(city);
    if (list.exec() != QDialog::Accepted || !list.MM.Active() || list.MM.IsEmpty()) return false;
    city = list.MM.Value(QStringLiteral("VAROS")).toString().trimmed();
    postalCode = list.MM.Value(QStringLiteral("IRSZ")).toString().trimmed();
    // Only an accepted, non-empty choice is remembered.
    dmMain->DatabaseModule().SetRecent(kRecentKey, city);
    return true;
}
