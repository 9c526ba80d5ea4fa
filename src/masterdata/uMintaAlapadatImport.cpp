// Taking master data over from an exchange file: the records are checked and stored as the window
// would store them, all in one transaction.
#include "masterdata/uMintaAlapadatData.h"

#include "db/uDbHelper.h"
#include "db/uMintaDm.h"
#include "db/uExchangeFile.h"
#include "db/uToolDb.h"
#include "db/uToolDbValtozaskezelo.h"
#include "toolkit/uToolCsv.h"
#include "toolkit/uToolErrors.h"

#include <QHash>
#include <QRegularExpression>
#include <QScopeGuard>

// The text fields the save writes, apart from the key, the stamps and the deleted mark.
QStringList TMintaAlapadatData::ImportableFields() const {
    static const QRegularExpression parameter(QStringLiteral(":(\\w+)"));
    QStringList written;
    for (const QRegularExpressionMatch& match : parameter.globalMatch(InsertSql)) written << match.captured(1).toUpper();
    QStringList fields;
    for (int field = 2; field < MM.FieldCount(); ++field) {
        const TFieldDef& def = MM.FieldDef(field);
        const QString name = def.name.toUpper();
        if (def.kind == TFieldKind::String && !def.calculated && written.contains(name) && !IsStampField(name) && name != QStringLiteral("TOROLT")) fields << name;
    }
    return fields;
}

