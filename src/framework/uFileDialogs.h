#pragma once
// The program's file dialogs: the grid export, the CSV and XML exports of master data and the import,
// the backup of the book, the backup to restore and the new database it goes into, another book to open
// and a new, empty one, the export of a printout and a printout's saved pages.
#include <QString>
#include <QStringList>

#include <functional>

enum class TFileDialog {
    Export,
    Csv,
    Xml,
    Import,
    Backup,
    BackupToRestore,
    RestoredDatabase,
    OpenDatabase,
    NewDatabase,
    ReportExport,
    SavePrintout,
    OpenPrintout,
};

// Asks for a file in the dialog, offering `fileName` when it is set; false when the user cancelled.
// `filters` replace the dialog's own file types; a name typed without an extension gets the chosen
// type's first one.
bool ChooseFile(TFileDialog dialog, QString& fileName, const QStringList& filters = {});
// Tests answer the dialog; an empty chooser restores the real one.
void SetFileChooser(TFileDialog dialog, std::function<QString()> chooser);
