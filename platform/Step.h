#pragma once
// A step of a handler whose failure is passed over: the next step runs all
// the same. Most of the windows' handlers carry on this way after a step that
// fails, without a message.
#include <exception>

namespace platform {

template <class F>
void Step(F&& f) {
    try {
        f();
    } catch (const std::exception&) {
    }
}

}  // namespace platform
