#pragma once
// The main() of the benchmarks that drive the program's real windows: an
// application on the offscreen platform (unless another is asked for), the
// program's fonts, an end that leaves the process to the benchmark, and every
// window unloaded before the application goes.
#include <QApplication>
#include <QByteArray>
#include <benchmark/benchmark.h>

#include "platform/Application.h"
#include "platform/Form.h"
#include "platform/WebEngineSetup.h"

namespace bench {

inline int RunWindowBenchmarks(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    platform::PrepareWebEngine();
    QApplication app(argc, argv);
    platform::InitApplication();
    platform::SetEndHook([] {});
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (platform::Form* form : platform::Form::Forms()) form->Unload();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return 0;
}

}  // namespace bench
