#include "masterdata/uCityImport.h"

#include "db/uDbHelper.h"
#include "db/uMintaDm.h"
#include "db/uToolDb.h"
#include "toolkit/uToolCodepage.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringDecoder>

namespace {

QString DecodeFile(const QByteArray& bytes) {
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (utf8.hasError()) text = DecodeWin1250(bytes);
    if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
    return text;
}

QStringList SplitLine(const QString& line, QChar separator) {
    QStringList cells = line.split(separator);
    for (QString& cell : cells) {
        cell = cell.trimmed();
        if (cell.size() >= 2 && cell.startsWith(QLatin1Char('"')) && cell.endsWith(QLatin1Char('"')))
            cell = cell.mid(1, cell.size() - 2).replace(QStringLiteral("\"\""), QStringLiteral("\""));
    }
    return cells;
}

int ColumnOf(const QStringList& header, const QStringList& names) {
    for (int i = 0; i < header.size(); ++i)
        for (const QString& name : names)
            if (header[i].contains(name, Qt::CaseInsensitive)) return i;
    return -1;
}

} // namespace

TCityImportResult ImportCities(TMintaDm& module, const QString& fileName) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EError(QStringLiteral("A fájl nem nyitható meg: %1").arg(fileName));
    const QStringList lines = DecodeFile(file.readAll()).split(QRegularExpression(QStringLiteral("\r?\n")));
    if (lines.isEmpty()) throw EError(QStringLiteral("A fájl üres: %1").arg(fileName));
    const QChar separator = lines.first().count(QLatin1Char(';')) >= lines.first().count(QLatin1Char(','))
                                ? QLatin1Char(';')
                                : QLatin1Char(',');
    const QStringList header = SplitLine(lines.first(), separator);
    const int codeColumn = ColumnOf(header, {QStringLiteral("irsz"), QStringLiteral("irányítószám")});
    const int cityColumn = ColumnOf(header, {QStringLiteral("település"), QStringLiteral("helység"), QStringLiteral("város")});
    const int countyColumn = ColumnOf(header, {QStringLiteral("megye")});
    if (codeColumn < 0 || cityColumn < 0)
        throw EError(QStringLiteral("A fájl fejlécében nincs irányítószám és település oszlop: %1").arg(fileName));

    module.Connect();
    if (!module.Connected()) throw EError(QStringLiteral("Nincs kapcsolat az adatbázissal."));
    std::unique_ptr<TFbTransaction> transaction = module.GetDbHelper().NewTransaction();
    if (!transaction) throw EError(QStringLiteral("Nem indítható tranzakció."));
    TFbStatement store(module.Connection(), QStringLiteral("UPDATE OR INSERT INTO TBALAPVAROS (VAROS, IRSZ, MEGYE) "
                                                           "VALUES (:VAROS, :IRSZ, :MEGYE) MATCHING (VAROS, IRSZ)"));
    static const QRegularExpression postalCode(QStringLiteral("^\\d{4}$"));
    TCityImportResult result;
    try {
        for (qsizetype i = 1; i < lines.size(); ++i) {
            if (lines[i].trimmed().isEmpty()) continue;
            const QStringList cells = SplitLine(lines[i], separator);
            const QString code = cells.value(codeColumn);
            const QString city = cells.value(cityColumn).left(40);
            if (city.isEmpty() || !postalCode.match(code).hasMatch()) {
                ++result.skipped;
                continue;
            }
            store.SetParam(QStringLiteral("VAROS"), city);
            store.SetParam(QStringLiteral("IRSZ"), code);
            store.SetParam(QStringLiteral("MEGYE"), countyColumn >= 0 ? cells.value(countyColumn).left(40) : QString());
            store.Execute(*transaction);
            ++result.stored;
        }
        CommitAndFree(transaction);
    } catch (...) {
        RollbackAndFree(transaction);
        throw;
    }
    return result;
}
