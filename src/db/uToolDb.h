#pragma once
// Small routines every database-facing window uses: quoting values into SQL text, filling a
// statement from a record, copying records, edit mode, positions, finishing transactions.
#include <QDateTime>
#include <QString>

#include <memory>

class TFbStatement;
class TFbTransaction;
class TMemTable;

QString Quote(const QString& text);
// 'mm/dd/yyyy', or NULL (unquoted) for the zero date.
QString DateLiteral(const QDateTime& moment);
QString DateLiteral(const QDate& date);
QString BoolText(bool value);

// Each parameter takes the value of the like-named field of the current row ("OLD_X" reads X);
// a parameter without a field is left as it is.
void SetParamsFromRecord(const TMemTable& source, TFbStatement& statement);
// Copies the current row of source into the current row of target, skipping fields whose upper-case
// name occurs anywhere in `excluded`.
void CopyRecord(const TMemTable& source, TMemTable& target, const QString& excluded, bool post);

// The fields a save stamps itself (the record number, the version, who and when): a copy, the change
// log and an import leave them alone.
bool IsStampField(const QString& name);

bool InEditState(const TMemTable* table);
bool HasRows(const TMemTable* table);
void EnsureOpen(TMemTable* table);
void Reopen(TMemTable* table);
void EnsureEditMode(TMemTable* table);
void RemoveCurrentRow(TMemTable* table);
// A bracket around work that moves through a table: remembers a field's text and suspends display
// updates; then goes back to the first row starting with that text and resumes them.
QString SavePosition(TMemTable* table, const QString& fieldName);
void RestorePosition(TMemTable* table, const QString& fieldName, const QString& value);
QString RecordAsText(const TMemTable* table);
void FreeTable(std::unique_ptr<TMemTable>& table);

// The table as a semicolon-separated file in Windows-1250: the field names, then one line per row;
// values on one line, trimmed, without ";", between `quote`, texts a spreadsheet would run led by
// "'" (CsvCellText); memo fields and the row number left out. Written through a temporary file that replaces the old one only when complete. The table ends
// on its last row. Throws EError when the file cannot be written.
void WriteCsvFile(const QString& fileName, TMemTable& table, const QString& quote);

// Commit or roll back when running; the reference is cleared even when that fails.
void CommitAndFree(std::unique_ptr<TFbTransaction>& transaction);
void RollbackAndFree(std::unique_ptr<TFbTransaction>& transaction);
// After a failed save: the rollback's own failure adds nothing worth telling.
void RollbackQuietly(std::unique_ptr<TFbTransaction>& transaction);
