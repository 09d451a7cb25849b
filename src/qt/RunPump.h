#pragma once
// The window's events handled from inside a run: painting, moving, timers, the window
// system's and other programs' messages go on, while the user's input is dropped, so that no
// click, key or drop reaches a window until the run has ended.
class QEvent;

namespace tarvimo::qt {

// Handles what is waiting in the queue, without the user's input, and returns.
void PumpWithoutInput();

// Whether the event is one the user makes with mouse, keyboard, touch or a drop.
[[nodiscard]] bool IsUserInput(const QEvent& event);

} // namespace tarvimo::qt
