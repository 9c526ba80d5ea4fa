/*
 * Checks the XML exchange format: how numbers are written, the exact bytes of a written document,
 * reading a document back, the encoding used for older files, and the refusal to write an empty
 * table. Fill builds the two-row table the writing tests share. Its first row is full, and its
 * second has only PID and a midnight CD, so empty fields and times that hold only a date are
 * covered too.
 */
#include "db/uToolXmlDocument.h"
#include "platform/uMemTable.h"
#include "toolkit/uToolClock.h"
#include "toolkit/uToolErrors.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <QTimeZone>

namespace {

// A moment given in UTC, held as the local time the program works in.
QDateTime Utc(int hour, int minute) { return QDateTime(QDate(2009, 3, 15), QTime(hour, minute, 7, 250), Qt::UTC).toLocalTime(); }

// The name field is added as pneve1 but set and written as PNEVE1, so field names match without
// regard to case.
void Fill(TMemTable& table) {
    table.AddField("PID", TFieldKind::String, 14);
    table.AddField("pneve1", TFieldKind::String, 90);
    table.AddField("DB", TFieldKind::Integer);
    table.AddField("AR", TFieldKind::Float);
    table.AddField("CD", TFieldKind::DateTime);
    table.AddField("AKTIV", TFieldKind::Boolean);
    table.Open();
    table.Append();
    table.SetValue("PID", "P1");
    // The trailing control character shows up neither in the written bytes nor in the text read
    // back.
    table.SetValue("PNEVE1", QStringLiteral("Őrség & <Fű> \"Kft\" ✓\x01"));
    table.SetValue("DB", 3);
    table.SetValue("AR", 1234567.89);
    table.SetValue("CD", Utc(13, 5));
    table.SetValue("AKTIV", true);
    table.Post();
    table.Append();
    table.SetValue("PID", "P2");
    // A midnight local time is written as a date alone, with no time part.
    table.SetValue("CD", QDateTime(QDate(2009, 3, 1), QTime(0, 0)));
    table.Post();
}

} // namespace

TEST(XmlDocument, NumbersKeepThePartsFormAndEveryDigit) {
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {0, "0"},          {0.5, ".5"},         {0.05, ".05"},       {0.005, "5E-3"},      {123.4, "123.4"},
        {-2.5, "-2.5"},    {100, "100"},        {1000, "1000"},      {1e9, "1.00000E9"},   {1.5e-7, "1.5E-7"},
        {1234567, "1234567"}, {1234567.89, "1234567.89"}, {0.1 + 0.2, ".30000000000000004"}, {12345678901.5, "12345678901.5"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.text);
        EXPECT_EQ(XmlNumberText(test.value), QString::fromLatin1(test.text));
        EXPECT_EQ(XmlNumberText(test.value).replace(QLatin1String("E"), QLatin1String("e")).toDouble(), test.value);
    }
}

