// The batch window's tests run on Qt's offscreen platform with one application
// object, set up as the program sets itself up.
#include <QApplication>
#include <gtest/gtest.h>

#include "platform/Application.h"
#include "platform/Form.h"
#include "platform/WebEngineSetup.h"

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    testing::InitGoogleTest(&argc, argv);
    platform::PrepareWebEngine();
    QApplication app(argc, argv);
    platform::InitApplication();
    const int result = RUN_ALL_TESTS();
    // Close what the tests left open, so the web engine shuts down in order.
    platform::SetEndHook([] {});
    for (platform::Form* form : platform::Form::Forms()) form->Unload();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return result;
}
