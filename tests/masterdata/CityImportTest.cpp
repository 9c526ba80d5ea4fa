#include "masterdata/uCityImport.h"
#include "support/TTestDatabase.h"

#include <gtest/gtest.h>

#include <QFile>

namespace {

void Write(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

TEST(CityImport, LoadsThePostalListAndSkipsBadLines) {
    TTestDatabase db;
    const QString csv = db.Folder() + "/irsz.csv";
    // Windows-1250, as the postal service's older files come.
    Write(csv, "IRSZ;Helys\xE9g;Megye\r\n"
               "2094;Nagykov\xE1\x63si;Pest\r\n"
               "6720;Szeged;Csongr\xE1\x64-Csan\xE1\x64\r\n"
               "12;Rossz;Pest\r\n"
               ";;\r\n");
    const TCityImportResult result = ImportCities(db.Module(), csv);
    EXPECT_EQ(result.stored, 2);
    EXPECT_EQ(result.skipped, 2);
    EXPECT_EQ(db.Sql().String("SELECT MEGYE FROM PRALAPVAROS WHERE VAROS='Nagykovácsi'"), "Pest");
    EXPECT_EQ(db.Sql().Integer("SELECT COUNT(*) FROM TBALAPVAROS WHERE VAROS='Szeged'"), 1); // updated, not doubled
}

TEST(CityImport, RefusesAFileWithoutTheNeededColumns) {
    TTestDatabase db;
    const QString csv = db.Folder() + "/x.csv";
    Write(csv, "a,b\n1,2\n");
    EXPECT_THROW(ImportCities(db.Module(), csv), EError);
    EXPECT_THROW(ImportCities(db.Module(), db.Folder() + "/nincs.csv"), EError);
}

} // namespace
