#pragma once
// Currencies: the codes, one cash desk each.
#include <QStringList>

// Every currency code, ordered by code.
QStringList CurrencyCodes();
