/*
 * Shows why the book could not be opened and lets the user pick a replacement. Each action that
 * finds a book ends in UseBook, which points the settings at a local file, writes it to
 * Settings.ini and accepts. Execute shows the window modally and copies the settings back only on
 * acceptance; quitting or closing rejects and gives false.
 */
#include "shell/uFrmAdatbazisHiba.h"

#include "appcore/uToolIni.h"
#include "appcore/uToolMessage.h"
#include "db/uDbSchema.h"
#include "db/uToolDbBackup.h"
#include "framework/uFileDialogs.h"
#include "framework/uMintaFrmCommon.h"
#include "shell/uFrmSplash.h"
#include "ui/uMessageBoxes.h"
#include "ui/uToolWorking.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QVBoxLayout>

TFrmAdatbazisHiba::TFrmAdatbazisHiba(const QString& message, const TDataBaseSettings& settings, QWidget* parent)
    : QDialog(parent), m_settings(settings) {
    setObjectName(QStringLiteral("FrmAdatbazisHiba"));
    setWindowTitle(QStringLiteral("Hiba!"));
    auto* layout = new QVBoxLayout(this);
    eUzenet = new QPlainTextEdit(this);
    eUzenet->setObjectName(QStringLiteral("eUzenet"));
    eUzenet->setReadOnly(true);
    // Messages use '\r' as a line break; the text box needs '\n'.
    eUzenet->setPlainText(QString(message).replace(QLatin1Char('\r'), QLatin1Char('\n')));
    layout->addWidget(eUzenet, 1);
    layout->addWidget(new QLabel(QStringLiteral("Mit szeretne tenni?"), this));
    auto* buttons = new QHBoxLayout();
    BtnMasik = MakeButton(QStringLiteral("BtnMasik"), QStringLiteral("Másik adatbázis…"), this);
    BtnVisszatolt = MakeButton(QStringLiteral("BtnVisszatolt"), QStringLiteral("Visszatöltés…"), this);
    BtnUj = MakeButton(QStringLiteral("BtnUj"), QStringLiteral("Új, üres adatbázis…"), this);
    BtnKilep = MakeButton(QStringLiteral("BtnKilep"), QStringLiteral("Kilépés"), this);
    for (QPushButton* button : {BtnMasik, BtnVisszatolt, BtnUj, BtnKilep}) buttons->addWidget(button);
    layout->addLayout(buttons);
    OnClick(BtnMasik, this, [this] { OpenOther(); });
    OnClick(BtnVisszatolt, this, [this] { Restore(); });
    OnClick(BtnUj, this, [this] { CreateEmpty(); });
    connect(BtnKilep, &QPushButton::clicked, this, &QDialog::reject);
    // Enter picks another database.
    BtnMasik->setDefault(true);
    resize(640, 360);
}

QString TFrmAdatbazisHiba::Folder() const {
    const QFileInfo database(m_settings.Database);
    // The book's folder only for a local book whose folder still exists; otherwise the home
    // folder, for a server book or a missing drive.
    return m_settings.Server.isEmpty() && database.absoluteDir().exists() ? database.absolutePath() : QDir::homePath();
}

void TFrmAdatbazisHiba::OpenOther() {
    QString file = Folder();
    if (ChooseFile(TFileDialog::OpenDatabase, file)) UseBook(file);
}

void TFrmAdatbazisHiba::Restore() {
    QString backup = Folder();
    if (!ChooseFile(TFileDialog::BackupToRestore, backup)) return;
    // The suggested name follows the backup: "napi.fbk" in the book's folder suggests
    // "napi_VISSZATOLTVE.GDB" there.
    QString target = QDir(Folder()).filePath(QFileInfo(backup).completeBaseName() + QStringLiteral("_VISSZATOLTVE.GDB"));
    if (!ChooseFile(TFileDialog::RestoredDatabase, target)) return;
    TDataBaseSettings local = m_settings; // restored into a file of this machine
    // With Server cleared, the chosen target path is treated as a local file.
    local.Server.clear();
    QString restored;
    {
        ShowBusy(QStringLiteral("Adatbázis visszatöltése…"));
        // The busy indicator is hidden even when the restore throws.
        const auto hide = qScopeGuard([] { HideBusy(); });
        restored = RestoreDatabase(local, backup, target, nullptr);
    }
    UseBook(restored);
}

void TFrmAdatbazisHiba::CreateEmpty() {
    QString file = QDir(Folder()).filePath(QStringLiteral("PELBANOR.GDB"));
    if (!ChooseFile(TFileDialog::NewDatabase, file)) return;
    // Made absolute so the same path reaches the engine and Settings.ini.
    file = QFileInfo(file).absoluteFilePath();
    // The new book is created with the login from the settings.
    CreateDatabase(file, TFbLogin{m_settings.User, m_settings.Password});
    UseBook(file);
}

void TFrmAdatbazisHiba::UseBook(const QString& file) {
    // A server book is replaced as well: the chosen book is always a local file.
    m_settings.Server.clear();
    m_settings.Database = QFileInfo(file).absoluteFilePath();
    // SERVER_ is emptied in Settings.ini too, or the next start would look for the local path on
    // the old server.
    IniWriteString(QStringLiteral("SYSTEM"), QStringLiteral("SERVER_") + m_settings.Alias, QString());
    IniWriteString(QStringLiteral("SYSTEM"), QStringLiteral("DATABASE_") + m_settings.Alias, m_settings.Database);
    accept();
}

bool TFrmAdatbazisHiba::Execute(const QString& message, TDataBaseSettings& settings) {
    DropSplash(); // it would stand beside the choice, as if the program were still starting
    // Parented to the main message window, when there is one.
    TFrmAdatbazisHiba window(message, settings, MessageMainWindow());
    if (window.exec() != QDialog::Accepted) return false;
    // The settings change only when a book was chosen.
    settings = window.Settings();
    return true;
}
