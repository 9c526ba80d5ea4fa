#pragma once
// The claim of a sequence number as AssignSequenceNumber writes it: for writers of many vouchers at
// once that must leave the book as the program's own saves do.
#include <QString>

constexpr int kSequenceSlot = 2000; // the business-year slot every number lives in
const QString& SequenceClaimSql();
