/*
 * The command-line front end and the program start. IsCommandLineJob decides whether the arguments
 * name a job, and RunCommandLine runs the first matching job in a fixed order of priority. Jobs
 * answer with an exit code: 0 done, 1 failed with the reason on stderr, 2 for options that make no
 * sense, with the usage text. Print, report, check and partner jobs share RunPrintJob, which sends
 * message boxes to the terminal and opens the data module. UseOwnEngineLockFolder,
 * PrepareUserFolder and RunProgram prepare and start the window.
 */
#include "shell/uStartup.h"

#include "appcore/uToolMessage.h"
#include "appcore/uToolPath.h"
#include "cashdesk/uCashDesk.h"
#include "cashdesk/uDemoBook.h"
#include "cashdesk_windows/uFrmPenztarBizonylatok.h"
#include "db/uDbSchema.h"
#include "db/uDmMain.h"
#include "db/uDmPelbanor.h"
#include "db/uToolDb.h"
#include "db/uToolDbBackup.h"
#include "db/uToolXmlDocument.h"
#include "framework/uToolExport.h"
#include "masterdata/uCityImport.h"
#include "masterdata/uDeviza.h"
#include "masterdata/uDmPartnerek.h"
#include "masterdata_windows/uFrmPartnerek.h"
#include "reports/uMintaRiport.h"
#include "reports/uReportExport.h"
#include "reports/uReportMail.h"
#include "reports/uRepPenztarBizonylat.h"
#include "reports/uRepPenztarJelentes.h"
#include "shell/uAdminJobs.h"
#include "shell/uFrmMain.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <functional>
#include <optional>

