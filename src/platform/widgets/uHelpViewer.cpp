/*
 * Keeps at most one help window alive, held by guarded pointers that turn null when the window
 * deletes itself on close. ShowHelpTopic records the context number and drops the window if it has
 * a different owner. It builds a new window when none exists, then points the browser at the
 * topic's page, or at the contents page, and brings the window forward. The other functions read
 * or close that shared window.
 */
#include "platform/widgets/uHelpViewer.h"

#include <QApplication>
#include <QFile>
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace {

const QString kContents = QStringLiteral(":/help/index.html");

QPointer<QWidget> g_viewer;
QPointer<QTextBrowser> g_browser;
int g_lastTopic = 0;

// Context 42 gives ":/help/42.html" when that resource exists; otherwise the contents page is
// used.
QString PageOf(int context) {
    const QString page = QStringLiteral(":/help/%1.html").arg(context);
    return QFile::exists(page) ? page : kContents;
}

// Resource paths start with a colon, so ":/help/42.html" becomes the URL "qrc:/help/42.html",
// which the browser can follow.
QUrl UrlOf(const QString& page) { return QUrl(QStringLiteral("qrc") + page); }

QWidget* NewViewer(QWidget* owner) {
    auto* viewer = new QWidget(owner, Qt::Window);
    viewer->setAttribute(Qt::WA_DeleteOnClose);
    viewer->setWindowTitle(QStringLiteral("Pelbanor súgó"));
    viewer->setObjectName(QStringLiteral("HelpViewer"));
    viewer->resize(600, 500);
    auto* layout = new QVBoxLayout(viewer);
    auto* buttons = new QHBoxLayout();
    auto* back = new QPushButton(QStringLiteral("◀ Vissza"), viewer);
    back->setObjectName(QStringLiteral("BtnVissza"));
    back->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Left));
    // Stays disabled until the browser reports history to go back to, through the
    // backwardAvailable connection below.
    back->setEnabled(false);
    auto* contents = new QPushButton(QStringLiteral("Tartalom"), viewer);
    contents->setObjectName(QStringLiteral("BtnTartalom"));
    auto* close = new QPushButton(QStringLiteral("Bezár"), viewer);
    close->setObjectName(QStringLiteral("BtnBezar"));
    close->setShortcut(QKeySequence(Qt::Key_Escape));
    buttons->addWidget(back);
    buttons->addWidget(contents);
    buttons->addStretch(1);
    buttons->addWidget(close);
    auto* browser = new QTextBrowser(viewer);
    browser->setObjectName(QStringLiteral("HelpBrowser"));
    browser->setOpenLinks(true);
    layout->addLayout(buttons);
    layout->addWidget(browser, 1);
    QObject::connect(back, &QPushButton::clicked, browser, &QTextBrowser::backward);
    QObject::connect(browser, &QTextBrowser::backwardAvailable, back, &QPushButton::setEnabled);
    QObject::connect(contents, &QPushButton::clicked, browser, [browser] { browser->setSource(UrlOf(kContents)); });
    QObject::connect(close, &QPushButton::clicked, viewer, &QWidget::close);
    g_browser = browser;
    return viewer;
}

} // namespace

void ShowHelpTopic(int context) {
    g_lastTopic = context;
    // A modal dialog blocks every window but its own: the viewer is made one of them.
    QWidget* owner = QApplication::activeModalWidget();
    // A window parented to another owner would stay blocked by the current modal dialog. It is
    // deleted so it can be rebuilt under the current owner, and the guarded pointer then reads
    // null.
    if (g_viewer && g_viewer->parentWidget() != owner) {
        g_viewer->close();
        delete g_viewer;
    }
    if (!g_viewer) g_viewer = NewViewer(owner);
    g_browser->setSource(UrlOf(PageOf(context)));
    g_viewer->show();
    g_viewer->raise();
    g_viewer->activateWindow();
}

int LastHelpTopic() { return g_lastTopic; }

QTextBrowser* HelpBrowser() { return g_viewer ? g_browser.data() : nullptr; }

void CloseHelpWindows() {
    if (g_viewer) g_viewer->close();
}
