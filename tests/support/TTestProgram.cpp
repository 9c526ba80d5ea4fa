/*
 * Points the program folder at the test database's folder and writes that database's path into the
 * ini under SYSTEM before the data module is created. The destructor removes the module first,
 * then the folder override.
 */
#include "support/TTestProgram.h"

#include "appcore/uToolIni.h"
#include "appcore/uToolPath.h"
#include "db/uDmPelbanor.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

TTestProgram::TTestProgram() {
    SetProgramFolderOverride(m_database.Folder());
    IniWriteString(QStringLiteral("SYSTEM"), QStringLiteral("DATABASE_PELBANORDB"), m_database.Path());
    m_dataModule = std::make_unique<TdmMain>();
}

TTestProgram::~TTestProgram() {
    m_dataModule.reset();
    SetProgramFolderOverride(QString());
}

// Each character is sent as a press and a release with Key_unknown, carrying the character as
// text. That way accented letters, which have no key code of their own, still arrive.
void TypeText(QWidget* widget, const QString& text) {
    for (QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &release);
    }
}
