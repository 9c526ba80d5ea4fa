/*
 * Tests the partner window's file exchange. Alt+X writes XML and Alt+C writes CSV, both in
 * windows-1250, and Alt+L reads either format back, with the file dialog answered by the test. An
 * import checks every row first; one bad row stores nothing, and each problem is shown in a list
 * window. A good import reports how many partners were new, changed and unchanged, and a change
 * adds a version row and a change-log row. The tests also cover round trips into an empty book,
 * files that are malformed or oversized, and declared encodings. The helpers read the shared
 * partner store after reloading it, keyed by PID.
 */
#include "PartnerFixture.h"

#include "db/uDmPelbanor.h"
#include "masterdata/uDmPartnerek.h"
#include "platform/widgets/uDataGrid.h"
#include "support/TAnsweredFileDialog.h"
#include "support/TAnsweredModal.h"
#include "toolkit/uToolCodepage.h"

#include <QDialog>
#include <QFile>
#include <QListWidget>
#include <QRegularExpression>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include <optional>

namespace {

// Every partner field a file carries over, the key first.
const QStringList kPartnerFields{"PID",    "PNEVE1",  "PNEVE2", "IRSZ1",   "VAROS1",         "CIM1", "IRSZ2",
                                 "VAROS2", "CIM2",    "TELEFON", "MOBIL",  "FAX",            "EMAIL", "ADOSZAM",
                                 "BANKSZAMLASZAM", "MEGJ", "BMEGJ", "WEBOLDAL", "KAPU1", "KAPU2"};

using TPartnerTexts = QMap<QString, QMap<QString, QString>>; // by key, then by field

// The store the window works on.
TDmPartnerek& Partners() {
    // Instance hands back the store shared per module and user; reloading it picks up rows that
    // the window or SQL wrote since it last read.
    TDmPartnerek& data = TMintaAlapadatData::Instance<TDmPartnerek>(dmMain->DatabaseModule(), dmMain->UserName());
    data.ReloadRecords(QString());
    return data;
}

TPartnerTexts StoredPartners() {
    TPartnerTexts partners;
    TMemTable& table = Partners().MM;
    for (table.First(); !table.Eof(); table.Next())
        for (const QString& field : kPartnerFields) partners[table.Value("PID").toString()][field] = table.Value(field).toString();
    return partners;
}

void StorePartner(const QMap<QString, QString>& values) {
    TDmPartnerek& data = Partners();
    data.AppendRecord();
    // Only the given fields are set; PID is left to the store, which assigns it when the record is
    // posted.
    for (auto value = values.begin(); value != values.end(); ++value) data.MM.SetValue(value.key(), value.value());
    // ASSERT inside a void helper returns from this helper only; the calling test goes on with a
    // failure recorded.
    ASSERT_TRUE(data.PostRecord());
}

QString ReadText(const QString& fileName) {
    QFile file(fileName);
    // A file that cannot be opened reads as an empty string, which then fails the content checks
    // instead of crashing.
    return file.open(QIODevice::ReadOnly) ? DecodeWin1250(file.readAll()) : QString();
}

void WriteFile(const QString& fileName, const QByteArray& bytes) {
    QFile file(fileName);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The QFile destructor closes and flushes the file when the helper returns, before any import
    // reads it.
    file.write(bytes);
}

// Presses the key of the partner window with the file dialog answered by `fileName`.
void WithFile(TFrmPartnerek& window, TFileDialog dialog, const QString& fileName, int key) {
    // The answer object lives while PreviewKey runs, so the dialog opened by the key receives
    // `fileName`.
    TAnsweredFileDialog answer(dialog, fileName);
    window.PreviewKey(key, Qt::AltModifier);
}

// Alt+L is the import key; the dialog kind Import covers both CSV and XML files.
void Import(TFrmPartnerek& window, const QString& fileName) { WithFile(window, TFileDialog::Import, fileName, Qt::Key_L); }

class PartnerExchangeTest : public PartnerTest {
protected:
    // Each test gets its own temporary folder, removed when the fixture is destroyed.
    QTemporaryDir folder;
};

} // namespace

