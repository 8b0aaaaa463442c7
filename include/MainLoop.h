#ifndef QUIMBARA_MAINLOOP_H
#define QUIMBARA_MAINLOOP_H

#include <functional>

namespace quimbara {

/// A game's main loop, the same code on the desktop and in the browser: calls
/// `pass` (one round of events, update and drawing) until it returns false.
///
/// On the desktop the passes run back to back; with `frameMs` above 0 each
/// pass is followed by a sleep of what is left of that many milliseconds, and
/// the call returns when the loop ends.
///
/// In the browser (built with Emscripten) a page must never block, so the
/// browser's frame clock calls the passes (emscripten_set_main_loop, one per
/// displayed frame, whatever frameMs says) and this call does not return: the
/// caller's code after it never runs, and the caller's local variables stay
/// alive for the passes (the stack is left as it is). When `pass` returns
/// false the browser stops calling it.
void runMainLoop(std::function<bool()> pass, unsigned frameMs = 0);

}  // namespace quimbara

#endif
