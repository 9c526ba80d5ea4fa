// Taking master data over from an exchange file: the records are checked and stored as the window
// would store them, all in one transaction.
#include "framework/uMintaAlapadatData.h"

#include "app/uToolMessage.h"
#include "db/uDbHelper.h"
#include "db/uDmMain.h"
#include "db/uDmPelbanor.h"
#include "db/uExchangeFile.h"
#include "db/uToolDb.h"
#include "db/uToolDbValtozaskezelo.h"
#include "framework/uFrmInputStr.h"
#include "toolkit/uToolErrors.h"

#include <QRegularExpression>
#include <QScopeGuard>

// Running totals for the closing summary; ImportRow raises exactly one of them for each row it
// handles without a problem.
struct TMintaAlapadatData::TImportCount {
    int added = 0;
    int changed = 0;
    int unchanged = 0;
};

// The text fields the save writes, apart from the key, the stamps and the deleted mark.
QStringList TMintaAlapadatData::ImportableFields() const {
    // Collects the parameter names of InsertSql, upper-cased. Example: "VALUES (:KOD, :nev)" gives
    // KOD and NEV. Only fields the insert actually writes are taken from a file.
    static const QRegularExpression parameter(QStringLiteral(":(\\w+)"));
    QStringList written;
    for (const QRegularExpressionMatch& match : parameter.globalMatch(InsertSql)) written << match.captured(1).toUpper();
    QStringList fields;
    // Starts at 2. Field 1 is the key, whose size ImportRow uses as the key's length limit, and
    // field 0 is skipped as well. Calculated, non-string and stamp fields, and TOROLT, are never
    // imported.
    for (int field = 2; field < MM.FieldCount(); ++field) {
        const TFieldDef& def = MM.FieldDef(field);
        const QString name = def.name.toUpper();
        if (def.kind == TFieldKind::String && !def.calculated && written.contains(name) && !IsStampField(name) && name != QStringLiteral("TOROLT")) fields << name;
    }
    return fields;
}

QString TMintaAlapadatData::SetImportedValues(const TExchangeRow& row, const QStringList& fields) {
    for (const QString& field : fields) {
        const auto value = row.values.constFind(field);
        // A field absent from this row of the file keeps the record's current value.
        if (value == row.values.constEnd()) continue;
        const int size = MM.FieldDef(MM.FindField(field)).size;
        // A size of 0 means no limit. Example: size 40 and a value of 45 characters give the
        // message with 40 and 45. Values set before the refusal stay until ImportRow drops the
        // edit.
        if (size > 0 && value->size() > size)
            return QStringLiteral("a(z) „%1” legfeljebb %2 karakter lehet, a fájlban %3 karakter áll.")
                .arg(FieldCaption(field))
                .arg(size)
                .arg(value->size());
        MM.SetValue(field, *value);
    }
    return QString();
}

bool TMintaAlapadatData::ImportedValuesDiffer(const std::vector<QVariant>& before, const QStringList& fields) const {
    for (qsizetype index = 0; index < fields.size(); ++index)
        if (MM.Value(fields[index]).toString() != before[size_t(index)].toString()) return true;
    return false;
}

// Stores one record of the file; the problem that keeps it out, or empty.
QString TMintaAlapadatData::ImportRow(const TExchangeRow& row, const QStringList& fields, TImportCount& count) {
    // A problem already found while reading the file keeps the row out, and nothing is touched.
    if (!row.problem.isEmpty()) return row.problem;
    const QString keyField = KeyFieldName();
    const QString key = row.values.value(keyField.toUpper()).trimmed();
    // Locate also makes the match the current record, so EditRecord below edits that one. An empty
    // key always means a new record.
    const bool existing = !key.isEmpty() && MM.Locate(keyField, key);
    // Checked only for new keys: the key must fit field 1, and a key that KeyTaken reports as
    // taken by a deleted record is refused.
    if (!existing && !key.isEmpty()) {
        if (key.size() > MM.FieldDef(1).size) return QStringLiteral("a(z) %1 azonosító túl hosszú.").arg(key);
        if (KeyTaken(key)) return QStringLiteral("a(z) %1 azonosítójú adat törölt, nem vehető át.").arg(key);
    }
    std::vector<QVariant> before;
    if (existing) {
        // Snapshot taken before EditRecord so an unchanged record can be recognised afterwards.
        for (const QString& field : fields) before.push_back(MM.Value(field));
        EditRecord();
    } else {
        AppendRecord();
        // With an empty key, the key stays as AppendRecord left it.
        if (!key.isEmpty()) MM.SetValue(keyField, key);
    }
    QString problem = SetImportedValues(row, fields);
    // An existing record whose imported values all match is not posted; it only counts as
    // unchanged.
    if (problem.isEmpty() && existing && !ImportedValuesDiffer(before, fields)) {
        DropEdit();
        ++count.unchanged;
        return QString();
    }
    // The store's own refusal check, the same one a save from the window goes through.
    if (problem.isEmpty()) problem = RefusalOf();
    if (problem.isEmpty()) {
        try {
            MM.Post();
        } catch (const EVersionConflict&) {
            problem = QStringLiteral("közben egy másik munkahely módosította; frissítés (Ctrl+F) után vegye át újra.");
        } catch (const EError& error) {
            problem = error.Message();
        }
    }
    // Any problem, whether from length, refusal or posting, drops the edit, so the next row starts
    // from browse state.
    if (!problem.isEmpty()) {
        DropEdit();
        return problem;
    }
    DropEdit(); // clears the change-log snapshot of the stored record
    ++(existing ? count.changed : count.added);
    return QString();
}

