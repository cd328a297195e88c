#pragma once
// Letting pending window events run from inside a long piece of work.
namespace platform {

// Processes pending events, but only when at least a few milliseconds
// (kDoEventsIntervalMs) have passed since it last did; otherwise it returns at
// once. The converters call it once per byte, so a call that is not due costs
// only a clock read. After the program has ended (End) it serves nothing.
void DoEvents();
inline constexpr int kDoEventsIntervalMs = 5;

// Processes pending events now, whatever the time since the last time (for a
// handler's single "let pending events run" step, and for tests).
void DoEventsNow();

// How many times events were actually processed since the program started.
long long DoEventsRuns();

}  // namespace platform
