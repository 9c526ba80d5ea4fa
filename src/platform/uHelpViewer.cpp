/*
 * Keeps at most one help window: a QTextBrowser held through a QPointer. WA_DeleteOnClose deletes
 * the window when it is closed, and the QPointer then reads null, so the next ShowHelpTopic
 * creates a new one. Pages come from the Qt resources, named after the context number.
 */
#include "platform/uHelpViewer.h"

#include <QFile>
#include <QPointer>
#include <QTextBrowser>

namespace {
QPointer<QTextBrowser> g_viewer;
// Set on every call, even when the topic has no page of its own.
int g_lastTopic = 0;

QString PageOf(int context) {
    // For example, context 140 gives ":/help/140.html"; if that resource is absent, the contents
    // page is used.
    const QString page = QStringLiteral(":/help/%1.html").arg(context);
    return QFile::exists(page) ? page : QStringLiteral(":/help/index.html");
}
} // namespace

void ShowHelpTopic(int context) {
    g_lastTopic = context;
    if (!g_viewer) {
        g_viewer = new QTextBrowser();
        g_viewer->setAttribute(Qt::WA_DeleteOnClose);
        g_viewer->setWindowTitle(QStringLiteral("Pelbanor súgó"));
        g_viewer->setObjectName(QStringLiteral("HelpViewer"));
        g_viewer->resize(560, 480);
        g_viewer->setOpenLinks(true);
    }
    // Prefixing "qrc" turns ":/help/140.html" into the URL "qrc:/help/140.html".
    g_viewer->setSource(QUrl(QStringLiteral("qrc") + PageOf(context)));
    g_viewer->show();
    g_viewer->raise();
}

int LastHelpTopic() { return g_lastTopic; }

void CloseHelpWindows() {
    // Closing deletes the viewer (WA_DeleteOnClose), and g_viewer becomes null.
    if (g_viewer) g_viewer->close();
}
