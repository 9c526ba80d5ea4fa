#pragma once
// The book named in Settings.ini could not be opened at start. The window says why and offers what the
// user can do instead of the program just ending: open another database file, restore one from a
// backup, start a new empty book, or quit. A chosen book is remembered in Settings.ini.
#include "db/uMintaDm.h"

#include <QDialog>

class QPlainTextEdit;
class QPushButton;

class TFrmAdatbazisHiba : public QDialog {
    Q_OBJECT
public:
    TFrmAdatbazisHiba(const QString& message, const TDataBaseSettings& settings, QWidget* parent = nullptr);

    // True, and the settings name the chosen book, when the user chose one; false to quit.
    static bool Execute(const QString& message, TDataBaseSettings& settings);

    // The buttons' actions; each accepts the window when a book was chosen.
    void OpenOther();
    void Restore();
    void CreateEmpty();
    const TDataBaseSettings& Settings() const { return m_settings; }

    QPlainTextEdit* eUzenet;
    QPushButton* BtnMasik;
    QPushButton* BtnVisszatolt;
    QPushButton* BtnUj;
    QPushButton* BtnKilep;

private:
    // The local file becomes the book, now and at the next start.
    void UseBook(const QString& file);
    QString Folder() const;

    TDataBaseSettings m_settings;
};