namespace {

// Every option here is also in the known list of HasUnknownOption; one left out of that list would
// be refused as unknown.
const QString kCreateDatabase = QStringLiteral("--create-database");
const QString kImportCities = QStringLiteral("--import-cities");
const QString kPrintVoucher = QStringLiteral("--print-voucher");
const QString kPdf = QStringLiteral("--pdf");
const QString kPrinter = QStringLiteral("--printer");
const QString kExport = QStringLiteral("--export");
const QString kCopies = QStringLiteral("--copies");
const QString kCashReport = QStringLiteral("--cash-report");
const QString kPeriod = QStringLiteral("--period");
const QString kBackup = QStringLiteral("--backup");
const QString kRestore = QStringLiteral("--restore");
const QString kTo = QStringLiteral("--to");
const QString kExportPartners = QStringLiteral("--export-partners");
const QString kImportPartners = QStringLiteral("--import-partners");
const QString kCheckBook = QStringLiteral("--check-book");
const QString kEmail = QStringLiteral("--email");
const QString kSmtp = QStringLiteral("--smtp");
const QString kFrom = QStringLiteral("--from");

// Everything said goes to stderr in UTF-8, one call per line.
void Say(const QString& text) { std::fprintf(stderr, "%s\n", text.toUtf8().constData()); }

// The demo book speaks through the message boxes; without a display they go to the terminal.
void WriteDemo(const TDataBaseSettings& settings) {
    // Every message is written as "caption: text" and answered OK, so writing the demo book never
    // waits for a user.
    SetMessageResponder([](const TMessageRequest& request) {
        Say(request.caption + QStringLiteral(": ") + request.text);
        return int(AnswerOk);
    });
    TdmMain dataModule;
    dataModule.ConnectTo(settings);
    WriteDemoBook(dmMain->DatabaseModule(), QDate::currentDate());
}

// Clearing Server makes the book a local file, whatever Settings.ini names. A relative path is
// resolved against the working directory.
int CreateDatabaseJob(const QString& path, bool demo) {
    TDataBaseSettings settings = ReadDatabaseSettings();
    settings.Server.clear();
    settings.Database = QFileInfo(path).absoluteFilePath();
    try {
        CreateDatabase(settings.Database, TFbLogin{settings.User, settings.Password});
        if (demo) WriteDemo(settings);
    } catch (const EError& error) {
        Say(QStringLiteral("Az adatbázis nem hozható létre: %1").arg(error.Message()));
        return 1;
    }
    Say(QStringLiteral("Az adatbázis elkészült: %1%2").arg(settings.Database, demo ? QStringLiteral(" (bemutató adatokkal)") : QString()));
    return 0;
}

int ImportCitiesJob(const QString& fileName) {
    // A module of its own is used, with the stored settings, instead of the program's data module.
    TDmPelbanor module;
    module.LoadSettings();
    try {
        const TCityImportResult result = ImportCities(module, fileName);
        Say(QStringLiteral("Betöltött települések: %1, kihagyott sorok: %2").arg(result.stored).arg(result.skipped));
    } catch (const EError& error) {
        Say(QStringLiteral("A települések nem tölthetők be: %1").arg(error.Message()));
        return 1;
    }
    return 0;
}

QString Usage() {
    return QStringLiteral("Használat:\n"
                          "  pelbanor                          a program indítása\n"
                          "  pelbanor --help                   ez a leírás\n"
                          "  pelbanor --create-database FÁJL [--demo]\n"
                          "                                    új adatbázis (bemutató adatokkal)\n"
                          "  pelbanor --import-cities FÁJL     a postai irányítószám-lista betöltése\n"
                          "  pelbanor --backup FÁJL            az adatbázis mentése (.fbk)\n"
                          "  pelbanor --restore FÁJL --to ÚJFÁJL\n"
                          "                                    a mentés visszatöltése új adatbázisba\n"
                          "  pelbanor --check-book [FÁJL]      az adatbázis (vagy egy .fbk mentés) ellenőrzése;\n"
                          "                                    kilépési kód: 0 hibátlan, 1 hibás\n"
                          "  pelbanor --print-voucher SZÁM --pdf FÁJL | --export FÁJL\n"
                          "                                    a bizonylat (pl. HUF000012) PDF-be vagy a fájl\n"
                          "                                    kiterjesztése szerinti formában írása (.pdf .html\n"
                          "                                    .xlsx .xml .rtf .txt .prn .png .jpg .bmp .tif .gif)\n"
                          "  pelbanor --print-voucher SZÁM --printer NÉV [--copies N]\n"
                          "                                    a bizonylat nyomtatása (üres név: alapértelmezett)\n"
                          "  pelbanor --cash-report PÉNZTÁR [--period open|N] --pdf FÁJL | --export FÁJL\n"
                          "                                    a pénztárjelentés fájlba írása (N: a zárás sorszáma)\n"
                          "  pelbanor --print-voucher SZÁM | --cash-report PÉNZTÁR [--period open|N]\n"
                          "           --email CÍM --smtp KISZOLGÁLÓ[:PORT] [--from CÍM]\n"
                          "                                    elküldés e-mailben, PDF-mellékletként (port: 25;\n"
                          "                                    feladó: pelbanor@ és a gép neve; belépés:\n"
                          "                                    PELBANOR_SMTP_USER, PELBANOR_SMTP_PASSWORD)\n"
                          "  pelbanor --export-partners FÁJL   a partnerek exportálása (.csv vagy .xml)\n"
                          "  pelbanor --import-partners FÁJL   partnerek átvétele (.csv vagy .xml)\n"
                          "  pelbanor --upgrade-database [ADATBÁZIS]\n"
                          "                                    mentés után a mostani szerkezetre hozza az adatbázist\n"
                          "  pelbanor --add-user NÉV | --remove-user NÉV | --list-users\n"
                          "                                    személyes belépések a kiszolgálón (a tulajdonos\n"
                          "                                    belépése: ISC_USER, ISC_PASSWORD; az új jelszó a\n"
                          "                                    terminálról vagy a PELBANOR_NEW_PASSWORD változóból)");
}

// The value after an option; empty when the option is missing or has none.
QString OptionValue(const QStringList& arguments, const QString& option) {
    // Only the first occurrence counts. ["p", "--backup"] gives "" and ["p", "--backup", "x.fbk"]
    // gives "x.fbk". The value may be another option, which callers test with startsWith("--").
    const qsizetype at = arguments.indexOf(option);
    return at >= 0 && at + 1 < arguments.size() ? arguments.at(at + 1) : QString();
}

// Backup and restore work on the database Settings.ini names: 0 when done, 1 when not (the reason on
// stderr).
int BackupJob(const QStringList& arguments) {
    const QString backupFile = OptionValue(arguments, kBackup);
    const QString restoreFile = OptionValue(arguments, kRestore);
    const QString target = OptionValue(arguments, kTo);
    // The equality test refuses both --backup and --restore, and neither. --backup then needs a
    // file, and --restore a file and --to.
    if (arguments.contains(kBackup) == arguments.contains(kRestore) || (arguments.contains(kBackup) && backupFile.isEmpty()) ||
        (arguments.contains(kRestore) && (restoreFile.isEmpty() || target.isEmpty()))) {
        Say(Usage());
        return 2;
    }
    try {
        if (!backupFile.isEmpty()) {
            Say(BackupDoneText(BackupDatabase(ReadDatabaseSettings(), backupFile, nullptr), backupFile));
        } else {
            RestoreDatabase(ReadDatabaseSettings(), restoreFile, target, nullptr);
            Say(QStringLiteral("Az adatbázis visszatöltve: %1").arg(target));
        }
    } catch (const EError& error) {
        // Error texts break lines with \r, which becomes \n for the terminal.
        Say(QString(error.Message()).replace(QLatin1Char('\r'), QLatin1Char('\n')));
        return 1;
    }
    return 0;
}

// The configured book, a database file, or a backup restored for the check.
TBookCheck CheckNamedBook(const QString& path) {
    // An empty path checks the configured server and database. A .fbk name, in any case, checks
    // the backup. Any other path must be an existing file, checked as a local book by its absolute
    // path. A missing file throws, and CheckBookJob reports it with exit 1.
    const TDataBaseSettings settings = ReadDatabaseSettings();
    const TFbLogin login{settings.User, settings.Password};
    if (path.isEmpty()) return CheckBook(settings.Server, settings.Database, login, TBookUse::Shared);
    if (path.endsWith(QStringLiteral(".fbk"), Qt::CaseInsensitive)) return CheckBackupFile(path, login);
    if (!QFileInfo(path).isFile()) throw EError(QStringLiteral("Nincs ilyen fájl: %1").arg(path));
    return CheckBook(QString(), QFileInfo(path).absoluteFilePath(), login, TBookUse::Shared);
}

// One line per finding, then the summary, on the standard output: 0 when clean, 1 otherwise.
int CheckBookJob(const QStringList& arguments) {
    // The file is optional; "--check-book --to x" takes "--to" as its value and is refused with 2.
    const QString path = OptionValue(arguments, kCheckBook);
    if (path.startsWith(QStringLiteral("--"))) {
        Say(Usage());
        return 2;
    }
    try {
        const TBookCheck check = CheckNamedBook(path);
        // The findings come first and the summary last, on stdout, so they can be piped apart from
        // the messages on stderr.
        for (const QString& line : check.findings + check.Summary())
            std::printf("%s\n", QString(line).replace(QLatin1Char('\r'), QLatin1Char('\n')).toUtf8().constData());
        return check.Clean() ? 0 : 1;
    } catch (const EError& error) {
        Say(QStringLiteral("Az adatbázis nem ellenőrizhető: %1").arg(QString(error.Message()).replace(QLatin1Char('\r'), QLatin1Char('\n'))));
        return 1;
    }
}

// Without a display the message boxes go to the terminal; a question is answered no. Counts errors.
void SpeakToTerminal(int& errors) {
    // Each error message raises the caller's counter. Questions get No, so a job never proceeds on
    // a question it cannot ask.
    SetMessageResponder([&errors](const TMessageRequest& request) {
        if (request.kind == TMessageKind::Error) ++errors;
        Say(request.text);
        return int(request.kind == TMessageKind::Question ? AnswerNo : AnswerOk);
    });
}

// Runs a printing job on the database Settings.ini names: 0 when it did its work, 1 when it could not
// (the reason said on stderr).
int RunPrintJob(const std::function<bool()>& job) {
    // The responder is set before the data module is made, so connection failures are said on the
    // terminal too. The result is 1 when the job returns false, throws EError, or showed any error
    // message even though it returned true.
    int errors = 0;
    SpeakToTerminal(errors);
    SetWindowlessPrinting(true);
    TdmMain dataModule;
    if (!dataModule.DatabaseModule().Connected()) return 1; // the reason has been said
    try {
        if (!job()) return 1;
    } catch (const EError& error) {
        Say(error.Message());
        return 1;
    }
    return errors == 0 ? 0 : 1;
}

// The file a print job writes: --pdf FILE, or --export FILE in the format of its extension.
struct TFileTarget {
    QString path;
    std::optional<TExportFormat> format;
};

// --pdf wins and always gives PDF, whatever the extension: "--pdf r.txt" writes a PDF. Otherwise
// the format comes from the --export file's extension and is empty when ExportFormatForPath knows
// none.
TFileTarget FileTarget(const QStringList& arguments) {
    if (arguments.contains(kPdf)) return {OptionValue(arguments, kPdf), TExportFormat::Pdf};
    const QString path = OptionValue(arguments, kExport);
    return {path, ExportFormatForPath(path)};
}

// The e-mail with its address and server; --smtp and --from only with it.
bool MailOptionsComplete(const QStringList& arguments) {
    // Without --email, neither --smtp nor --from may appear. With it, the address and the server
    // must have values, and --from, when given, as well.
    if (!arguments.contains(kEmail)) return !arguments.contains(kSmtp) && !arguments.contains(kFrom);
    return !OptionValue(arguments, kEmail).isEmpty() && !OptionValue(arguments, kSmtp).isEmpty() &&
           (!arguments.contains(kFrom) || !OptionValue(arguments, kFrom).isEmpty());
}

// Exactly one of --pdf, --export, --email and (where it is allowed) --printer, and a file that has a
// format. Says what is wrong: false then (exit code 2).
bool CheckOutputOptions(const QStringList& arguments, const TFileTarget& target, bool printerAllowed) {
    // --printer counts only where allowed. "--pdf a.pdf --email x" counts 2 and is refused. A file
    // path that starts with "--" means the value is missing.
    const bool toFile = arguments.contains(kPdf) || arguments.contains(kExport);
    const int outputs = int(arguments.contains(kPdf)) + int(arguments.contains(kExport)) +
                        int(printerAllowed && arguments.contains(kPrinter)) + int(arguments.contains(kEmail));
    if (outputs != 1 || !MailOptionsComplete(arguments) ||
        (toFile && (target.path.isEmpty() || target.path.startsWith(QStringLiteral("--"))))) {
        Say(Usage());
        return false;
    }
    if (!target.path.isEmpty() && !target.format) {
        // The format check comes after the option count, so a file without a known format gets its
        // own message instead of the usage text.
        Say(QStringLiteral("Ismeretlen fájltípus: %1\nA fájl kiterjesztése ezek egyike legyen: .pdf .html .xlsx .xml .rtf .txt "
                           ".prn .png .jpg .bmp .tif .gif").arg(target.path));
        return false;
    }
    return true;
}

void WriteReportFile(TMintaRiport& report, const TFileTarget& target) {
    // target.format is set here because CheckOutputOptions refused a file path with no format.
    ExportReport(report.Prepare(), target.path, *target.format, report.ExportInfo());
}

// The printout as a PDF attachment. The login comes from the environment, never from the command
// line, where other users could read the password.
void MailPrintout(TMintaRiport& report, const QStringList& arguments) {
    // The port defaults to 25 when the server has none, per the usage text. Failures in sending
    // throw and end in RunPrintJob with exit 1.
    TSmtpServer server = ParseSmtpServer(OptionValue(arguments, kSmtp));
    server.user = qEnvironmentVariable("PELBANOR_SMTP_USER");
    server.password = qEnvironmentVariable("PELBANOR_SMTP_PASSWORD");
    TMailMessage message = ReportMessage(report, OptionValue(arguments, kEmail));
    message.senderAddress = arguments.contains(kFrom) ? OptionValue(arguments, kFrom) : DefaultSenderAddress();
    ComposeMail(message); // the addresses are checked before the printout is written
    message.attachments = ReportAttachments(report, report.Prepare(), QStringLiteral("pdf"));
    SendMail(message, server);
    Say(QStringLiteral("Az e-mail elküldve: %1").arg(message.recipient));
}

int PrintVoucherJob(const QStringList& arguments) {
    const QString number = OptionValue(arguments, kPrintVoucher);
    const TFileTarget target = FileTarget(arguments);
    const QString printer = arguments.contains(kPrinter) ? OptionValue(arguments, kPrinter) : QString();
    bool copiesRead = true;
    // copiesRead stays true without --copies; "--copies 0", "--copies x" or more than kMaxCopies
    // are refused with 2.
    const int copies = arguments.contains(kCopies) ? OptionValue(arguments, kCopies).toInt(&copiesRead) : 1;
    if (number.isEmpty() || !copiesRead || copies < 1 || copies > kMaxCopies) {
        Say(Usage());
        return 2;
    }
    if (!CheckOutputOptions(arguments, target, true)) return 2;
    return RunPrintJob([&] {
        // The printed number is turned into the voucher's id; a number no voucher has fails with
        // 1.
        const QString voucherId = VoucherIdByNumber(dmMain->DatabaseModule(), number);
        if (voucherId.isEmpty()) {
            Say(QStringLiteral("Nincs ilyen számú bizonylat: %1").arg(number));
            return false;
        }
        if (arguments.contains(kPrinter)) {
            // An empty printer name goes to PrintVoucher as it is, which the usage text gives as
            // the default printer.
            if (!TRepPenztarBizonylat::PrintVoucher(dmMain->DatabaseModule(), dmMain->UserName(), voucherId, copies, printer, false)) return false;
            Say(QStringLiteral("A bizonylat nyomtatva: %1 példány").arg(copies));
            return true;
        }
        TRepPenztarBizonylat report(dmMain->DatabaseModule(), dmMain->UserName());
        report.LoadVoucher(voucherId);
        if (arguments.contains(kEmail)) {
            MailPrintout(report, arguments);
            return true;
        }
        WriteReportFile(report, target);
        Say(QStringLiteral("A bizonylat fájlba írva: %1").arg(target.path));
        return true;
    });
}

int CashReportJob(const QStringList& arguments) {
    // Upper-cased, so "huf" finds the HUF desk.
    const QString cashDesk = OptionValue(arguments, kCashReport).toUpper();
    const TFileTarget target = FileTarget(arguments);
    const QString period = arguments.contains(kPeriod) ? OptionValue(arguments, kPeriod) : QStringLiteral("open");
    bool numbered = false;
    // "--period 3" gives closing 3. "open", the default, leaves numbered false. "--period 0" and
    // any other text are refused with 2.
    const int closingNumber = period.toInt(&numbered);
    if (cashDesk.isEmpty() || (period != QLatin1String("open") && (!numbered || closingNumber < 1))) {
        Say(Usage());
        return 2;
    }
    if (!CheckOutputOptions(arguments, target, false)) return 2;
    return RunPrintJob([&] {
        TDmPelbanor& book = dmMain->DatabaseModule();
        if (!CurrencyCodes(book).contains(cashDesk)) {
            Say(QStringLiteral("Nincs ilyen pénztár: %1").arg(cashDesk));
            return false;
        }
        // An empty closingId is what the loaders and WritePeriodPdf get for the open period.
        const QString closingId = numbered ? ClosingIdByNumber(book, cashDesk, closingNumber) : QString();
        if (numbered && closingId.isEmpty()) {
            Say(QStringLiteral("A(z) %1 pénztárnak nincs %2. sorszámú zárása.").arg(cashDesk).arg(closingNumber));
            return false;
        }
        // Mail and every format but PDF build the whole report in memory from the period's
        // vouchers.
        if (arguments.contains(kEmail) || target.format != TExportFormat::Pdf) {
            TMemTable vouchers;
            LoadPeriodVouchers(book, vouchers, cashDesk, closingId);
            TRepPenztarJelentes report(book, dmMain->UserName());
            report.LoadCashHeader(closingId, cashDesk);
            report.LoadVouchers(vouchers);
            if (arguments.contains(kEmail)) MailPrintout(report, arguments);
            else WriteReportFile(report, target);
        } else {
            // A PDF is laid out and written page by page, however long the period.
            TRepPenztarJelentes::WritePeriodPdf(book, dmMain->UserName(), cashDesk, closingId, target.path);
        }
        // Mail says its own line in MailPrintout, so only file output is reported here.
        if (!arguments.contains(kEmail)) Say(QStringLiteral("A pénztárjelentés fájlba írva: %1").arg(target.path));
        return true;
    });
}

// The partners of the program's book, as the window shows them.
TDmPartnerek& ProgramPartners() { return TMintaAlapadatData::Instance<TDmPartnerek>(dmMain->DatabaseModule(), dmMain->UserName()); }

bool ExportPartners(const QString& fileName) {
    TDmPartnerek& partners = ProgramPartners();
    // HasExportableRows false means no file is written and the job ends with 1.
    partners.OpenRecords(QString());
    if (!HasExportableRows(partners.MM)) return false;
    // The extension is compared in any case. Any other name gets an XML document with root "form",
    // tagged with the class name minus its first letter: TFrmPartnerek gives FrmPartnerek.
    if (QFileInfo(fileName).suffix().toUpper() == QLatin1String("CSV")) WriteCsvFile(fileName, partners.MM, QString());
    else WriteXmlDocument(fileName, partners.MM, QStringLiteral("form"), QString::fromLatin1(TFrmPartnerek::staticMetaObject.className()).mid(1), dmMain->UserName());
    Say(QStringLiteral("A partnerek exportálva: %1 (%2 partner)").arg(fileName).arg(partners.MM.RowCount()));
    return true;
}

// The window's rules and messages; the problems numbered, one a line.
bool ImportPartners(const QString& fileName) {
    const TMintaAlapadatData::TImportResult result = ProgramPartners().ImportRecords(fileName);
    // With no problems the import's summary is said. With problems, nothing was stored and each
    // problem is listed from 1.
    if (result.problems.isEmpty()) {
        Say(result.Summary().replace(QLatin1Char('\r'), QLatin1Char('\n')));
        return true;
    }
    Say(QStringLiteral("Az adatátvétel nem sikerült, a program semmit sem tárolt. Hibás adatok:"));
    for (qsizetype index = 0; index < result.problems.size(); ++index) Say(QStringLiteral("%1. %2").arg(index + 1).arg(result.problems[index]));
    return false;
}

// Partners to or from a file whose extension names the format: 0 done, 1 not (the reasons on stderr),
// 2 for options that do not make sense.
int PartnerFileJob(const QStringList& arguments) {
    const bool exporting = arguments.contains(kExportPartners);
    const QString fileName = OptionValue(arguments, exporting ? kExportPartners : kImportPartners);
    const QString extension = QFileInfo(fileName).suffix().toUpper();
    // Exactly one direction must be given, with a file name that is not another option.
    if (exporting == arguments.contains(kImportPartners) || fileName.isEmpty() || fileName.startsWith(QStringLiteral("--"))) {
        Say(Usage());
        return 2;
    }
    if (extension != QLatin1String("CSV") && extension != QLatin1String("XML")) {
        Say(QStringLiteral("Nem támogatott file formátum"));
        return 2;
    }
    // Runs through RunPrintJob for its terminal messages and the data module, although nothing is
    // printed.
    return RunPrintJob([&] { return exporting ? ExportPartners(fileName) : ImportPartners(fileName); });
}

// Options of our own begin with "--"; single-dash ones belong to Qt (-platform, -style …).
bool HasUnknownOption(const QStringList& arguments) {
    static const QStringList known{kCreateDatabase, kImportCities, QStringLiteral("--demo"), kPrintVoucher, kPdf, kPrinter,
                                   kExport, kCopies, kCashReport, kPeriod, kBackup, kRestore, kTo, kExportPartners, kImportPartners,
                                   kCheckBook, kEmail, kSmtp, kFrom};
    static const QStringList admin = AdminJobOptions();
    // argv[0] is skipped. Matching is exact, so "--pdf=x" is unknown. "--help" is in neither list,
    // so it counts as unknown, and RunCommandLine answers it with the usage text and exit 0.
    for (const QString& argument : arguments.mid(1))
        if (argument.startsWith(QStringLiteral("--")) && !known.contains(argument) && !admin.contains(argument)) return true;
    return false;
}

} // namespace

