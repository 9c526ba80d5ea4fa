#pragma once
// Reading the exchange files of master data back: the system's XML document and any CSV file whose
// header line names the fields.
#include "db/uExchangeData.h"

#include <QString>

// By the file's extension (CSV or XML, in any case); any other throws "Nem támogatott file formátum".
// Throws EError when the file cannot be read, is not of its kind or is beyond the bounds (size,
// fields, nesting).
TExchangeData ReadExchangeFile(const QString& fileName);
TExchangeData ReadCsvExchange(const QString& fileName);
