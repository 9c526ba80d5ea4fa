/*
 * Fills a fresh book with sample name lists, partners, the owner's settings record and about three
 * months of forint and euro vouchers. It also records one reversal and several closings. Every
 * voucher and closing goes through the ordinary voucher and closing classes, with the clock pinned
 * to each day so their dates follow the calendar. AddPartners keeps the partner keys in a static
 * table that Record reads to link vouchers to partners, so partners must be added before any
 * voucher. A fixed random seed makes the varying amounts the same on every run.
 */
#include "cashdesk/uDemoBook.h"

#include "settings/uSettings.h"

#include "cashdesk/uCashDesk.h"
#include "cashdesk/uPenztarBizonylatAdat.h"
#include "cashdesk/uPenztarZarasAdat.h"
#include "db/uDbHelper.h"
#include "db/uDmPelbanor.h"
#include "db/uToolDb.h"
#include "masterdata/uNevlistak.h"
#include "toolkit/uToolClock.h"

#include <QHash>
#include <QRandomGenerator>

namespace {

// The demo book is written before anyone logs in: its records name no user.
const QString kNoUser;

struct TDemoLine {
    QString title;
    QString costCentre;
    double amount;
    QString remark;
};

// Each name is put in a one-row table and inserted with the list's own insert statement, one
// statement per name.
void AddNames(TMintaDm& book, const TNameListConfig& list, const QStringList& names) {
    TMemTable row;
    row.AddField(list.field, TFieldKind::String, 40);
    row.Open();
    for (const QString& name : names) {
        row.Append();
        row.SetValue(list.field, name);
        row.Post();
        book.ExecForRecord(&row, list.insertSql);
    }
}

struct TDemoPartner {
    QString name;
    QString postalCode;
    QString city;
    QString address;
    QString phone;
};

// The partners of the book by name, with their keys.
QHash<QString, QString>& PartnerIds() {
    // Shared between AddPartners, which fills it, and Record, which reads it.
    static QHash<QString, QString> ids;
    return ids;
}

void AddPartners(TMintaDm& book, const QList<TDemoPartner>& partners) {
    // Cleared first, so keys from a book written earlier in the same run are not reused.
    PartnerIds().clear();
    for (const TDemoPartner& partner : partners) {
        const QString id = book.MakeId(QStringLiteral("P"));
        // Each partner gets a version row and a partner row under one new key, inserted together
        // in one call.
        book.GetDbHelper().ExecOrFail(
            {QStringLiteral("INSERT INTO TBPARTNEREKVER(PID,VERZIO,INFO) VALUES(") + Quote(id) + QStringLiteral(",1,'F')"),
             QStringLiteral("INSERT INTO TBPARTNEREK (PID,VERZIO,PNEVE1,IRSZ1,VAROS1,CIM1,TELEFON,TOROLT,CU,CD) VALUES (") + Quote(id) +
                 QStringLiteral(",1,") + Quote(partner.name) + QLatin1Char(',') + Quote(partner.postalCode) + QLatin1Char(',') +
                 Quote(partner.city) + QLatin1Char(',') + Quote(partner.address) + QLatin1Char(',') + Quote(partner.phone) +
                 QStringLiteral(",'F','',CURRENT_TIMESTAMP)")});
        PartnerIds().insert(partner.name, id);
    }
}

QString Record(TMintaDm& book, const QString& cashDesk, int direction, const QString& customer, const QList<TDemoLine>& lines,
               const QString& reference = QString()) {
    TPenztarBizonylat voucher(book, kNoUser);
    voucher.PrepareNew(cashDesk, direction);
    voucher.SetHeaderValue(VoucherHeader::PartnerName, customer);
    // A customer not among the added partners is stored by name only, with no partner key.
    if (PartnerIds().contains(customer)) voucher.SetHeaderValue(VoucherHeader::PartnerId, PartnerIds().value(customer));
    voucher.SetHeaderValue(VoucherHeader::Reference, reference);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // The first line is filled without NewLine; each later line is added with NewLine first.
        if (i > 0) voucher.NewLine();
        voucher.SetLineValue(VoucherLine::Title, lines[i].title);
        voucher.SetLineValue(VoucherLine::CostCentre, lines[i].costCentre);
        voucher.SetLineValue(VoucherLine::Amount, lines[i].amount);
        voucher.SetLineValue(VoucherLine::Remark, lines[i].remark);
    }
    // A save that the voucher code refuses stops the whole demo with an error.
    if (!voucher.Save()) throw EError(QStringLiteral("A bemutató bizonylata nem tárolható."));
    return voucher.VoucherId();
}