// Stores every record in one transaction, committed only when none is refused; the problems, if any.
QStringList TMintaAlapadatData::ImportRows(const TExchangeData& data, const QStringList& fields, TImportCount& count) {
    std::unique_ptr<TFbTransaction> transaction = dmMain->DatabaseModule().GetDbHelper().NewTransaction();
    // Without a transaction nothing is attempted and the caller gets an error.
    if (!transaction) throw EError(QStringLiteral("Nincs kapcsolat az adatbázissal."));
    // The scope guard clears the pointer and re-enables the controls on every exit, including a
    // throw from a row.
    m_importTransaction = transaction.get();
    MM.DisableControls();
    const auto finish = qScopeGuard([this] {
        m_importTransaction = nullptr;
        MM.EnableControls();
    });
    QStringList problems;
    try {
        // Every row is tried, even after a refusal, so one run lists all the problems with their
        // places in the file.
        for (const TExchangeRow& row : data.rows) {
            const QString problem = ImportRow(row, fields, count);
            if (!problem.isEmpty()) problems << row.place + QStringLiteral(": ") + problem;
        }
        // All or nothing: one refused row rolls back the rows already stored.
        if (problems.isEmpty()) CommitAndFree(transaction);
        else RollbackQuietly(transaction);
    } catch (...) {
        // An unexpected exception also rolls back before it is passed on.
        RollbackQuietly(transaction);
        throw;
    }
    return problems;
}

void TMintaAlapadatData::ImportFile(const QString& fileName) {
    // Ignored while a record is being edited, since importing moves and edits records.
    if (MM.InEditState()) return;
    const TExchangeData data = ReadExchangeFile(fileName);
    const QStringList fields = ImportableFields();
    const QString keyField = KeyFieldName().toUpper();
    // The file's header must name the key field or at least one importable field. Otherwise the
    // accepted fields are listed and the import is abandoned.
    if (std::none_of(data.fields.begin(), data.fields.end(), [&](const QString& name) { return name == keyField || fields.contains(name); })) {
        // The fields one under the other, in a list that scrolls: too many for one line of a box.
        QStringList lines{QStringLiteral("A fájlban nincs átvehető mező."),
                          QStringLiteral("A CSV fájl első sora a mezők nevét sorolja fel, pontosvesszővel elválasztva."),
                          QStringLiteral("Átvehető mezők:")};
        for (const QString& field : QStringList{keyField} + fields)
            lines << (FieldCaption(field) == field ? field : QStringLiteral("%1 (%2)").arg(field, FieldCaption(field)));
        ShowList(lines.join(QStringLiteral("\r\n")), QStringLiteral("Adatátvétel"), true);
        // Ends the import quietly after the list has been shown.
        throw EAbort();
    }
    if (data.rows.isEmpty()) throw EError(QStringLiteral("A fájlban nincs átvehető adat."));
    const QString remembered = KeyValue();
    // Reloaded first so MM holds the stored versions the rows are compared with. The guard reloads
    // again, back to the remembered record, if ImportRows throws.
    ReloadRecords(remembered); // the versions as stored now
    auto reload = qScopeGuard([&] { ReloadRecords(remembered); });
    TImportCount count;
    QStringList problems = ImportRows(data, fields, count);
    reload.dismiss(); // the window shows what is stored before the result is told
    ReloadRecords(remembered);
    if (!problems.isEmpty()) {
        problems.prepend(QStringLiteral("Az adatátvétel nem sikerült, semmi sem került tárolásra. Hibás adatok:"));
        ShowList(problems.join(QStringLiteral("\r\n")), QStringLiteral("Adatátvétel"), true);
        return;
    }
    // The parts of the summary are separated by '\r'.
    ShowInfo(QStringLiteral("Az adatátvétel kész.\rÚj: %1\rMódosított: %2\rVáltozatlan: %3").arg(count.added).arg(count.changed).arg(count.unchanged));
}