TEST_F(PartnerExchangeTest, TheXmlDocumentNamesTheWindowAndCountsTheFields) {
    auto window = OpenWindow();
    ASSERT_TRUE(AddPartner(*window, QStringLiteral("Kiss Anna")));
    ASSERT_TRUE(AddPartner(*window, QStringLiteral("Ágoston Béla")));
    window->Data().MM.First();
    WithFile(*window, TFileDialog::Xml, folder.filePath("partnerek.xml"), Qt::Key_X);
    const QString text = ReadText(folder.filePath("partnerek.xml"));
    EXPECT_TRUE(text.startsWith(QStringLiteral("<?xml version=\"1.0\" encoding=\"windows-1250\"?>\r\n<Root>\r\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("<TABLE date=\"2009.03.15.\" datatype=\"form\" dataname=\"FrmPartnerek\">")));
    // Each of the two records carries the same ID element, so it occurs exactly twice.
    EXPECT_EQ(text.count(QStringLiteral("<ID>27</ID>")), 2);
    const QString first = text.section(QStringLiteral("<RECORD recid=\"1\">"), 1).section(QStringLiteral("</RECORD>"), 0, 0);
    QStringList elements;
    for (const QRegularExpressionMatch& match : QRegularExpression(QStringLiteral("<(\\w+)>")).globalMatch(first)) elements << match.captured(1);
    // The element order within a record starts RECID, PID, PNEVE1, VERZIO, PNEVE2; VERZIO falls
    // between the two name fields.
    EXPECT_EQ(elements.mid(0, 5), QStringList({"RECID", "PID", "PNEVE1", "VERZIO", "PNEVE2"}));
    EXPECT_EQ(elements.size(), 28);
    EXPECT_EQ(elements.last(), QStringLiteral("ID"));
    // The minute comes from the pinned clock, but the hour is left open because the value is
    // written in UTC (the Z suffix) and depends on the local time zone.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("<CD>2009-03-15T\\d\\d:05:00\\.000Z</CD>")).match(first).hasMatch());
    // With two records at rows 0 and 1, the export leaves the cursor on row 1 even though it
    // started on row 0.
    EXPECT_EQ(window->Data().MM.CurrentRow(), 1); // the export ends on the last record
}

TEST_F(PartnerExchangeTest, NothingToExportAndAnUnwritableFileAreSaid) {
    auto window = OpenWindow();
    WithFile(*window, TFileDialog::Csv, folder.filePath("ures.csv"), Qt::Key_C);
    EXPECT_EQ(LastMessage(), QStringLiteral("Nincs megjeleníthető,exportálható adat!"));
    WithFile(*window, TFileDialog::Xml, folder.filePath("ures.xml"), Qt::Key_X);
    EXPECT_EQ(LastMessage(), QStringLiteral("Nincs megjeleníthető,exportálható adat!"));
    // The refused CSV export must not leave even an empty file behind.
    EXPECT_FALSE(QFile::exists(folder.filePath("ures.csv")));
    ASSERT_TRUE(AddPartner(*window, QStringLiteral("Kiss Anna")));
    // Each tuple gives the dialog kind, the key and the file name for one format; the folder
    // "nincs/ilyen" does not exist, so the file cannot be created.
    for (const auto& [dialog, key, name] : {std::tuple{TFileDialog::Csv, Qt::Key_C, "p.csv"}, std::tuple{TFileDialog::Xml, Qt::Key_X, "p.xml"}}) {
        WithFile(*window, dialog, folder.filePath(QStringLiteral("nincs/ilyen/") + name), key);
        EXPECT_TRUE(LastMessage().startsWith(QStringLiteral("A fájl nem írható"))) << LastMessage().toStdString();
    }
}

