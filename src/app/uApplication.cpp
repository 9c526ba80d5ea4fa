/*
 * Sets up the windowed application. It picks a default locale, installs Qt's Hungarian
 * translations, and delivers every event inside the program's error handler.
 */
#include "app/uApplication.h"

#include "app/uToolMessage.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

// A system locale whose language is C, meaning no language was set, falls back to Hungarian in
// Hungary; any other system locale is kept as is.
QLocale ProgramLocale(const QLocale& system) {
    return system.language() == QLocale::C ? QLocale(QLocale::Hungarian, QLocale::Hungary) : system;
}

TPelbanorApplication::TPelbanorApplication(int& argc, char** argv) : QApplication(argc, argv) {
    QLocale::setDefault(ProgramLocale(QLocale::system()));
    auto* translator = new QTranslator(this);
    if (translator->load(QLocale(QLocale::Hungarian), QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        installTranslator(translator);
}

bool TPelbanorApplication::notify(QObject* receiver, QEvent* event) {
    bool result = false;
    // When handling the event throws, RunGuarded reports the exception and result stays false, so
    // the event counts as unhandled.
    RunGuarded([&] { result = QApplication::notify(receiver, event); });
    return result;
}
