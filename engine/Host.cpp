#include "engine/Host.h"

namespace engine {

namespace {
// Stands in when no window is installed (tests, benchmarks, the batch window
// before the main window exists): every member keeps its harmless default.
Host defaultHost;
}  // namespace

namespace detail {
Host* currentHost = &defaultHost;
}

void SetHost(Host* host) { detail::currentHost = host ? host : &defaultHost; }

bool DefaultHostInstalled() { return detail::currentHost == &defaultHost; }

}  // namespace engine