TEST_F(PartnerExchangeTest, OnlyCsvAndXmlFilesAreTakenOver) {
    auto window = OpenWindow();
    Import(*window, folder.filePath("partnerek.txt"));
    // The extension alone decides the format; a .txt file is refused before anything is read.
    EXPECT_EQ(LastMessage(), QStringLiteral("Nem támogatott file formátum"));
}

// A key whose action failed is not handed on to the window once more: one file dialog per press.
TEST_F(PartnerExchangeTest, AFailedTakeOverAsksForTheFileOnce) {
    auto window = OpenWindow();
    // Showing the window and clicking on the grid view sends the key through the real event path
    // rather than calling PreviewKey directly.
    window->show();
    int asked = 0;
    SetFileChooser(TFileDialog::Import, [&] {
        ++asked;
        return folder.filePath("nincs/partnerek.csv"); // a file that cannot be read
    });
    QTest::keyClick(window->RACS->View(), Qt::Key_L, Qt::AltModifier);
    // Clearing the chooser keeps this lambda, which refers to local variables, from being used
    // after the test.
    SetFileChooser(TFileDialog::Import, nullptr);
    EXPECT_EQ(asked, 1);
    // A single message proves the failed action was not retried after the key was handed on.
    EXPECT_EQ(program.Messages().Messages().size(), 1);
}

TEST_F(PartnerExchangeTest, OneBadRowImportsNothingAndEveryProblemIsNamed) {
    auto window = OpenWindow();
    ASSERT_TRUE(AddPartner(*window, QStringLiteral("Törölt Tamás")));
    const QString deleted = PartnerId(QStringLiteral("Törölt Tamás"));
    // Marking the partner deleted with TOROLT='T' makes its id unusable for the file's fifth line.
    Sql().Exec(QStringLiteral("UPDATE TBPARTNEREK SET TOROLT='T' WHERE PID='") + deleted + QStringLiteral("'"));
    const QString csv = QStringLiteral("PID;PNEVE1;IRSZ1;VAROS1;CIM1\r\n"
                                       ";Új Partner;7621;Pécs;Fő utca 1.\r\n"
                                       ";;7621;Pécs;Fő utca 2.\r\n"
                                       ";Hosszú Város;7621;%1;Fő utca 3.\r\n"
                                       "%2;Törölt Tamás;7621;Pécs;Fő utca 4.\r\n"
                                       ";Sok Mező;7621;Pécs;Fő utca 5.;x\r\n")
                            .arg(QString(41, QLatin1Char('x')), deleted);
    WriteFile(folder.filePath("rossz.csv"), EncodeWin1250(csv));
    const qint64 before = Count("SELECT COUNT(*) FROM TBPARTNEREK");
    qint64 listedMeanwhile = -1;
    QStringList problems;
    // The callback runs while the problem list is open, capturing what the window shows at that
    // moment.
    const TAnsweredModal readProblems(ReadList(problems, [&] { listedMeanwhile = window->Data().MM.RowCount(); }));
    Import(*window, folder.filePath("rossz.csv"));
    EXPECT_EQ(problems, QStringList({
                             "Az adatátvétel nem sikerült, a program semmit sem tárolt. Hibás adatok:",
                             "3. sor: Partner nevét meg kell adnia!",
                             "4. sor: a(z) „Város (1)” legfeljebb 40 karakter lehet, a fájlban 41 karakter áll.",
                             "5. sor: a(z) " + deleted + " azonosítójú adatot törölték, ezért nem vehető át.",
                             "6. sor: több mező van benne (6), mint a fejlécben (5).",
                         }));
    // The valid second line is not stored either: the import is all or nothing.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM TBPARTNEREK"), before);
    // The only version row is the one from AddPartner; the refused import added none.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM TBPARTNEREKVER"), 1);
    EXPECT_FALSE(window->Data().IsEditing());
    EXPECT_EQ(listedMeanwhile, 0); // the refused partner is not shown while the problems are
    // The one stored partner is marked deleted, so the window lists nobody, either during the
    // problem list or after it.
    EXPECT_EQ(window->Data().MM.RowCount(), 0);
}

