// Qorvela: converts Chinese text between GBK and BIG5.
#include <QApplication>

#include "mainwindow/Module4.h"
#include "platform/Application.h"
#include "platform/WebEngineSetup.h"

int main(int argc, char** argv) {
    platform::PrepareWebEngine();
    QApplication app(argc, argv);
    platform::InitApplication();
    Module4::Main();
    return app.exec();
}
