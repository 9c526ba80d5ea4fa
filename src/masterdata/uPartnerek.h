#pragma once
// The placeholder partner: the partner of a voucher whose customer is only typed ("P" and 13
// asterisks), made once in every book and never listed.
#include <QString>

class TMintaDm;

inline QString DefaultPartnerId() { return QStringLiteral("P*************"); }

// Creates the placeholder partner when the book has none; a failure leaves the book as it was and
// is tried again at the next start.
void EnsureDefaultPartner(TMintaDm& module, const QString& userName);