TEST_F(PartnerExchangeTest, AChangedCityInTheCsvMakesANewVersionAndOneChangeLogRow) {
    auto window = OpenWindow();
    ASSERT_TRUE(AddPartner(*window, QStringLiteral("Kiss Anna")));
    ASSERT_TRUE(AddPartner(*window, QStringLiteral("Nagy Béla")));
    const QString id = PartnerId(QStringLiteral("Kiss Anna"));
    WithFile(*window, TFileDialog::Csv, folder.filePath("partnerek.csv"), Qt::Key_C);
    QString csv = ReadText(folder.filePath("partnerek.csv"));
    const QString line = csv.section(QStringLiteral("\r\n"), 1, 2).split(QStringLiteral("\r\n")).filter(id).value(0);
    ASSERT_FALSE(line.isEmpty());
    // Only that line's postcode and city change; the other partner's line stays as exported.
    csv.replace(line, QString(line).replace(QStringLiteral(";7621;Pécs;"), QStringLiteral(";9021;Győr;")));
    // Writing the edited text back as UTF-8 instead of windows-1250 checks that the import still
    // reads the accented letters correctly.
    WriteFile(folder.filePath("partnerek.csv"), csv.toUtf8()); // saved again by a spreadsheet, as UTF-8
    Import(*window, folder.filePath("partnerek.csv"));
    EXPECT_EQ(LastMessage(), QStringLiteral("Az adatátvétel kész.\nÚj: 0\nMódosított: 1\nVáltozatlan: 1"));
    // Integer reads the VERZIO value itself, so this expects the version to be 2.
    EXPECT_EQ(Count("SELECT VERZIO FROM TBPARTNEREKVER WHERE PID='" + id + "'"), 2);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM TBPARTNEREK WHERE PID='" + id + "' AND VERZIO=2 AND VAROS1='Győr' AND IRSZ1='9021'"), 1);
    ASSERT_EQ(Count("SELECT COUNT(*) FROM TBSYSVALTOZASNAPLO WHERE TIPUS='PARTNEREK' AND KULCS='" + id + "'"), 1);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM TBSYSVALTOZASNAPLO"), 1);
    // The change-log text holds "id,name", then one "FIELD=old=>new" per changed field, each
    // separated by \r, then the date from the pinned clock.
    EXPECT_EQ(Sql().String("SELECT ELTERES FROM TBSYSVALTOZASNAPLO"),
              id + QStringLiteral(",Kiss Anna\rIRSZ1=7621=>9021\rVAROS1=Pécs=>Győr\rVáltoztatás dátuma:2009.03.15. 14:05"));
    ASSERT_TRUE(window->Data().MM.Locate(QStringLiteral("PID"), id));
    // After the import, the editor shows the new city once the cursor is on that partner.
    EXPECT_EQ(window->eVAROS1->text(), QStringLiteral("Győr"));
}

