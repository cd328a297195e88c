// GUI tests run on Qt's offscreen platform with one application object,
// prepared as the program's own main prepares it.
#include <QApplication>
#include <gtest/gtest.h>

#include "platform/Application.h"
#include "platform/WebEngineSetup.h"

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    testing::InitGoogleTest(&argc, argv);
    platform::PrepareWebEngine();   // before the application object exists
    QApplication app(argc, argv);
    platform::InitApplication();
    return RUN_ALL_TESTS();
}