TEST(XmlDocument, TheExactBytesOfADocument) {
    // The pinned clock fixes both date attributes; it is released as soon as the bytes exist.
    PinClock(QDateTime(QDate(2009, 5, 17), QTime(10, 0)));
    TMemTable table;
    Fill(table);
    // The data type and user name are trimmed, and RECID and ID are added to each record beside
    // the table's fields.
    const QByteArray bytes = XmlDocumentBytes(table, QStringLiteral(" form "), QStringLiteral("FrmPartnerek"), QStringLiteral(" kovacs "));
    UnpinClock();
    const QByteArray expected =
        "<?xml version=\"1.0\" encoding=\"windows-1250\"?>\r\n"
        "<Root>\r\n"
        "  <DATA date=\"2009.05.17.\" username=\"kovacs\">\r\n"
        "    <TABLE date=\"2009.05.17.\" datatype=\"form\" dataname=\"FrmPartnerek\">\r\n"
        "      <RECORDS recordcount=\"2\">\r\n"
        "        <RECORD recid=\"1\">\r\n"
        "          <RECID>1</RECID>\r\n"
        "          <PID>P1</PID>\r\n"
        "          <PNEVE1>\xD5rs\xE9g &amp; &lt;F\xFB&gt; &quot;Kft&quot; &#10003;</PNEVE1>\r\n"
        "          <DB>3</DB>\r\n"
        "          <AR>1234567.89</AR>\r\n"
        "          <CD>2009-03-15T13:05:07.250Z</CD>\r\n"
        "          <AKTIV>True</AKTIV>\r\n"
        "          <ID>7</ID>\r\n"
        "        </RECORD>\r\n"
        "        <RECORD recid=\"2\">\r\n"
        "          <RECID>2</RECID>\r\n"
        "          <PID>P2</PID>\r\n"
        "          <PNEVE1></PNEVE1>\r\n"
        "          <DB>0</DB>\r\n"
        "          <AR>0</AR>\r\n"
        "          <CD>2009-03-01</CD>\r\n"
        "          <AKTIV>False</AKTIV>\r\n"
        "          <ID>7</ID>\r\n"
        "        </RECORD>\r\n"
        "      </RECORDS>\r\n"
        "    </TABLE>\r\n"
        "  </DATA>\r\n"
        "</Root>\r\n";
    // The first CD, given in UTC, is written in UTC with milliseconds and a Z.
    EXPECT_EQ(bytes, expected);
    EXPECT_EQ(table.CurrentRow(), 1); // ends on the last record
}

TEST(XmlDocument, ReadsBackWhatItWrote) {
    TMemTable table;
    Fill(table);
    QTemporaryDir folder;
    QFile file(folder.filePath("p.xml"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(XmlDocumentBytes(table, QStringLiteral("form"), QStringLiteral("FrmPartnerek"), QString()));
    file.close();
    const TExchangeData data = ReadXmlDocument(file.fileName());
    // RECID and ID are written but do not come back as fields.
    EXPECT_EQ(data.fields, QStringList({"PID", "PNEVE1", "DB", "AR", "CD", "AKTIV"}));
    ASSERT_EQ(data.rows.size(), 2);
    EXPECT_EQ(data.rows[0].place, QStringLiteral("1. rekord"));
    EXPECT_EQ(data.rows[0].values.value("PNEVE1"), QStringLiteral("Őrség & <Fű> \"Kft\" ✓"));
    // The float comes back as the same text it was written as.
    EXPECT_EQ(data.rows[0].values.value("AR"), QStringLiteral("1234567.89"));
    EXPECT_EQ(data.rows[1].values.value("PID"), QStringLiteral("P2"));
}

TEST(XmlDocument, OlderDocumentsDeclaringWindows1252AreReadAsWindows1250) {
    QTemporaryDir folder;
    QFile file(folder.filePath("regi.xml"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The declaration names windows-1252, but the body is read as Windows-1250.
    file.write("<?xml version=\"1.0\" encoding=\"windows-1252\"?>\r\n<Root><DATA><TABLE><RECORDS recordcount=\"1\">"
               "<RECORD recid=\"1\"><PNEVE1>\xF5sz \xFBr</PNEVE1><ID>2</ID></RECORD></RECORDS></TABLE></DATA></Root>\r\n");
    file.close();
    const TExchangeData data = ReadXmlDocument(file.fileName());
    ASSERT_EQ(data.rows.size(), 1);
    EXPECT_EQ(data.rows[0].values.value("PNEVE1"), QStringLiteral("ősz űr"));
}

TEST(XmlDocument, AnEmptyTableIsNotWritten) {
    TMemTable empty;
    empty.AddField("PID", TFieldKind::String, 14);
    empty.Open();
    QTemporaryDir folder;
    try {
        // An empty table raises EError before any file is created, so nothing is left on disk.
        WriteXmlDocument(folder.filePath("ures.xml"), empty, "form", "FrmPartnerek", "teszt");
        FAIL() << "an empty table was written";
    } catch (const EError& error) {
        EXPECT_EQ(error.Message(), QStringLiteral("Nincs megjeleníthető,exportálható adat!"));
    }
    EXPECT_FALSE(QFile::exists(folder.filePath("ures.xml")));
}