QStringList ArgumentsOf(int argc, char* argv[]) {
    QStringList arguments;
    // Decoded with the local 8-bit encoding; argv[0] is kept.
    for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}

bool IsCommandLineJob(const QStringList& arguments) {
    // Any unknown "--" option also makes a command-line run, so the usage text is printed instead
    // of the window starting.
    return arguments.contains(kCreateDatabase) || arguments.contains(kImportCities) || arguments.contains(kBackup) ||
           arguments.contains(kRestore) || arguments.contains(kExportPartners) || arguments.contains(kImportPartners) ||
           arguments.contains(kCheckBook) || JobPrints(arguments) || IsAdminJob(arguments) || HasUnknownOption(arguments);
}

bool JobPrints(const QStringList& arguments) {
    return arguments.contains(kPrintVoucher) || arguments.contains(kCashReport);
}

// One job runs, picked in this order: a voucher print wins over a cash report, and both win over
// backup and the other jobs.
int RunCommandLine(const QStringList& arguments) {
    if (HasUnknownOption(arguments)) {
        const bool help = arguments.contains(QStringLiteral("--help"));
        Say((help ? QString() : QStringLiteral("Ismeretlen kapcsoló.\n")) + Usage());
        return help ? 0 : 2;
    }
    if (arguments.contains(kPrintVoucher)) return PrintVoucherJob(arguments);
    if (arguments.contains(kCashReport)) return CashReportJob(arguments);
    if (arguments.contains(kBackup) || arguments.contains(kRestore)) return BackupJob(arguments);
    if (arguments.contains(kExportPartners) || arguments.contains(kImportPartners)) return PartnerFileJob(arguments);
    if (arguments.contains(kCheckBook)) return CheckBookJob(arguments);
    if (arguments.contains(QStringLiteral("--upgrade-database"))) return UpgradeDatabaseJob(arguments);
    if (IsAdminJob(arguments)) return UserAdminJob(arguments);
    for (const QString& job : {kCreateDatabase, kImportCities}) {
        const qsizetype at = arguments.indexOf(job);
        if (at < 0) continue;
        // A job option given last, with no file after it, is refused with 2.
        if (at + 1 >= arguments.size()) {
            Say(Usage());
            return 2;
        }
        return job == kCreateDatabase ? CreateDatabaseJob(arguments.at(at + 1), arguments.contains(QStringLiteral("--demo")))
                                      : ImportCitiesJob(arguments.at(at + 1));
    }
    // Reached when the arguments matched none of the jobs above.
    return 2;
}

