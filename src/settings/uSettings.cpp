#include "settings/uSettings.h"

#include "db/uDbHelper.h"
#include "db/uDmPelbanor.h"
#include "db/uToolDb.h"
#include "platform/uMemTable.h"
#include "toolkit/uToolErrors.h"

#include <cstdio>

namespace {

struct TKeptRecord {
    bool loaded = false;
    quint64 attachment = 0; // the attachment it was read through
    QStringList lines;
    qint64 storedId = 0; // the row it was read from (0: there was none), to tell a newer one stored since
    QString failure;
};

TKeptRecord& Kept() {
    static TKeptRecord record;
    return record;
}

bool Escaped(QChar c) { return c == QLatin1Char('%') || (c.unicode() < 0x20 && c != QLatin1Char('\n')); }

int HexDigit(QChar c) {
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) return c.unicode() - '0';
    if (c >= QLatin1Char('A') && c <= QLatin1Char('F')) return c.unicode() - 'A' + 10;
    if (c >= QLatin1Char('a') && c <= QLatin1Char('f')) return c.unicode() - 'a' + 10;
    return -1;
}

QStringList SplitLines(const QString& text) {
    if (text.isEmpty()) return {};
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString& line : lines)
        if (line.endsWith(QLatin1Char('\r'))) line.chop(1); // a record stored with CR LF line ends
    return lines;
}

const QString kNewestId = QStringLiteral("SELECT MAX(ID) FROM TBSYSADAT");

// The stored record, decoded, and the row it comes from, read in one snapshot; throws EError when it
// cannot be read.
void ReadStoredRecord(TMintaDm& book, TKeptRecord& kept) {
    TDbHelper& helper = book.GetDbHelper();
    std::unique_ptr<TFbTransaction> transaction = helper.NewTransaction(TTransactionKind::Snapshot);
    if (!transaction) throw EError(QStringLiteral("Nincs kapcsolat az adatbázissal."));
    const QVariant stored = helper.ScalarIn(*transaction, QStringLiteral("SELECT ADATOK FROM PRSYSADAT ROWS 1"));
    kept.storedId = helper.ScalarIn(*transaction, kNewestId).toLongLong();
    transaction->Commit();
    kept.lines = SplitLines(DecodeSettingsText(stored.toString()));
}

QString ChangedMeanwhile() {
    return QStringLiteral("A beállításokat közben egy másik munkaállomás módosította; a program a mostani módosításokat nem "
                          "tárolta. Zárja be, majd nyissa meg újra az ablakot.");
}

// Inserts the record as the newest row, naming the row it was made from (0: none, the table was
// empty). The unique index on that name lets only one of two saves made from the same row be stored,
// the first two of a book included: the later one meets a conflict.
void InsertRecord(TMintaDm& book, TFbTransaction& transaction, const QString& text, qint64 readId) {
    TMemTable MM;
    MM.AddField(QStringLiteral("ADATOK"), TFieldKind::Memo);
    MM.AddField(QStringLiteral("ELOZOID"), TFieldKind::Integer);
    MM.Open();
    MM.Append();
    MM.SetValue(QStringLiteral("ADATOK"), EncodeSettingsText(text));
    MM.SetValue(QStringLiteral("ELOZOID"), readId);
    MM.Post();
    book.ExecForRecordIn(&transaction, &MM,
                         QStringLiteral("INSERT INTO TBSYSADAT(VER,KELT,ADATOK,ELOZOID) VALUES(0,CURRENT_DATE,:ADATOK,:ELOZOID)"));
}

} // namespace

TSettingLine SplitSettingLine(const QString& line) {
    const qsizetype equals = line.indexOf(QLatin1Char('='));
    if (equals < 0) return TSettingLine{};
    return TSettingLine{line.left(equals), line.mid(equals + 1), true};
}

QString EncodeSettingsText(const QString& text) {
    QString stored;
    stored.reserve(text.size());
    for (const QChar c : text) {
        if (Escaped(c)) stored += QStringLiteral("%%1").arg(c.unicode(), 2, 16, QLatin1Char('0')).toUpper();
        else stored += c;
    }
    return stored;
}

