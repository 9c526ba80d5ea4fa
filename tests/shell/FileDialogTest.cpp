// The program's file dialogs speak Hungarian whatever locale the machine is set to: Qt's translation,
// our texts where it has none, sizes and dates in the program's locale.
#include "framework/uFileDialogs.h"
#include "shell/uApplication.h"
#include "support/TAnsweredModal.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>
#include <QTreeView>

#include <map>

using ::testing::HasSubstr;
using ::testing::Not;

namespace {

// The texts of the detail view, row by row (the name first), and the caption of each column.
struct TShownFiles {
    QStringList captions;
    std::map<QString, QStringList> rows;
    QStringList buttons;
};

// Reads Qt's own widget-based file dialog through its child named "treeView". The ASSERT macros
// here return only from this void helper, so after a failure `shown` stays partly filled and the
// caller carries on.
void ReadDialog(QFileDialog& dialog, int expectedRows, TShownFiles& shown) {
    auto* view = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    ASSERT_NE(view, nullptr) << "the file dialog has no detail view";
    const QAbstractItemModel* model = view->model();
    // The file system model lists the folder asynchronously, so the row count under the root is
    // polled until it matches. QTest::qWaitFor gives up after its default timeout.
    ASSERT_TRUE(QTest::qWaitFor([&] { return model->rowCount(view->rootIndex()) == expectedRows; }))
        << "the file dialog never listed the folder";
    for (int column = 0; column < model->columnCount(view->rootIndex()); ++column)
        shown.captions << model->headerData(column, Qt::Horizontal).toString();
    for (int row = 0; row < expectedRows; ++row) {
        QStringList texts;
        for (int column = 0; column < model->columnCount(view->rootIndex()); ++column)
            texts << model->index(row, column, view->rootIndex()).data().toString();
        // Rows are keyed by their first column, the name, so the view's sort order does not
        // matter. A second row with the same name would replace the first.
        shown.rows[texts.first()] = texts;
    }
    // Only buttons visible while the dialog is up are collected, so hidden buttons with English
    // texts do not count.
    for (const QPushButton* button : dialog.findChildren<QPushButton*>())
        if (button->isVisible()) shown.buttons << button->text();
}

class FileDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The Qt translation is installed on the application object. TearDown deletes it again
        // after each test.
        ASSERT_TRUE(InstallQtHungarian(*qApp)) << "Qt's Hungarian translation (qt6-translations-l10n) is missing";
        // The file is exactly 1536 bytes, so its size column has a fractional value to be
        // formatted in the program's locale.
        QFile backup(folder.filePath(QStringLiteral("konyv.fbk")));
        ASSERT_TRUE(backup.open(QIODevice::WriteOnly));
        ASSERT_EQ(backup.write(QByteArray(1536, 'x')), 1536);
        ASSERT_TRUE(backup.flush()); // before the time is set, or the write would set it again
        ASSERT_TRUE(backup.setFileTime(modified, QFileDevice::FileModificationTime));
        backup.close();
        // The subfolder is the second entry that ReadDialog waits for: two rows in all.
        ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("mentesek")));
    }
    // Deletes every QTranslator parented directly to the application. A translator removes itself
    // from the application when destroyed, so the next test starts without the Hungarian one.
    void TearDown() override { qDeleteAll(qApp->findChildren<QTranslator*>(Qt::FindDirectChildrenOnly)); }

    // Opens the dialog of the given kind on the prepared file through ChooseFile. The modal
    // callback reads the dialog and rejects it, so ChooseFile must report that nothing was chosen.
    TShownFiles Shown(TFileDialog kind) {
        TShownFiles shown;
        const TAnsweredModal look([&shown](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            // Any other modal fails the test and is closed, so the run does not stay blocked on
            // it.
            if (!dialog) {
                ADD_FAILURE() << "not a file dialog";
                modal->close();
                return;
            }
            ReadDialog(*dialog, 2, shown);
            dialog->reject();
        });
        QString file = folder.filePath(QStringLiteral("konyv.fbk"));
        EXPECT_FALSE(ChooseFile(kind, file));
        return shown;
    }

    QTemporaryDir folder;
    // SetUp stamps this modification time on the file, and the date column is compared against it
    // in Hungarian form.
    const QDateTime modified{QDate(2026, 3, 15), QTime(10, 20)};
};

TEST_F(FileDialogTest, OpenAndSaveDialogsShowHungarianTextsDatesAndSizes) {
    const QStringList englishMonths{"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // The restore-from and save-to backup dialogs must both pass the same checks.
    for (TFileDialog kind : {TFileDialog::BackupToRestore, TFileDialog::Backup}) {
        SCOPED_TRACE(int(kind));
        const TShownFiles shown = Shown(kind);
        EXPECT_EQ(shown.captions, QStringList({"Név", "Méret", "Típus", "Módosítás dátuma"}));
        ASSERT_EQ(shown.rows.count("konyv.fbk"), 1u);
        const QStringList& backup = shown.rows.at("konyv.fbk");
        // The expected text is Qt's own Hungarian formatting of 1536. The next line also demands
        // the decimal comma, so a size formatted with a decimal point fails.
        EXPECT_EQ(backup.at(1), QLocale(QLocale::Hungarian).formattedDataSize(1536));
        EXPECT_THAT(backup.at(1).toStdString(), HasSubstr(","));
        EXPECT_EQ(backup.at(3), "2026. 03. 15. 10:20");
        // No English month abbreviation may appear, whatever date pattern the view chose.
        for (const QString& month : englishMonths) EXPECT_THAT(backup.at(3).toStdString(), Not(HasSubstr(month.toStdString())));
        ASSERT_EQ(shown.rows.count("mentesek"), 1u);
        EXPECT_EQ(shown.rows.at("mentesek").at(2), "Mappa");
        EXPECT_TRUE(shown.buttons.contains("Mégse")) << shown.buttons.join(", ").toStdString();
        // Both the mnemonic and the plain forms of Qt's English button texts are refused.
        for (const char* english : {"Cancel", "&Open", "Open", "&Save", "Save"})
            EXPECT_FALSE(shown.buttons.contains(english)) << shown.buttons.join(", ").toStdString();
    }
}

} // namespace
