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

// A device, a line break in a postal code or a NUL in a name: nothing is stored, the line is named.
TEST(CityImport, HostileFilesStoreNothing) {
    TTestDatabase db;
    const QString csv = db.Folder() + "/irsz.csv";
    const std::pair<QByteArray, QString> files[] = {
        {QByteArray("IRSZ;Helys\xE9g\r\n2094;Pest\r\n\"1238\n\";Budapest\r\n"), ""}, // skipped, not stored with its break
        {QByteArray("IRSZ;Helys\xE9g\r\n2094;Pest\r\n6720;Sze") + QByteArray(1, '\0') + "ged\r\n", "3. sor"},
    };
    const qint64 listed = db.Sql().Integer("SELECT COUNT(*) FROM TBALAPVAROS");
    for (const auto& [bytes, said] : files) {
        Write(csv, bytes);
        try {
            const TCityImportResult result = ImportCities(db.Module(), csv);
            EXPECT_TRUE(said.isEmpty());
            EXPECT_EQ(result.skipped, 1);
        } catch (const EError& error) {
            EXPECT_TRUE(!said.isEmpty() && error.Message().contains(said)) << error.Message().toStdString();
        }
        EXPECT_EQ(db.Sql().Integer("SELECT COUNT(*) FROM TBALAPVAROS"), listed + 1); // only the first file's good line
    }
    EXPECT_THROW(ImportCities(db.Module(), "/dev/zero"), EError);
}

} // namespace
