#pragma once
// A program with titles and cost centres, and quick ways to record vouchers and closings.
#include "cashdesk/uPenztarBizonylatAdat.h"
#include "cashdesk/uPenztarZarasAdat.h"
#include "db/uDbHelper.h"
#include "support/TTestProgram.h"
#include "toolkit/uToolClock.h"

#include <gtest/gtest.h>

#include <tuple>

class CashDeskTest : public ::testing::Test {
protected:
    void SetUp() override {
        PinDay(QDate(2009, 5, 10));
        Sql().Exec("INSERT INTO TBJOGCIM VALUES ('Bér')");
        Sql().Exec("INSERT INTO TBKOLTSEGHELY VALUES ('Otthon')");
    }
    void TearDown() override { UnpinClock(); }
    // A second title and cost centre beside Bér and Otthon.
    void AddRezsiAndAuto() {
        Sql().Exec("INSERT INTO TBJOGCIM VALUES ('Rezsi')");
        Sql().Exec("INSERT INTO TBKOLTSEGHELY VALUES ('Autó')");
    }
    static void PinDay(const QDate& day) { PinClock(QDateTime(day, QTime(10, 0))); }
    TCheckedSql Sql() { return program.Sql(); }
    // The program's own statements, for work that must be one transaction; a failure is thrown.
    TDbHelper& Helper() { return program.Module().GetDbHelper(); }

    bool Open(const QString& desk, double balance) {
        TPenztarZaras closing(program.Module(), program.UserName());
        closing.ConfirmOpening = [](const QString&) { return true; };
        closing.PrepareClosing(desk);
        closing.SetCountedBalance(balance);
        return closing.Close();
    }
    bool CloseWith(const QString& desk, const QVariant& counted, QString* closingId = nullptr) {
        TPenztarZaras closing(program.Module(), program.UserName());
        closing.PrepareClosing(desk);
        closing.SetCountedBalance(counted);
        const bool done = closing.Close();
        if (closingId) *closingId = closing.ClosingId();
        return done;
    }
    // A voucher of one line per amount; returns its identifier, empty when refused.
    QString Voucher(const QString& desk, int direction, const QList<double>& amounts, const QDate& date = QDate()) {
        TPenztarBizonylat voucher(program.Module(), program.UserName());
        voucher.PrepareNew(desk, direction);
        if (date.isValid()) voucher.SetHeaderValue("KELT", date);
        voucher.SetHeaderValue("PNEVE1", "Kovács János");
        for (qsizetype i = 0; i < amounts.size(); ++i) {
            if (i > 0) voucher.NewLine();
            voucher.SetLineValue("JOGCIM", "Bér");
            voucher.SetLineValue("KOLTSEGHELY", "Otthon");
            voucher.SetLineValue("BRUTTO", amounts[i]);
        }
        return voucher.Save() ? voucher.VoucherId() : QString();
    }
    // A voucher of today with the given (title, cost centre, amount) lines; returns its identifier.
    QString Record(int direction, const QString& customer, const QList<std::tuple<QString, QString, double>>& lines) {
        TPenztarBizonylat voucher(program.Module(), program.UserName());
        voucher.PrepareNew("HUF", direction);
        voucher.SetHeaderValue("PNEVE1", customer);
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (i > 0) voucher.NewLine();
            voucher.SetLineValue("JOGCIM", std::get<0>(lines[i]));
            voucher.SetLineValue("KOLTSEGHELY", std::get<1>(lines[i]));
            voucher.SetLineValue("BRUTTO", std::get<2>(lines[i]));
        }
        EXPECT_TRUE(voucher.Save()) << LastMessage().toStdString();
        return voucher.VoucherId();
    }
    // An empty summary as the main window keeps it (group, key, amount), and its rows as "group:key=amount".
    static void OpenSummary(TMemTable& summary) {
        summary.AddField("CSOPORT", TFieldKind::String, 40);
        summary.AddField("KOD", TFieldKind::String, 90);
        summary.AddField("ERTEK", TFieldKind::Float);
        summary.OnNewRecord = [](TMemTable& row) { row.SetValue("ERTEK", 0.0); };
        summary.Open();
    }
    static QStringList SummaryRows(const TMemTable& summary) {
        QStringList rows;
        for (int row = 0; row < summary.RowCount(); ++row)
            rows << summary.RowText(row, 1) + ":" + summary.RowText(row, 2) + "=" + QString::number(summary.RowValue(row, 3).toDouble());
        return rows;
    }
    // A receipt written straight into the book as another program could have left it (a time of day,
    // amounts off whole cents): header and lines in one transaction, as the book demands.
    QString RawReceipt(const QString& desk, const QString& kelt, double total, const QList<double>& amounts) {
        static int next = 0;
        const QString id = QString("PRAW%1").arg(++next, 10, 10, QLatin1Char('0'));
        QStringList statements{QString("INSERT INTO TBPENZTARFEJ (PFID,DEV,SORSZ,MSORSZ,IRANY,KELT,PID,PNEVE1,BRUTTO,RBRUTTO,AKOD) "
                                       "VALUES ('%1','%2',%3,'%2%3',0,'%4','P*************','Kovács János',%5,%5,4)")
                                   .arg(id, desk)
                                   .arg(900000 + next)
                                   .arg(kelt)
                                   .arg(total, 0, 'g', 17)};
        for (qsizetype i = 0; i < amounts.size(); ++i)
            statements << QString("INSERT INTO TBPENZTARTETEL (PTID,PFID,JOGCIM,KOLTSEGHELY,BRUTTO,RBRUTTO) "
                                  "VALUES ('%1','%2','Bér','Otthon',%3,%3)")
                              .arg(id.left(12) + QString("L%1").arg(i), id)
                              .arg(amounts[i], 0, 'g', 17);
        Helper().ExecOrFail(statements);
        return id;
    }
    QString LastMessage() { return program.Messages().Empty() ? QString() : program.Messages().Last().text; }

    TTestProgram program;
};
