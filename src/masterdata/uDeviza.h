#pragma once
// Currencies, one cash desk each, and their exchange rates. HUF is the home currency: its rate is 1.
#include <QDate>
#include <QStringList>

class TMintaDm;

inline const QString kHomeCurrency = QStringLiteral("HUF");

// Every currency code, ordered by code.
QStringList CurrencyCodes(TMintaDm& book);
// The rate recorded for the latest value date on or before the date; 1 for HUF and without a rate.
double RateAt(TMintaDm& book, const QString& code, const QDate& date);
// The currency the currency list starts on ("eTERMEKARDEV"; HUF when not set).
QString DefaultCurrency(TMintaDm& book);
