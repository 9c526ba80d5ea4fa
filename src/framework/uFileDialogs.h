#pragma once
// The program's file dialogs: the grid export, the CSV and XML exports of master data and the import.
#include <QString>

#include <functional>

enum class TFileDialog { Export, Csv, Xml, Import };

// Asks for a file in the dialog; false when the user cancelled.
bool ChooseFile(TFileDialog dialog, QString& fileName);
// Tests answer the dialog; an empty chooser restores the real one.
void SetFileChooser(TFileDialog dialog, std::function<QString()> chooser);