void Reverse(TMintaDm& book, const QString& voucherId) {
    TPenztarBizonylat reversal(book, kNoUser);
    // The reversal is built from the given voucher, so only its remark is set here.
    reversal.PrepareReversal(voucherId);
    reversal.SetHeaderValue(VoucherHeader::Remark, QStringLiteral("Tévesen rögzített kiadás stornója"));
    if (!reversal.Save()) throw EError(QStringLiteral("A bemutató stornója nem tárolható."));
}

void CloseDesk(TMintaDm& book, const QString& cashDesk, double counted, const QString& remark) {
    TPenztarZaras closing(book, kNoUser);
    // ConfirmOpening returns true to any question, so writing the closings never waits for an
    // answer.
    closing.ConfirmOpening = [](const QString&) { return true; };
    closing.PrepareClosing(cashDesk);
    closing.SetCountedBalance(counted);
    closing.SetRemark(remark);
    if (!closing.Close()) throw EError(QStringLiteral("A bemutató zárása nem tárolható."));
}

// bounded gives a value from low up to, but not including, high. Integer division then drops the
// last digit, e.g. 17437 becomes 17430.
double Amount(QRandomGenerator& random, int low, int high) { return double(random.bounded(low, high) / 10 * 10); }

void WriteHufDay(TMintaDm& book, const QDate& day, QRandomGenerator& random) {
    // Day rules: the wage on the 5th with direction 0, two bills on the 10th with a reference
    // built from year and month, the grocery voucher on Saturdays, fuel on days 3, 12, 21 and 30,
    // and the school costs on the 15th. Every voucher except the wage uses direction 1.
    if (day.day() == 5)
        Record(book, QStringLiteral("HUF"), 0, QStringLiteral("Minta Kft."), {{QStringLiteral("Bér"), QStringLiteral("Háztartás"), 452000, QStringLiteral("havi munkabér")}});
    if (day.day() == 10)
        Record(book, QStringLiteral("HUF"), 1, QStringLiteral("Fővárosi Közművek"),
               {{QStringLiteral("Rezsi"), QStringLiteral("Háztartás"), 21450, QStringLiteral("villany")},
                {QStringLiteral("Rezsi"), QStringLiteral("Háztartás"), 14320, QStringLiteral("gáz")}},
               QStringLiteral("SZ-%1").arg(day.toString(QStringLiteral("yyyyMM"))));
    if (day.dayOfWeek() == 6)
        Record(book, QStringLiteral("HUF"), 1, QStringLiteral("Sarki ABC"),
               {{QStringLiteral("Élelmiszer"), QStringLiteral("Háztartás"), Amount(random, 9000, 26000), QStringLiteral("heti bevásárlás")}});
    if (day.day() % 9 == 3)
        Record(book, QStringLiteral("HUF"), 1, QStringLiteral("Benzinkút"),
               {{QStringLiteral("Közlekedés"), QStringLiteral("Autó"), Amount(random, 12000, 22000), QStringLiteral("tankolás")}});
    if (day.day() == 15)
        Record(book, QStringLiteral("HUF"), 1, QStringLiteral("Iskola"),
               {{QStringLiteral("Egyéb kiadás"), QStringLiteral("Gyerekek"), 6500, QStringLiteral("ebédbefizetés")},
                {QStringLiteral("Szórakozás"), QStringLiteral("Gyerekek"), 3200, QStringLiteral("mozi")}});
}

} // namespace

