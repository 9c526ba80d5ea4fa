#include "framework/uFileDialogs.h"

#include "app/uMessageBoxes.h"
#include "app/uToolMessage.h"

#include <QFileDialog>

#include <array>

namespace {

struct TDialogLook {
    const char* title;
    const char* filter;
    const char* suffix; // added when the user names a file without one
    bool save;
};

const TDialogLook& LookOf(TFileDialog dialog) {
    static const TDialogLook looks[] = {
        {"Exportálás", "Excel formátum (*.xlsx);;Szöveges állomány (*.txt);;XML formátum (*.xml);;HTML formátum (*.htm)", "", true},
        {"Exportálás CSV-fájlba", "CSV \";\"-vel tagolt adatok (*.csv)", "csv", true},
        {"Exportálás XML-fájlba", "XML (*.xml)", "xml", true},
        {"Adatok átvétele fájlból", "XML file (*.xml);;CSV file (*.csv)", "", false},
        {"Adatbázis mentése", "Firebird-adatbázismentés (*.fbk)", "fbk", true},
        {"Visszatöltendő mentés", "Firebird-adatbázismentés (*.fbk);;Minden fájl (*)", "", false},
        {"A visszatöltött adatbázis új fájlja", "Firebird adatbázis (*.gdb *.fdb)", "gdb", true},
        {"Adatbázis megnyitása", "Firebird adatbázis (*.gdb *.fdb);;Minden fájl (*)", "", false},
        {"Az új, üres adatbázis fájlja", "Firebird adatbázis (*.gdb *.fdb)", "gdb", true},
    };
    return looks[int(dialog)];
}

constexpr size_t kDialogs = 9;

std::array<std::function<QString()>, kDialogs>& Choosers() {
    static std::array<std::function<QString()>, kDialogs> choosers;
    return choosers;
}

QString AskUser(TFileDialog dialog, const QString& offered) {
    const TDialogLook& look = LookOf(dialog);
    QFileDialog box(MessageMainWindow(), QString::fromUtf8(look.title), offered, QString::fromUtf8(look.filter));
    box.setAcceptMode(look.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    box.setFileMode(look.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    box.setDefaultSuffix(QString::fromLatin1(look.suffix));
    return box.exec() == QDialog::Accepted && !box.selectedFiles().isEmpty() ? box.selectedFiles().first() : QString();
}

} // namespace

bool ChooseFile(TFileDialog dialog, QString& fileName) {
    const std::function<QString()>& chooser = Choosers()[size_t(dialog)];
    const QString chosen = chooser ? chooser() : AskUser(dialog, fileName);
    if (chosen.isEmpty()) return false;
    fileName = chosen;
    return true;
}

void SetFileChooser(TFileDialog dialog, std::function<QString()> chooser) { Choosers()[size_t(dialog)] = std::move(chooser); }
