#include "engine/Host.h"

namespace engine {

namespace {
// Stands in when no window is installed (tests, benchmarks, the batch window
// before the main window exists): every member keeps its harmless default.
Host defaultHost;
Host* currentHost = &defaultHost;
}  // namespace

void SetHost(Host* host) { currentHost = host ? host : &defaultHost; }

Host& CurrentHost() { return *currentHost; }

}  // namespace engine
