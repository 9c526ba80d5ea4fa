/*
 * Configures the versioned master-data base class for partners. The field table builds the
 * in-memory record and supplies the captions. Records are read from PRPARTNEREK and written to
 * TBPARTNEREK, and one TBPARTNEREKVER row per partner holds its current version. Each save inserts
 * a new TBPARTNEREK row, and a deletion marks the partner's rows deleted. While saving, the base
 * class calls CanPost, ValidationMessage, StoredVersion and WriteVersion.
 */
#include "masterdata/uDmPartnerek.h"

#include "db/uDbHelper.h"
#include "db/uMintaDm.h"
#include "db/uToolDb.h"
#include "db/uToolDbValtozaskezelo.h"
#include "masterdata/uPartnerek.h"
#include "settings/uSettings.h"
#include "toolkit/uToolClock.h"

namespace {

struct TPartnerField {
    const char* name;
    TFieldKind kind;
    int size;
    const char* caption;
};

// PID and PNEVE1 stand first and second because the base class takes the key from field 1 and the
// name from field 2 of the memory table. CPNEVE1 is added as a calculated field and the rest as
// stored ones.
const TPartnerField kFields[] = {
    {"PID", TFieldKind::String, 14, "Azonosító"},
    {"PNEVE1", TFieldKind::String, 90, "Partner neve"},
    {"VERZIO", TFieldKind::Integer, 0, "Verzió"},
    {"PNEVE2", TFieldKind::String, 90, "Partner neve (2)"},
    {"IRSZ1", TFieldKind::String, 5, "Irányítószám (1)"},
    {"VAROS1", TFieldKind::String, 40, "Város (1)"},
    {"CIM1", TFieldKind::String, 90, "Cím (1)"},
    {"IRSZ2", TFieldKind::String, 5, "Irányítószám (2)"},
    {"VAROS2", TFieldKind::String, 40, "Város (2)"},
    {"CIM2", TFieldKind::String, 90, "Cím (2)"},
    {"TELEFON", TFieldKind::String, 40, "Telefon"},
    {"MOBIL", TFieldKind::String, 40, "Mobil"},
    {"FAX", TFieldKind::String, 40, "Fax"},
    {"EMAIL", TFieldKind::String, 40, "E-mail"},
    {"ADOSZAM", TFieldKind::String, 40, "Adószám"},
    {"BANKSZAMLASZAM", TFieldKind::String, 40, "Bankszámlaszám"},
    {"MEGJ", TFieldKind::String, 120, "Megjegyzés"},
    {"BMEGJ", TFieldKind::String, 120, "Megjegyzés (nyomtatott)"},
    {"TOROLT", TFieldKind::String, 1, "Törölt"},
    {"CD", TFieldKind::DateTime, 0, "Rögzítve"},
    {"CU", TFieldKind::String, 40, "Rögzítette"},
    {"INFO", TFieldKind::String, 1, "In."},
    {"WEBOLDAL", TFieldKind::String, 90, "Partner internet linkje"},
    {"CPNEVE1", TFieldKind::String, 90, ""}, // calculated
    {"KAPU1", TFieldKind::String, 40, "Kapucsengő (1)"},
    {"KAPU2", TFieldKind::String, 40, "Kapucsengő (2)"},
};

// Trimming makes a field holding only blanks count as empty in ValidationMessage.
QString Trimmed(const TMemTable& table, const char* field) { return table.Value(QString::fromLatin1(field)).toString().trimmed(); }

} // namespace

TDmPartnerek::TDmPartnerek(TMintaDm& module, const QString& user) : TMintaAlapadatDataVer(module, user) {
    for (const TPartnerField& field : kFields) {
        const QString name = QString::fromLatin1(field.name);
        if (name == QStringLiteral("CPNEVE1")) MM.AddCalcField(name, field.kind, field.size);
        else MM.AddField(name, field.kind, field.size);
    }
    MM.OnCalcFields = [](TMemTable& table) {
        table.SetValue(QStringLiteral("CPNEVE1"), table.Value(QStringLiteral("PNEVE1")).toString().toUpper());
    };
    // The default partner is never loaded, so it cannot be edited or deleted through this module.
    SelectSql = QStringLiteral("SELECT * FROM PRPARTNEREK WHERE PID<>") + Quote(DefaultPartnerId());
    InsertSql = QStringLiteral(
        "INSERT INTO TBPARTNEREK (PID,VERZIO,PNEVE1, PNEVE2,IRSZ1,VAROS1,CIM1,IRSZ2,VAROS2,CIM2,  "
        "TELEFON,MOBIL,EMAIL,FAX,ADOSZAM,BANKSZAMLASZAM,  MEGJ,BMEGJ,TOROLT,CD,CU,WEBOLDAL,KAPU1,KAPU2)  "
        "VALUES ( :PID,:VERZIO,:PNEVE1,:PNEVE2,:IRSZ1,:VAROS1,  :CIM1,:IRSZ2,:VAROS2,:CIM2,:TELEFON,:MOBIL,:EMAIL,  "
        ":FAX,:ADOSZAM,:BANKSZAMLASZAM,:MEGJ,  :BMEGJ,:TOROLT,:CD,:CU,:WEBOLDAL,:KAPU1,:KAPU2)");
    // StampRecord raises VERZIO first, so an edit of version 3 inserts a row with VERZIO 4 and
    // keeps the earlier rows.
    UpdateSql = InsertSql; // a change is a new version
    // The base class appends the quoted key, so every row of that PID, of any version, is marked
    // deleted.
    DeleteSql = QStringLiteral("UPDATE TBPARTNEREK SET TOROLT='T' WHERE PID=");
    VersionsSql = QStringLiteral("SELECT * FROM TBPARTNEREK ");
    CreateDbChangeLog();
    ChangeLog()->SetRecordKind(QStringLiteral("PARTNEREK"));
}

