// Every test program runs with real Qt widgets offscreen, a pinned Hungarian locale and a scratch
// per-user configuration folder.
#include "reports/uSystemOutput.h"
#include "ui/uMessageBoxes.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLocale>
#include <QTemporaryDir>

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir userConfig;
    qputenv("XDG_CONFIG_HOME", userConfig.path().toLocal8Bit());
    QLocale::setDefault(QLocale(QLocale::Hungarian, QLocale::Hungary));
    QApplication app(argc, argv);
    InstallMessageBoxes();
    InstallSystemOutput();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
