#pragma once
// The system's XML exchange document of a record set: Root, DATA, TABLE, RECORDS, then one RECORD
// per record with one element per field and the closing field count ID. Windows-1250, CRLF lines,
// two blanks of indentation per level.
#include "db/uExchangeData.h"

#include <QByteArray>
#include <QString>

class TMemTable;

// A floating-point value in the document's number form: no leading zero, "E" for very large and very
// small values, every significant digit that the value needs to read back exactly.
QString XmlNumberText(double value);
// The whole document for the table, which ends on its last record.
QByteArray XmlDocumentBytes(TMemTable& table, const QString& dataType, const QString& dataName, const QString& userName);
// Writes the document, naming the user who wrote it, through a temporary file that replaces the old
// one only when complete. Throws EError when the table has no records or the file cannot be written.
void WriteXmlDocument(const QString& fileName, TMemTable& table, const QString& dataType, const QString& dataName,
                      const QString& userName);
// The records of a document back, by field; RECID and ID are left out.
TExchangeData ReadXmlDocument(const QString& fileName);