// Partners of every sort of text go out to a file and come back into a new book unchanged.
TEST(PartnerRoundTrip, IntoAFreshDatabaseNothingIsLost) {
    // This plain TEST has no fixture, so it pins and unpins the clock itself.
    PinClock(QDateTime(QDate(2009, 3, 15), QTime(14, 5)));
    QTemporaryDir folder;
    // Holding the program in an optional lets it be destroyed and built again, so each import
    // below starts with none of these partners.
    std::optional<TTestProgram> program(std::in_place);
    // The values include XML-special characters, quotes, a ";", and accented letters such as ő and
    // ű that windows-1250 can encode.
    const QMap<QString, QString> full{
        {"PNEVE1", "Őrült Ügyvédi Iroda & Társa"}, {"PNEVE2", "Kis \"Öcsi\" <Bt>"}, {"IRSZ1", "7621"}, {"VAROS1", "Pécs"},
        {"CIM1", "Fő utca 1. 2/3"}, {"IRSZ2", "9021"}, {"VAROS2", "Győr"}, {"CIM2", "Árpád út 5."}, {"TELEFON", "+36 1 555 0101"},
        {"MOBIL", "+36 30 123 4567"}, {"FAX", "1-555-0102"}, {"EMAIL", "iroda@pelda.hu"}, {"ADOSZAM", "12345678-2-41"},
        {"BANKSZAMLASZAM", "11700000-12345678"}, {"MEGJ", "első; második"}, {"BMEGJ", "Fizetés: 8 nap <30 nap"},
        {"WEBOLDAL", "https://pelda.hu/?a=1&b=2"}, {"KAPU1", "12"}, {"KAPU2", "ű"}};
    StorePartner(full);
    StorePartner({{"PNEVE1", "Ágota Ödön"}, {"IRSZ1", "6000"}, {"VAROS1", "Kecskemét"}, {"CIM1", "Rákóczi út 2."}});
    const TPartnerTexts original = StoredPartners();
    ASSERT_EQ(original.size(), 2);
    {
        // The window is scoped so it is closed before the program it works on is reset.
        TFrmPartnerek window(nullptr);
        window.OpenAt(QString());
        WithFile(window, TFileDialog::Xml, folder.filePath("partnerek.xml"), Qt::Key_X);
        WithFile(window, TFileDialog::Csv, folder.filePath("partnerek.csv"), Qt::Key_C);
    }
    // The CSV export drops ";" from values, so the CSV round trip is compared against a copy
    // without them.
    TPartnerTexts withoutSemicolons = original; // the CSV form leaves ";" out of every value
    for (auto& partner : withoutSemicolons)
        for (QString& value : partner) value.remove(QLatin1Char(';'));
    for (const auto& [file, expected] : {std::pair{"partnerek.xml", original}, std::pair{"partnerek.csv", withoutSemicolons}}) {
        SCOPED_TRACE(file);
        // Resetting before emplacing destroys the old program before the new one is built.
        program.reset();
        program.emplace();
        TFrmPartnerek window(nullptr);
        window.OpenAt(QString());
        Import(window, folder.filePath(QString::fromLatin1(file)));
        EXPECT_EQ(program->Messages().Last().text, QStringLiteral("Az adatátvétel kész.\nÚj: 2\nMódosított: 0\nVáltozatlan: 0"));
        EXPECT_EQ(StoredPartners(), expected);
        // Importing the same file again reports both partners as unchanged and creates no new
        // versions.
        Import(window, folder.filePath(QString::fromLatin1(file))); // a second time changes nothing
        EXPECT_EQ(program->Messages().Last().text, QStringLiteral("Az adatátvétel kész.\nÚj: 0\nMódosított: 0\nVáltozatlan: 2"));
    }
    program.reset();
    UnpinClock();
}