void WriteDemoBook(TMintaDm& book, const QDate& lastDay) {
    // A fixed seed, so the random amounts come out the same each time.
    QRandomGenerator random(20091);
    const QDate firstDay = lastDay.addMonths(-3).addDays(1 - lastDay.day());
    // Vouchers and closings take their time from the pinned clock, here 10:00 of the given day.
    auto pin = [](const QDate& day) { PinClock(QDateTime(day, QTime(10, 0))); };
    AddNames(book, TitleList(), {QStringLiteral("Bér"), QStringLiteral("Élelmiszer"), QStringLiteral("Rezsi"),
                                              QStringLiteral("Közlekedés"), QStringLiteral("Szórakozás"),
                                              QStringLiteral("Egyéb kiadás"), QStringLiteral("Egyéb bevétel")});
    AddNames(book, CostCentreList(),
             {QStringLiteral("Háztartás"), QStringLiteral("Autó"), QStringLiteral("Gyerekek"), QStringLiteral("Nyaralás")});
    // The euro currency row is added before any euro voucher or closing needs it.
    book.GetDbHelper().ExecOrFail({QStringLiteral("INSERT INTO TBALAPDEV(DEV,DEVMEGN) VALUES('EUR','Euró')")});
    // The owner of the book, so the sample vouchers print a complete header.
    TSettingsStore::StoreSettingsRecord(book, {QStringLiteral("eNEV1=Kovács család"),
                                               QStringLiteral("eCIM1=1052 Budapest, Váci utca 20."),
                                               QStringLiteral("eADOSZAM=8123456789"),
                                               QStringLiteral("eBANKSZAMLASZAM=11773016-01234567-00000000"),
                                               QStringLiteral("eELERHETOSEG1=Tel.: +36 30 555 0199"),
                                               QStringLiteral("eELERHETOSEG2=kovacs.csalad@example.hu")});
    AddPartners(book, {{QStringLiteral("Minta Kft."), QStringLiteral("1052"), QStringLiteral("Budapest"), QStringLiteral("Váci utca 12."), QStringLiteral("+36 1 555 0101")},
                 {QStringLiteral("Fővárosi Közművek"), QStringLiteral("1052"), QStringLiteral("Budapest"), QStringLiteral("Városház utca 9."), QString()},
                 {QStringLiteral("Sarki ABC"), QStringLiteral("7621"), QStringLiteral("Pécs"), QStringLiteral("Király utca 3."), QStringLiteral("+36 72 555 123")},
                 {QStringLiteral("Benzinkút"), QStringLiteral("6000"), QStringLiteral("Kecskemét"), QStringLiteral("Izsáki út 40."), QString()}});

    // The opening closings come first, with no vouchers before them, so their counted amounts
    // become each desk's starting balance.
    pin(firstDay);
    CloseDesk(book, QStringLiteral("HUF"), 185000, QStringLiteral("nyitóegyenleg"));
    CloseDesk(book, QStringLiteral("EUR"), 350, QStringLiteral("nyitóegyenleg"));
    for (QDate day = firstDay; day <= lastDay; day = day.addDays(1)) {
        pin(day);
        WriteHufDay(book, day, random);
        // A mistaken expense and its reversal are recorded on the same day.
        if (day == firstDay.addDays(20)) {
            const QString mistaken = Record(book, QStringLiteral("HUF"), 1, QStringLiteral("Sarki ABC"),
                                            {{QStringLiteral("Élelmiszer"), QStringLiteral("Háztartás"), 15800, QString()}});
            Reverse(book, mistaken);
        }
        if (day == firstDay.addDays(40)) {
            Record(book, QStringLiteral("EUR"), 1, QStringLiteral("Hotel Alpenblick"),
                   {{QStringLiteral("Szórakozás"), QStringLiteral("Nyaralás"), 240, QStringLiteral("szállás, 2 éj")}});
            Record(book, QStringLiteral("EUR"), 0, QStringLiteral("Nagymama"),
                   {{QStringLiteral("Egyéb bevétel"), QStringLiteral("Nyaralás"), 100, QStringLiteral("zsebpénz")}});
            // The counted amount equals the kept balance, so this closing records no difference.
            CloseDesk(book, QStringLiteral("EUR"), RunningBalance(book, QStringLiteral("EUR")), QStringLiteral("nyaralás után"));
        }
        const bool monthEnd = day.addDays(1).month() != day.month();
        // Closes at each month end that falls before the first day of lastDay's month, so the
        // month holding lastDay stays open.
        if (monthEnd && day.addDays(1) <= lastDay.addDays(1 - lastDay.day()))
            CloseDesk(book, QStringLiteral("HUF"), RunningBalance(book, QStringLiteral("HUF")), QStringLiteral("havi zárás"));
    }
    // Releases the clock only after the last voucher and closing are written.
    UnpinClock();
}
