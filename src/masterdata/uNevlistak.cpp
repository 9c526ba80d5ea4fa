/*
 * Builds the settings of the two name lists, each a table with one name field: captions, the
 * ordered list query, the new-name prompt, an insert whose one parameter is that field, and a
 * delete text ending at "=" for the quoted name to follow.
 */
#include "masterdata/uNevlistak.h"

// The values fill TNameListConfig in member order, so moving a member there shifts every string.
TNameListConfig TitleList() {
    return {QStringLiteral("Jogcímek"),
            QStringLiteral("JOGCIM"),
            QStringLiteral("Jogcím"),
            QStringLiteral("SELECT * FROM TBJOGCIM ORDER BY JOGCIM COLLATE PXW_HUN"),
            QStringLiteral("Új jogcím"),
            QStringLiteral(" INSERT INTO TBJOGCIM (JOGCIM) VALUES (:JOGCIM)"),
            QStringLiteral("DELETE FROM TBJOGCIM WHERE JOGCIM=")};
}

TNameListConfig CostCentreList() {
    return {QStringLiteral("Költséghelyek"),
            QStringLiteral("KOLTSEGHELY"),
            QStringLiteral("Költséghely"),
            QStringLiteral("SELECT * FROM TBKOLTSEGHELY ORDER BY KOLTSEGHELY COLLATE PXW_HUN"),
            QStringLiteral("Új költséghely"),
            QStringLiteral(" INSERT INTO TBKOLTSEGHELY (KOLTSEGHELY) VALUES (:KOLTSEGHELY)"),
            QStringLiteral("DELETE FROM TBKOLTSEGHELY WHERE KOLTSEGHELY=")};
}
