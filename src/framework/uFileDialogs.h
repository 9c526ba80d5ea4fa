#pragma once
// The program's file dialogs: the grid export, the CSV and XML exports of master data and the import,
// the backup of the book, the backup to restore and the new database it goes into, another book to open
// and a new, empty one.
#include <QString>

#include <functional>

enum class TFileDialog { Export, Csv, Xml, Import, Backup, BackupToRestore, RestoredDatabase, OpenDatabase, NewDatabase };

// Asks for a file in the dialog, offering `fileName` when it is set; false when the user cancelled.
bool ChooseFile(TFileDialog dialog, QString& fileName);
// Tests answer the dialog; an empty chooser restores the real one.
void SetFileChooser(TFileDialog dialog, std::function<QString()> chooser);