void UseOwnEngineLockFolder() {
    // A FIREBIRD_LOCK already set always wins. A shared lock folder that is missing or writable is
    // left to the engine as well.
    if (qEnvironmentVariableIsSet("FIREBIRD_LOCK")) return;
    const QFileInfo shared(QStringLiteral("/tmp/firebird"));
    if (!shared.exists() || shared.isWritable()) return;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    // A folder of the user's own, under XDG_RUNTIME_DIR or, without it, under ~/.cache.
    const QString folder = JoinPath(runtime.isEmpty() ? JoinPath(QDir::homePath(), QStringLiteral(".cache")) : runtime,
                                    QStringLiteral("pelbanor-firebird"));
    QDir().mkpath(folder);
    qputenv("FIREBIRD_LOCK", QFile::encodeName(folder));
}

void PrepareUserFolder() {
    // Only an installed program gets its DATA folder and a first book.
    if (!RunsInstalled()) return;
    QDir().mkpath(JoinPath(ProgramFolder(), QStringLiteral("DATA")));
    const TDataBaseSettings settings = ReadDatabaseSettings();
    // A server book, or a file that already exists, is left alone.
    if (!settings.Server.isEmpty() || QFileInfo::exists(settings.Database)) return;
    try {
        CreateDatabase(settings.Database, TFbLogin{settings.User, settings.Password});
    } catch (const EError& error) {
        Say(QStringLiteral("Az adatbázis nem hozható létre: %1").arg(error.Message())); // the start then says it cannot connect
    }
}

int RunProgram() {
    PrepareUserFolder();
    // The browser is found by its key or created, with BizonylatPanel as its owner.
    return RunMainWindow([](QWidget* owner) {
        return FindOrCreate<TFrmPenztarBizonylatok>(QString::fromLatin1(TFrmPenztarBizonylatok::kKey), owner);
    });
}