// What the CSV form cannot carry (a ";", an outer blank) counts as unchanged: export, change one cell,
// import changes that partner alone. Values a spreadsheet would run are written as text and come back.
TEST_F(PartnerExchangeTest, ExportEditOneCellImportChangesExactlyThatPartner) {
    auto window = OpenWindow();
    const QString formula = QStringLiteral("=HYPERLINK(\"http://x.hu\";\"katt\")");
    ASSERT_TRUE(AddPartner(*window, QStringLiteral("Kiss Anna")));
    ASSERT_TRUE(AddPartner(*window, QStringLiteral("Nagy Béla")));
    ASSERT_TRUE(AddPartner(*window, QStringLiteral("Szabó Cecil")));
    // An embedded ";" and leading and trailing blanks are the two things the CSV form cannot
    // carry.
    Sql().Exec("UPDATE TBPARTNEREK SET MEGJ='első; második', CIM1=' Fő utca 1. ' WHERE PNEVE1='Kiss Anna'");
    Sql().Exec("UPDATE TBPARTNEREK SET TELEFON='+36 1 555 0101', MEGJ='" + QString(formula).replace("'", "''") +
               "', BMEGJ='@SUM(A1)' WHERE PNEVE1='Nagy Béla'");
    window->Data().ReloadRecords(QString());
    const QString nagy = PartnerId(QStringLiteral("Nagy Béla")), szabo = PartnerId(QStringLiteral("Szabó Cecil"));
    WithFile(*window, TFileDialog::Csv, folder.filePath("p.csv"), Qt::Key_C);
    QString csv = ReadText(folder.filePath("p.csv"));
    // A value starting with "+" is written with a leading "'" so a spreadsheet keeps it as text.
    EXPECT_TRUE(csv.contains(";'+36 1 555 0101;")) << csv.toStdString();
    // The formula loses its ";"; both it and the "@" value get the leading "'".
    EXPECT_TRUE(csv.contains(";'=HYPERLINK(\"http://x.hu\"\"katt\");'@SUM(A1);")) << csv.toStdString();
    const QString line = csv.split(QStringLiteral("\r\n")).filter(szabo).value(0);
    ASSERT_FALSE(line.isEmpty());
    csv.replace(line, QString(line).replace(QStringLiteral(";Fő utca 1.;"), QStringLiteral(";Fő utca 9.;")));
    WriteFile(folder.filePath("p.csv"), EncodeWin1250(csv));
    Import(*window, folder.filePath("p.csv"));
    // The three unrepresentable values are Kiss Anna's MEGJ and CIM1 and Nagy Béla's formula,
    // which held a ";"; all three count as unchanged, so only Szabó Cecil is modified.
    EXPECT_EQ(LastMessage(), QStringLiteral("Az adatátvétel kész.\nÚj: 0\nMódosított: 1\nVáltozatlan: 2\n"
                                            "A CSV-formátumban nem ábrázolható, ezért változatlanul hagyott értékek: 3"));
    EXPECT_EQ(Count("SELECT COUNT(*) FROM TBPARTNEREK WHERE VERZIO=2"), 1);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM TBPARTNEREK WHERE VERZIO=2 AND PID='" + szabo + "' AND CIM1='Fő utca 9.'"), 1);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM TBSYSVALTOZASNAPLO"), 1);
    // Kiss Anna keeps her original ";" and blanks instead of the stripped forms read from the
    // file.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM PRPARTNEREK WHERE MEGJ='első; második' AND CIM1=' Fő utca 1. '"), 1);

    // Into a new book the values come back without the "'" that kept them text.
    TMintaAlapadatData::ForgetInstances();
    for (const char* statement : {"DELETE FROM TBPARTNEREK", "DELETE FROM TBPARTNEREKVER", "DELETE FROM TBSYSVALTOZASNAPLO"})
        Sql().Exec(statement);
    auto fresh = OpenWindow();
    Import(*fresh, folder.filePath("p.csv"));
    // Imported into an empty book, the formula comes back without the protective "'" but also
    // without its ";", which the export already removed.
    EXPECT_EQ(Sql().String("SELECT MEGJ FROM PRPARTNEREK WHERE PID='" + nagy + "'"), QString(formula).remove(';'));
    EXPECT_EQ(Sql().String("SELECT TELEFON FROM PRPARTNEREK WHERE PID='" + nagy + "'"), "+36 1 555 0101");
}

