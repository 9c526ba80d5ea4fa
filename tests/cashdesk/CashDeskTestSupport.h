#pragma once
// A program with titles and cost centres, and quick ways to record vouchers and closings.
#include "cashdesk/uPenztarBizonylatAdat.h"
#include "cashdesk/uPenztarZarasAdat.h"
#include "support/TTestProgram.h"
#include "toolkit/uToolClock.h"

#include <gtest/gtest.h>

class CashDeskTest : public ::testing::Test {
protected:
    void SetUp() override {
        PinDay(QDate(2009, 5, 10));
        Sql().Exec("INSERT INTO TBJOGCIM VALUES ('Bér')");
        Sql().Exec("INSERT INTO TBKOLTSEGHELY VALUES ('Otthon')");
    }
    void TearDown() override { UnpinClock(); }
    static void PinDay(const QDate& day) { PinClock(QDateTime(day, QTime(10, 0))); }
    TCheckedSql Sql() { return program.Sql(); }

    bool Open(const QString& desk, double balance) {
        TPenztarZaras closing;
        closing.ConfirmOpening = [](const QString&) { return true; };
        closing.PrepareClosing(desk);
        closing.SetCountedBalance(balance);
        return closing.Close();
    }
    bool CloseWith(const QString& desk, const QVariant& counted, QString* closingId = nullptr) {
        TPenztarZaras closing;
        closing.PrepareClosing(desk);
        closing.SetCountedBalance(counted);
        const bool done = closing.Close();
        if (closingId) *closingId = closing.ClosingId();
        return done;
    }
    // A voucher of one line per amount; returns its identifier, empty when refused.
    QString Voucher(const QString& desk, int direction, const QList<double>& amounts, const QDate& date = QDate()) {
        TPenztarBizonylat voucher;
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
    QString LastMessage() { return program.Messages().Empty() ? QString() : program.Messages().Last().text; }

    TTestProgram program;
};
