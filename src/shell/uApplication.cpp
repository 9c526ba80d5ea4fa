/*
 * Sets up the application object and what every entry point shares: the default locale, Qt's
 * Hungarian texts, and the database layer's hooks. A small translator adds Hungarian names for
 * file types in the file dialogs, and it is installed after Qt's own translation.
 * TPelbanorApplication applies these in its constructor and passes each event through RunGuarded.
 */
#include "shell/uApplication.h"

#include "appcore/uToolMessage.h"
#include "db/uDbUiHooks.h"
#include "reports/uSystemOutput.h"
#include "ui/uMessageBoxes.h"

#include <QHash>
#include <QLibraryInfo>
#include <QLocale>
#include <QMetaObject>
#include <QTranslator>

namespace {

// Texts of Qt that its Hungarian translation lacks: the type column of the file dialogs.
class TMissingQtTexts : public QTranslator {
public:
    using QTranslator::QTranslator;
    // It loads no file; its texts live in translate, so it reports itself as having some.
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* source, const char*, int) const override {
        static const QHash<QByteArray, QString> fileTypes{
            {"Drive", QStringLiteral("Meghajtó")},     {"Folder", QStringLiteral("Mappa")},
            {"File", QStringLiteral("Fájl")},          {"%1 File", QStringLiteral("%1 fájl")},
            {"Shortcut", QStringLiteral("Parancsikon")}, {"Alias", QStringLiteral("Hivatkozás")}};
        // An empty result means no translation, so every other context falls through to the other
        // translators or to the source text.
        if (qstrcmp(context, "QAbstractFileIconProvider") != 0 && qstrcmp(context, "QFileIconProvider") != 0) return QString();
        return fileTypes.value(QByteArray(source));
    }
};

} // namespace

QLocale ProgramLocale(const QLocale& system) {
    // An unset system locale, such as LANG=C, gives Hungary's Hungarian; any other system locale
    // is kept as it is.
    return system.language() == QLocale::C ? QLocale(QLocale::Hungarian, QLocale::Hungary) : system;
}

bool InstallQtHungarian(QCoreApplication& application) {
    // Parented to the application so it lives as long as the application does; it is deleted at
    // once when nothing was loaded.
    auto* translator = new QTranslator(&application);
    const bool found = translator->load(QLocale(QLocale::Hungarian), QStringLiteral("qtbase"), QStringLiteral("_"),
                                        QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    if (found) QCoreApplication::installTranslator(translator);
    else delete translator;
    // Qt asks the most recently installed translator first, so these few texts are looked up
    // before Qt's own.
    QCoreApplication::installTranslator(new TMissingQtTexts(&application));
    return found;
}

void ConnectShellDbHooks() {
    TDbUiHooks& hooks = DbUiHooks();
    hooks.tellConnectionFailure = [](const QString& message) { ShowError(message); };
    // The quit is queued, so the code that asked for it returns before the loop ends. Without an
    // application object nothing happens.
    hooks.endApplication = [] {
        if (QCoreApplication::instance())
            QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit, Qt::QueuedConnection);
    };
}

TPelbanorApplication::TPelbanorApplication(int& argc, char** argv) : QApplication(argc, argv) {
    QLocale::setDefault(ProgramLocale(QLocale::system()));
    InstallQtHungarian(*this);
    InstallMessageBoxes();
    InstallSystemOutput();
}

bool TPelbanorApplication::notify(QObject* receiver, QEvent* event) {
    bool result = false;
    // If the guarded call does not complete, result stays false.
    RunGuarded([&] { result = QApplication::notify(receiver, event); });
    return result;
}