// Files meant to crash, exhaust or fool the import: each is refused with a message, nothing stored.
TEST_F(PartnerExchangeTest, HostileFilesAreRefusedAndNothingIsStored) {
    auto window = OpenWindow();
    ASSERT_TRUE(AddPartner(*window, QStringLiteral("Kiss Anna")));
    const QString header = "PID;PNEVE1;IRSZ1;VAROS1;CIM1\r\n";
    // The record is left open inside CIM1, so each case supplies the cell's content followed by
    // `close`.
    const QString record = QString::fromUtf8("<?xml version=\"1.0\" encoding=\"windows-1250\"?>\r\n<Root><DATA><TABLE><RECORDS>"
                                             "<RECORD recid=\"1\"><PNEVE1>Új</PNEVE1><IRSZ1>7621</IRSZ1><VAROS1>Pécs</VAROS1><CIM1>");
    const QString close = "</CIM1></RECORD></RECORDS></TABLE></DATA></Root>\r\n";
    QByteArray wideHeader = "PNEVE1";
    // The header carries 50,001 field names, well past the 200-field limit named in the expected
    // message.
    for (int field = 0; field < 50000; ++field) wideHeader += ";F" + QByteArray::number(field);
    QByteArray manyNames = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Root><DATA><TABLE><RECORDS><RECORD recid=\"1\"><PNEVE1>x</PNEVE1>";
    // The record carries 300,000 differently named empty elements, which exceeds the limit on
    // distinct field names.
    for (int field = 0; field < 300000; ++field) manyNames += "<F" + QByteArray::number(field) + "/>";
    manyNames += "</RECORD></RECORDS></TABLE></DATA></Root>";
    const struct {
        const char* name;
        QByteArray bytes;
        bool listed; // refused record by record in the list window; otherwise the file as a whole
        QString said;
    } files[] = {
        {"mely.xml", "<Root>" + QByteArray("<a>").repeated(60000) + QByteArray("</a>").repeated(60000) + "</Root>", false, "túl mélyen"},
        {"gyerek.xml", EncodeWin1250(record + "<b>x</b>" + close), false, "a(z) CIM1 mezőben egy B elem áll"},
        {"szeles.csv", wideHeader + QByteArray("\r\nx").repeated(1000), false, "több mint 200 mező áll"},
        {"sokmezo.xml", manyNames, false, "több mint 200 féle mezőt"},
        {"kodolas.xml", (record + QString::fromUtf8("Fő utca 1.") + close).toUtf8(), false,
         "windows-1250 kódolásúnak mondja magát, de a bájtjai UTF-8"},
        {"sortores.csv", EncodeWin1250(header + QString::fromUtf8(";Új;\"1238\n\";Pécs;Fő utca 1.\r\n")), true, "vezérlőkarakter"},
        {"nul.csv", EncodeWin1250(header + QString::fromUtf8(";Új;7621;Pé")) + QByteArray(1, '\0') + "cs;F\xf5 utca 1.\r\n", true,
         "vezérlőkarakter"},
        {"idegen.csv", EncodeWin1250(header + QString::fromUtf8("X123;Új;7621;Pécs;Fő utca 1.\r\n")), true,
         "nem a program által kiosztott formájú"},
        {"nagy.csv", EncodeWin1250(header + QString::fromUtf8("P9999999999999;Új;7621;Pécs;Fő utca 1.\r\n")), true, "száma túl nagy"},
        {"ketszer.csv",
         EncodeWin1250(header + QString::fromUtf8("P0000000000777;Új;7621;Pécs;Fő utca 1.\r\nP0000000000777;Új;7621;Pécs;Fő utca 2.\r\n")),
         true, "a(z) P0000000000777 azonosító a fájlban már szerepelt (2. sor)"},
    };
    for (const auto& file : files) {
        SCOPED_TRACE(file.name);
        WriteFile(folder.filePath(file.name), file.bytes);
        // Clearing the messages makes LastMessage refer to this file's import only.
        program.Messages().Clear();
        QStringList listed;
        std::optional<TAnsweredModal> read;
        // Only cases rejected row by row open the list window, so only they get an answer that
        // reads it.
        if (file.listed) read.emplace(ReadList(listed));
        Import(*window, folder.filePath(file.name));
        const QString said = file.listed ? listed.join('\n') : LastMessage();
        EXPECT_TRUE(said.contains(file.said)) << said.toStdString();
        // Only Kiss Anna remains after each case: no file stored anything.
        EXPECT_EQ(Count("SELECT COUNT(*) FROM TBPARTNEREK"), 1);
    }
    // A link to /dev/zero names an endless device rather than a regular file, and the import
    // refuses it before reading.
    ASSERT_TRUE(QFile::link("/dev/zero", folder.filePath("zero.csv")));
    Import(*window, folder.filePath("zero.csv"));
    EXPECT_TRUE(LastMessage().startsWith(QString::fromUtf8("Ez nem közönséges fájl"))) << LastMessage().toStdString();
    QFile big(folder.filePath("oriasi.csv"));
    // A 40 MB file exceeds the 32 MB limit, so it is refused on its size alone.
    ASSERT_TRUE(big.open(QIODevice::WriteOnly) && big.resize(40 * 1024 * 1024));
    big.close();
    Import(*window, folder.filePath("oriasi.csv"));
    EXPECT_TRUE(LastMessage().startsWith(QString::fromUtf8("A fájl túl nagy, legfeljebb 32 MB"))) << LastMessage().toStdString();
    EXPECT_EQ(Count("SELECT COUNT(*) FROM TBPARTNEREK"), 1);
}

