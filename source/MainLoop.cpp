#include "MainLoop.h"

#include <utility>

#include <SDL/SDL.h>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace quimbara {

#ifdef __EMSCRIPTEN__

namespace {

// The pass the browser calls; there is one main loop per page.
std::function<bool()> browserPass;

void callBrowserPass() {
    if (!browserPass()) emscripten_cancel_main_loop();
}

}  // namespace

void runMainLoop(std::function<bool()> pass, unsigned) {
    browserPass = std::move(pass);
    // 0 frames per second: the browser's own frame clock
    // (requestAnimationFrame); 1: leave the caller's stack as it is and
    // return to the browser at once instead of running the code after this.
    emscripten_set_main_loop(callBrowserPass, 0, 1);
}

#else

void runMainLoop(std::function<bool()> pass, unsigned frameMs) {
    for (;;) {
        const Uint32 start = SDL_GetTicks();
        if (!pass()) return;
        const Uint32 spent = SDL_GetTicks() - start;
        if (spent < frameMs) SDL_Delay(frameMs - spent);
    }
}

#endif

}  // namespace quimbara