// A CSV file carries a stored value in its CSV form: a value the file gives in the form of the stored
// one leaves it as it is, since the file could not say more.
QString TMintaAlapadatData::SetImportedValues(const TExchangeRow& row, TImport& import, bool existing) {
    for (const QString& field : import.fields) {
        const auto value = row.values.constFind(field);
        if (value == row.values.constEnd()) continue;
        if (existing && import.csvForm) {
            const QString stored = MM.Value(field).toString();
            const QString carried = CsvCellValue(CsvCellText(stored));
            if (*value == carried) {
                if (carried != stored) ++import.result.notCarried;
                continue;
            }
        }
        const int size = MM.FieldDef(MM.FindField(field)).size;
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

// Why a key that no loaded record has cannot be taken over; empty when it can.
QString TMintaAlapadatData::ForeignKeyProblem(const QString& key) {
    if (key.size() > MM.FieldDef(1).size) return QStringLiteral("a(z) %1 azonosító túl hosszú.").arg(key);
    const QString keyField = KeyFieldName();
    if (keyField.contains(QStringLiteral("ID"), Qt::CaseInsensitive)) {
        const QString problem = TMintaDm::MadeIdProblem(key, keyField);
        if (!problem.isEmpty()) return problem;
    }
    if (KeyTaken(key)) return QStringLiteral("a(z) %1 azonosítójú adatot törölték, ezért nem vehető át.").arg(key);
    return QString();
}

// Stores one record of the file; the problem that keeps it out, or empty.
QString TMintaAlapadatData::ImportRow(const TExchangeRow& row, TImport& import) {
    if (!row.problem.isEmpty()) return row.problem;
    const QString keyField = KeyFieldName();
    const QString key = row.values.value(keyField.toUpper()).trimmed();
    const int stored = key.isEmpty() ? -1 : import.keyRows.value(key, -1);
    const bool existing = stored >= 0;
    if (existing) MM.MoveTo(stored);
    if (!existing && !key.isEmpty()) {
        const QString problem = ForeignKeyProblem(key);
        if (!problem.isEmpty()) return problem;
    }
    std::vector<QVariant> before;
    if (existing) {
        for (const QString& field : import.fields) before.push_back(MM.Value(field));
        EditRecord();
    } else {
        AppendRecord();
        if (!key.isEmpty()) MM.SetValue(keyField, key);
    }
    QString problem = SetImportedValues(row, import, existing);
    if (problem.isEmpty() && existing && !ImportedValuesDiffer(before, import.fields)) {
        DropEdit();
        ++import.result.unchanged;
        return QString();
    }
    if (problem.isEmpty()) problem = RefusalOf();
    if (problem.isEmpty()) {
        try {
            if (!existing && !key.isEmpty() && keyField.contains(QStringLiteral("ID"), Qt::CaseInsensitive))
                Module().ReserveId(*m_importTransaction, key);
            MM.Post();
        } catch (const EVersionConflict&) {
            problem = QStringLiteral("közben egy másik munkaállomás módosította; frissítés (Ctrl+F) után vegye át újra.");
        } catch (const EError& error) {
            problem = error.Message();
        }
    }
    DropEdit(); // a stored record's change-log snapshot goes too
    if (!problem.isEmpty()) return problem;
    ++(existing ? import.result.changed : import.result.added);
    return QString();
}

// Stores every record in one transaction, committed only when none is refused; the problems, if any.
void TMintaAlapadatData::ImportRows(const TExchangeData& data, TImport& import) {
    std::unique_ptr<TFbTransaction> transaction = Module().GetDbHelper().NewTransaction();
    if (!transaction) throw EError(QStringLiteral("Nincs kapcsolat az adatbázissal."));
    m_importTransaction = transaction.get();
    MM.DisableControls();
    const auto finish = qScopeGuard([this] {
        m_importTransaction = nullptr;
        MM.EnableControls();
    });
    const QString keyField = KeyFieldName().toUpper();
    QHash<QString, QString> seen; // key → where the file gave it first
    try {
        for (const TExchangeRow& row : data.rows) {
            const QString key = row.values.value(keyField).trimmed();
            QString problem;
            if (!key.isEmpty() && seen.contains(key))
                problem = QStringLiteral("a(z) %1 azonosító a fájlban már szerepelt (%2); egy adat csak egyszer állhat benne.").arg(key, seen.value(key));
            else problem = ImportRow(row, import);
            if (!key.isEmpty() && !seen.contains(key)) seen.insert(key, row.place);
            if (!problem.isEmpty()) import.result.problems << row.place + QStringLiteral(": ") + problem;
        }
        if (import.result.problems.isEmpty()) CommitAndFree(transaction);
        else RollbackQuietly(transaction);
    } catch (...) {
        RollbackQuietly(transaction);
        throw;
    }
}

TMintaAlapadatData::TImportResult TMintaAlapadatData::ImportRecords(const QString& fileName) {
    if (MM.InEditState()) throw EError(QStringLiteral("Előbb rögzítse vagy vesse el a szerkesztett adatot."));
    const TExchangeData data = ReadExchangeFile(fileName);
    TImport import{ImportableFields(), data.csvForm, {}, {}};
    const QString keyField = KeyFieldName().toUpper();
    if (std::none_of(data.fields.begin(), data.fields.end(), [&](const QString& name) { return name == keyField || import.fields.contains(name); })) {
        QStringList lines{QStringLiteral("A fájlban nincs átvehető mező."),
                          QStringLiteral("A CSV-fájl első sora a mezők nevét sorolja fel, pontosvesszővel elválasztva."),
                          QStringLiteral("Átvehető mezők:")};
        for (const QString& field : QStringList{keyField} + import.fields)
            lines << (FieldCaption(field) == field ? field : QStringLiteral("%1 (%2)").arg(field, FieldCaption(field)));
        throw ENoImportableField(lines.join(QStringLiteral("\r\n")));
    }
    if (data.rows.isEmpty()) throw EError(QStringLiteral("A fájlban nincs átvehető adat."));
    const QString remembered = KeyValue();
    ReloadRecords(remembered); // the versions as stored now
    auto reload = qScopeGuard([&] {
        try {
            ReloadRecords(remembered);
        } catch (...) { // the import's own failure is the one to tell
        }
    });
    for (int row = 0; row < MM.RowCount(); ++row) import.keyRows.insert(MM.RowText(row, 1), row);
    ImportRows(data, import);
    reload.dismiss();
    ReloadRecords(remembered); // the window shows what is stored before the result is told
    TImportResult& result = import.result;
    if (!result.problems.isEmpty()) result.added = result.changed = result.unchanged = result.notCarried = 0;
    return result;
}

QString TMintaAlapadatData::TImportResult::Summary() const {
    QString text = QStringLiteral("Az adatátvétel kész.\rÚj: %1\rMódosított: %2\rVáltozatlan: %3").arg(added).arg(changed).arg(unchanged);
    if (notCarried > 0)
        text += QStringLiteral("\rA CSV-formátumban nem ábrázolható, ezért változatlanul hagyott értékek: %1").arg(notCarried);
    return text;
}
