#pragma once
// Letting pending window events run from inside a long piece of work.
namespace platform {

namespace detail {
// Calls that may still return without looking at the clock (see DoEvents).
// A caller that makes many calls in a row may take k of them off this count
// instead of making them, as long as it is at least k: such calls do nothing
// else.
extern int callsBeforeClock;
void DoEventsIfDue();
}  // namespace detail

// Processes pending events, but only when at least a few milliseconds
// (kDoEventsIntervalMs) have passed since it last did; otherwise it returns at
// once. The converters call it once per byte, so a call that is not due must
// cost next to nothing: it only counts down, and the clock is read every N
// calls, N growing while the calls come fast (up to a fraction of a
// millisecond's worth) and falling back to 1 when they slow down, after
// events ran, and whenever the event loop waits for work. After the program
// has ended (End) it serves nothing.
inline void DoEvents() {
    if (detail::callsBeforeClock > 0) {
        --detail::callsBeforeClock;
        return;
    }
    detail::DoEventsIfDue();
}
inline constexpr int kDoEventsIntervalMs = 5;

// Processes pending events now, whatever the time since the last time (for a
// handler's single "let pending events run" step, and for tests).
void DoEventsNow();

// How many times events were actually processed since the program started.
long long DoEventsRuns();

}  // namespace platform
