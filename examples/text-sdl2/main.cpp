// text-sdl2: TrueType text on SDL2's renderer with quimbara::SdlText.
//
//     text-sdl2 [--frames N]
#include <SDL.h>

#include <cstdio>

#include <quimbara/sdl2/SdlText.h>
#include <quimbara/text/FontLibrary.h>
#include "TextSample.h"

// Draws the sample texts through an SDL2 renderer, with no OpenGL calls of its own. One check
// covers window, renderer and both fonts, then each frame empties the event queue, clears to
// black, draws the three texts and presents them. The text object borrows the renderer, so it
// lives in an inner block that closes before the renderer is destroyed.
int main(int argc, char** argv) {
    using namespace textsample;
    if (SDL_Init(SDL_INIT_VIDEO) != 0)
        return 1;
    SDL_Window* window = SDL_CreateWindow("text-sdl2", SDL_WINDOWPOS_UNDEFINED,
                                          SDL_WINDOWPOS_UNDEFINED, kWidth, kHeight, 0);
    SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, 0) : nullptr;
    quimbara::FontLibrary fonts;
    auto title = fonts.font({"serif", 32, true, false});
    auto body = fonts.font({"sans-serif", 16, false, false});
    // A missing window leaves the renderer null too, so SDL's error text serves for either
    // failure.
    if (!renderer || !title || !body) {
        std::printf("text-sdl2: %s\n", renderer ? "no font" : SDL_GetError());
        return 1;
    }
    {
        quimbara::SdlText text(renderer);
        const int frames = textsample::frames(argc, argv);
        for (int frame = 0; frames < 0 || frame < frames; ++frame) {
            SDL_Event event;
            bool quit = false;
            while (SDL_PollEvent(&event))
                quit |= event.type == SDL_QUIT;
            if (quit)
                break;
            SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
            SDL_RenderClear(renderer);
            text.draw(*title, 20, 20, kTitle, 0xFFFFD84C);
            text.draw(*body, 20, 75, kKerned, 0xFFFFFFFF);
            text.draw(*body, kBoxX, kBoxY, kParagraph, 0xFFFFFFFF, boxOptions());
            SDL_RenderPresent(renderer);
            // Waits at least 16 ms a frame, so --frames 100 takes 1.6 seconds or more.
            SDL_Delay(16);
        }
    }
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