// Looks the field up ignoring case and returns its caption. An unknown field returns its own name,
// and CPNEVE1 returns an empty caption.
QString TDmPartnerek::FieldCaption(const QString& field) const {
    for (const TPartnerField& candidate : kFields)
        if (field.compare(QString::fromLatin1(candidate.name), Qt::CaseInsensitive) == 0) return QString::fromUtf8(candidate.caption);
    return field;
}

void TDmPartnerek::NewRecordDefaults() {
    // Runs after the base class's generic defaults, so these values replace the CD set there.
    MM.SetValue(QStringLiteral("CD"), Now());
    const TVaros city = TSettingsStore::GetDefaultCity(Module());
    MM.SetValue(QStringLiteral("IRSZ1"), city.Irsz);
    MM.SetValue(QStringLiteral("VAROS1"), city.Varos);
}

// Counts the other partners with exactly the same name. With one or more, saving goes on only if
// the Confirm callback exists and the user agrees, so without a callback a namesake blocks the
// save.
bool TDmPartnerek::CanPost() {
    const qint64 namesakes = Module().GetDbHelper().ScalarInteger(
        QStringLiteral("SELECT Count(*) FROM PRPARTNEREK WHERE PID<>:SPID AND PNEVE1=:SPNEVE1"),
        {{QStringLiteral("SPID"), MM.Value(QStringLiteral("PID"))}, {QStringLiteral("SPNEVE1"), MM.Value(QStringLiteral("PNEVE1"))}});
    return namesakes == 0 || (Confirm && Confirm(QStringLiteral("Már van ilyen nevű partner!Kívánja folytatni a rögzítést?")));
}

QString TDmPartnerek::ValidationMessage() const {
    const QString addressMissing = QStringLiteral("Partner címét(1) meg kell adnia(irsz,város,cim)!");
    const std::pair<const char*, QString> checks[] = {
        {"PID", QStringLiteral("Azonosító nem került kiosztásra!")},
        {"PNEVE1", QStringLiteral("Partner nevét meg kell adnia!")},
        {"IRSZ1", addressMissing},
        {"VAROS1", addressMissing},
        {"CIM1", QStringLiteral("Partner címét(1) meg kell adnia!")},
    };
    // The checks run in the listed order and the first empty field's message is returned, so a
    // record missing both the name and the city reports the name.
    for (const auto& [field, message] : checks)
        if (Trimmed(MM, field).isEmpty()) return message;
    return QString();
}

int TDmPartnerek::StoredVersion(const QString& key) {
    return int(Module().GetDbHelper().ScalarInteger(QStringLiteral("SELECT VERZIO FROM TBPARTNEREKVER WHERE PID=:SPID"),
                                                    {{QStringLiteral("SPID"), key}}));
}

// The version row is claimed with a conditional write inside the save's transaction, so of two saves
// of the same version only one can pass.
bool TDmPartnerek::WriteVersion(TFbTransaction& transaction, const QString& key, int version) {
    TDbHelper& helper = Module().GetDbHelper();
    // Version 1 is a partner's first save, so its version row is inserted. A later version is
    // written only where the stored version is the one before. For example, saving version 4
    // updates the row only while VERZIO is 3, and a second save of version 4 changes no row and
    // returns false.
    if (version == 1)
        return helper.ExecCountIn(transaction, QStringLiteral("INSERT INTO TBPARTNEREKVER(PID,VERZIO,INFO) VALUES(") + Quote(key) +
                                                   QLatin1Char(',') + QString::number(version) + QStringLiteral(",'F')")) == 1;
    return helper.ExecCountIn(transaction, QStringLiteral("UPDATE TBPARTNEREKVER SET VERZIO=") + QString::number(version) +
                                               QStringLiteral(" WHERE PID=") + Quote(key) + QStringLiteral(" AND VERZIO=") +
                                               QString::number(version - 1)) == 1;
}

void TDmPartnerek::SetAddress(const QString& cityField, const QString& codeField, const QString& city, const QString& postalCode) {
    // Outside editing, the chosen city is ignored.
    if (!MM.InEditState()) return;
    MM.SetValue(cityField, city);
    MM.SetValue(codeField, postalCode);
}

void TDmPartnerek::SetAddress1(const QString& city, const QString& postalCode) {
    SetAddress(QStringLiteral("VAROS1"), QStringLiteral("IRSZ1"), city, postalCode);
}

void TDmPartnerek::SetAddress2(const QString& city, const QString& postalCode) {
    SetAddress(QStringLiteral("VAROS2"), QStringLiteral("IRSZ2"), city, postalCode);
}
