#pragma once
// The titles and the cost centres: plain lists of names, each kept in a table of its own.
#include <QString>

struct TNameListConfig {
    QString caption;
    QString field;
    QString columnCaption;
    QString listSql;
    QString inputLabel;
    QString insertSql;
    QString deletePrefix;
};

TNameListConfig TitleList();
TNameListConfig CostCentreList();
