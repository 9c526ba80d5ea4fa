#pragma once
// The program's own folder and path joining.
#include <QString>

// Folder of the running program, absolute, ending with "/": where Settings.ini and DATA live. An
// installed program (beside its share/pelbanor, or in a folder it cannot write) uses the user's data
// folder, ~/.local/share/pelbanor, instead.
QString ProgramFolder();
bool RunsInstalled();
// Tests point the program folder at a scratch folder; an empty text returns to the real one.
void SetProgramFolderOverride(const QString& folder);
// File name of the running program.
QString ProgramFileName();

QString JoinPath(const QString& folder, const QString& name);
