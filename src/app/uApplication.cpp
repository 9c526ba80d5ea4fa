#include "app/uApplication.h"

#include "app/uToolMessage.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

TPelbanorApplication::TPelbanorApplication(int& argc, char** argv) : QApplication(argc, argv) {
    auto* translator = new QTranslator(this);
    if (translator->load(QLocale(QLocale::Hungarian), QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        installTranslator(translator);
}

bool TPelbanorApplication::notify(QObject* receiver, QEvent* event) {
    bool result = false;
    RunGuarded([&] { result = QApplication::notify(receiver, event); });
    return result;
}
