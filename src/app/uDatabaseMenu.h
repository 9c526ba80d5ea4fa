#pragma once
// The "Adatbázis" menu: a backup of the open book, and a backup restored into a new database that
// can become the program's database at the next start.
void BackupFromMenu();
void RestoreFromMenu();