QString DecodeSettingsText(const QString& stored) {
    QString text;
    text.reserve(stored.size());
    for (qsizetype i = 0; i < stored.size(); ++i) {
        if (stored[i] != QLatin1Char('%')) {
            text += stored[i];
            continue;
        }
        const int high = i + 2 < stored.size() ? HexDigit(stored[i + 1]) : -1;
        const int low = high >= 0 ? HexDigit(stored[i + 2]) : -1;
        if (low < 0) throw EError(QStringLiteral("A tárolt beállítások szövege sérült (%1. karakter).").arg(i + 1));
        text += QChar(high * 16 + low);
        i += 2;
    }
    return text;
}

bool TSettingsStore::LoadSettingsRecord(TMintaDm& book) {
    TKeptRecord& kept = Kept();
    const quint64 attachment = book.AttachmentSerial();
    if (kept.loaded && kept.attachment == attachment) return true;
    kept = TKeptRecord{};
    try {
        ReadStoredRecord(book, kept);
    } catch (const EError& error) {
        kept.failure = error.Message();
        std::fprintf(stderr, "A beállítások olvasása nem sikerült: %s\n", error.Message().toUtf8().constData());
        return false;
    }
    kept.loaded = true;
    kept.attachment = book.AttachmentSerial();
    return true;
}

QString TSettingsStore::LoadFailure() { return Kept().failure; }

QString TSettingsStore::GetSetting(TMintaDm& book, const QString& name) {
    if (!LoadSettingsRecord(book)) return QString();
    for (const QString& line : std::as_const(Kept().lines)) {
        const TSettingLine setting = SplitSettingLine(line);
        if (setting.named && setting.name.compare(name, Qt::CaseInsensitive) == 0) return setting.value;
    }
    return QString();
}

TCegInfo TSettingsStore::GetCompanyInfo(TMintaDm& book) {
    const auto setting = [&book](const char* name) { return GetSetting(book, QString::fromLatin1(name)); };
    return TCegInfo{setting("eNEV1"),     setting("eNEV2"),           setting("eCIM1"),         setting("eCIM2"),
                    setting("eADOSZAM"),  setting("eBANKSZAMLASZAM"), setting("eELERHETOSEG1"), setting("eELERHETOSEG2")};
}

TVaros TSettingsStore::GetDefaultCity(TMintaDm& book) {
    return TVaros{GetSetting(book, QStringLiteral("eDEFIRSZ")), GetSetting(book, QStringLiteral("eDEFVAROS"))};
}

QString TSettingsStore::GetParam(TMintaDm& book, const QString& key) {
    return book.GetDbHelper().ScalarString(QStringLiteral("SELECT SERTEK FROM TBPARAM WHERE KULCS=") + Quote(key));
}

QStringList TSettingsStore::SettingsLines(TMintaDm& book) {
    LoadSettingsRecord(book);
    return Kept().lines;
}

void TSettingsStore::StoreSettingsRecord(TMintaDm& book, const QStringList& lines) {
    // Storing over a record that could not be read would replace the company data with what little
    // the window showed.
    if (!LoadSettingsRecord(book)) throw EError(LoadFailure());
    TKeptRecord& kept = Kept();
    TDbHelper& helper = book.GetDbHelper();
    std::unique_ptr<TFbTransaction> transaction = helper.NewTransaction();
    if (!transaction) throw EError(QStringLiteral("Nincs kapcsolat az adatbázissal."));
    // A save made from a row that is no longer the newest is refused before it is tried.
    if (helper.ScalarIn(*transaction, kNewestId).toLongLong() != kept.storedId) throw EError(ChangedMeanwhile());
    const QString text = lines.join(QLatin1Char('\n'));
    const QStringList keptBefore = kept.lines;
    if (text != kept.lines.join(QLatin1Char('\n'))) kept.lines = lines;
    try {
        InsertRecord(book, *transaction, text, kept.storedId);
    } catch (const EDbError& error) {
        if (error.Failure() != TDbFailure::Conflict) throw;
        kept.lines = keptBefore;
        throw EError(ChangedMeanwhile());
    }
    const qint64 storedId = helper.ScalarIn(*transaction, kNewestId).toLongLong();
    CommitAndFree(transaction);
    kept.storedId = storedId;
}

void TSettingsStore::DropSettingsRecord() { Kept() = TKeptRecord{}; }