// A key of the program's own form that this book has not given out is taken, and the key generator
// moves past it, so a new partner never collides with it.
TEST_F(PartnerExchangeTest, AForeignKeyOfTheProgramsFormMovesTheGeneratorPastIt) {
    auto window = OpenWindow();
    WriteFile(folder.filePath("p.csv"), EncodeWin1250("PID;PNEVE1;IRSZ1;VAROS1;CIM1\r\nP0000000000500;Más Könyvből;7621;Pécs;Fő utca 1.\r\n"));
    Import(*window, folder.filePath("p.csv"));
    EXPECT_EQ(LastMessage(), QStringLiteral("Az adatátvétel kész.\nÚj: 1\nMódosított: 0\nVáltozatlan: 0"));
    ASSERT_TRUE(AddPartner(*window, QStringLiteral("Helyi Partner")));
    // The comparison is on the text of the two ids, which shows that the new key comes after the
    // imported one.
    EXPECT_GT(PartnerId(QStringLiteral("Helyi Partner")), QStringLiteral("P0000000000500"));
}

// Encodings the document names are read as named: ISO-8859-2, UTF-16 with its byte-order mark.
TEST_F(PartnerExchangeTest, DeclaredEncodingsAreReadAsDeclared) {
    auto window = OpenWindow();
    const QString text = QString::fromUtf8("<?xml version=\"1.0\" encoding=\"%1\"?>\r\n<Root><DATA><TABLE><RECORDS><RECORD recid=\"1\">"
                                           "<PNEVE1>Őz Ödön %2</PNEVE1><IRSZ1>9021</IRSZ1><VAROS1>Győr</VAROS1><CIM1>Fő utca 1.</CIM1>"
                                           "</RECORD></RECORDS></TABLE></DATA></Root>\r\n");
    QStringEncoder latin2("ISO-8859-2");
    // UTF-16LE with a byte-order mark, matching the encoding named in the declaration.
    QStringEncoder utf16(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom);
    // The names end in 1 and 2, so the two files hold different partners and each import reports
    // one new partner.
    const std::pair<const char*, QByteArray> files[] = {{"latin2.xml", latin2.encode(text.arg("ISO-8859-2", "1"))},
                                                        {"utf16.xml", utf16.encode(text.arg("UTF-16", "2"))}};
    for (const auto& [name, bytes] : files) {
        SCOPED_TRACE(name);
        WriteFile(folder.filePath(name), bytes);
        Import(*window, folder.filePath(name));
        EXPECT_EQ(LastMessage(), QStringLiteral("Az adatátvétel kész.\nÚj: 1\nMódosított: 0\nVáltozatlan: 0"));
    }
    // Both partners are found with the accented name and city intact, so each file was decoded as
    // declared.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM PRPARTNEREK WHERE PNEVE1 STARTING WITH 'Őz Ödön' AND VAROS1='Győr'"), 2);
}
