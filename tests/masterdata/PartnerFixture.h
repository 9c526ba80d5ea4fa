#pragma once
// A fresh book with the partner window at hand: open it, press its keys, type partners into it.
#include "framework/uFrmGconfirm.h"
#include "masterdata_windows/uFrmPartnerek.h"
#include "platform/widgets/uButtonEdit.h"
#include "support/TAnsweredModal.h"
#include "support/TTestProgram.h"
#include "toolkit/uToolClock.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

// Answers the partner window once it runs modally; its opening shows the busy window, which lets
// pending events run before the window is shown.
inline void AnswerPartnerWindow(std::function<void(TFrmPartnerek*)> answer) {
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, answer] {
        auto* window = qobject_cast<TFrmPartnerek*>(QApplication::activeModalWidget());
        if (!window) return;
        timer->stop();
        timer->deleteLater();
        answer(window);
    });
    timer->start(10);
}

// Reads the lines of a list window into `lines` and closes it; `meanwhile` runs while it is open.
inline TModalAnswer ReadList(QStringList& lines, std::function<void()> meanwhile = [] {}) {
    return [&lines, meanwhile](QWidget* window) {
        meanwhile();
        const QListWidget* list = window->findChild<QListWidget*>();
        for (int row = 0; list && row < list->count(); ++row) lines << list->item(row)->text();
        static_cast<QDialog*>(window)->reject();
    };
}

constexpr int kDigit = 3;

class PartnerTest : public ::testing::Test {
protected:
    void SetUp() override {
        PinClock(QDateTime(QDate(2009, 3, 15), QTime(14, 5)));
        SetConfirmDigitSource([] { return kDigit; });
    }
    void TearDown() override {
        SetConfirmDigitSource(nullptr);
        UnpinClock();
    }
    TCheckedSql Sql() { return program.Sql(); }
    qint64 Count(const QString& sql) { return Sql().Integer(sql); }
    QString LastMessage() { return program.Messages().Empty() ? QString() : program.Messages().Last().text; }

    std::unique_ptr<TFrmPartnerek> OpenWindow(const QString& key = QString()) {
        auto window = std::make_unique<TFrmPartnerek>(nullptr);
        window->OpenAt(key);
        window->BindEditors();
        return window;
    }
    static void Key(TFrmPartnerek& window, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        window.PreviewKey(key, modifiers);
    }
    // Replaces what the editor holds as the user would: select all, then type.
    static void Retype(QLineEdit* editor, const QString& text) {
        editor->selectAll();
        if (text.isEmpty()) QTest::keyClick(editor, Qt::Key_Delete);
        else TypeText(editor, text);
    }
    // A new partner typed into the window (F2 lets pending events run: answer modals after it).
    static void TypePartner(TFrmPartnerek& window, const QString& name) {
        Key(window, Qt::Key_F2);
        Retype(window.ePNEVE1, name);
        Retype(window.eIRSZ1, QStringLiteral("7621"));
        Retype(window.eVAROS1, QStringLiteral("Pécs"));
        Retype(window.eCIM1, QStringLiteral("Fő utca 1."));
    }
    // ... and saved; true when stored.
    static bool AddPartner(TFrmPartnerek& window, const QString& name) {
        TypePartner(window, name);
        return window.SaveOrDelete();
    }
    QString PartnerId(const QString& name) {
        return Sql().String(QStringLiteral("SELECT FIRST 1 PID FROM TBPARTNEREK WHERE PNEVE1='") + name + QStringLiteral("'"));
    }

    TTestProgram program;
};

