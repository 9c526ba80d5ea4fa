#pragma once
#include <QString>

// The placeholder partner of a voucher whose customer is only typed: "P" and 13 asterisks.
inline QString DefaultPartnerId() { return QStringLiteral("P*************"); }
