#pragma once
// The main() of the test programs that drive the program's windows: Qt's
// offscreen platform (unless another is asked for) and one application object,
// set up as the program sets itself up; what the tests left open is closed
// afterwards, so the web engine shuts down in order.
#include <QApplication>
#include <QByteArray>
#include <QStandardPaths>
#include <gtest/gtest.h>

#include "platform/Application.h"
#include "platform/Form.h"
#include "platform/WebEngineSetup.h"

namespace testsupport {

inline int RunWindowTests(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    testing::InitGoogleTest(&argc, argv);
    // What the program keeps of its own (the record of its scratch pages)
    // goes to a test place, never into the user's data.
    QStandardPaths::setTestModeEnabled(true);
    platform::PrepareWebEngine();
    QApplication app(argc, argv);
    platform::InitApplication();
    const int result = RUN_ALL_TESTS();
    platform::SetEndHook([] {});
    for (platform::Form* form : platform::Form::Forms()) form->Unload();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return result;
}

}  // namespace testsupport
