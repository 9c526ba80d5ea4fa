#pragma once
// The "Adatbázis" menu: a backup of the open book, a backup restored into a new database that can
// become the program's database at the next start, and the check of the open book.
void BackupFromMenu();
void RestoreFromMenu();
// The findings and the summary in a list.
void CheckBookFromMenu();
