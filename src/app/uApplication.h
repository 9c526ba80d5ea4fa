#pragma once
// The application object: its event handling runs under the default error handler, so no
// exception leaves the event loop; the standard dialogs speak Hungarian.
#include <QApplication>

class TPelbanorApplication : public QApplication {
public:
    TPelbanorApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};
