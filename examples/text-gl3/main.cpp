// text-gl3: TrueType text on OpenGL 3.3 core with quimbara::Gl3Text.
//
//     text-gl3 [--frames N]
#include <SDL.h>
#include <GL/gl.h>

#include <cstdio>

#include <quimbara/gl3/Gl3Text.h>
#include <quimbara/text/FontLibrary.h>
#include "TextSample.h"

// Draws the sample texts through a text renderer that works in an OpenGL 3.3 core context made
// here with SDL2. Window, context and both fonts are checked together before the renderer is
// built, and the renderer reports its own readiness separately. Each frame empties the event
// queue, clears, draws and swaps. Teardown runs in reverse: renderer, context, window, SDL.
int main(int argc, char** argv) {
    using namespace textsample;
    if (SDL_Init(SDL_INIT_VIDEO) != 0)
        return 1;
    // SDL reads these attributes when it creates the window and context, so they must be set
    // before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_Window* window = SDL_CreateWindow("text-gl3", SDL_WINDOWPOS_UNDEFINED,
                                          SDL_WINDOWPOS_UNDEFINED, kWidth, kHeight, SDL_WINDOW_OPENGL);
    SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
    quimbara::FontLibrary fonts;
    auto title = fonts.font({"serif", 32, true, false});
    auto body = fonts.font({"sans-serif", 16, false, false});
    // A failed window also leaves the context null, so SDL's error text covers both cases; with a
    // context present, only a font can be missing.
    if (!context || !title || !body) {
        std::printf("text-gl3: %s\n", context ? "no font" : SDL_GetError());
        return 1;
    }
    {
        // The inner block ends this object's life before SDL_GL_DeleteContext, while its context
        // still exists.
        quimbara::Gl3Text text;
        if (!text.ready()) {
            std::printf("text-gl3: %s\n", text.problem().c_str());
            return 1;
        }
        const int frames = textsample::frames(argc, argv);
        for (int frame = 0; frames < 0 || frame < frames; ++frame) {
            SDL_Event event;
            bool quit = false;
            while (SDL_PollEvent(&event))
                quit |= event.type == SDL_QUIT;
            if (quit)
                break;
            glClearColor(0, 0, 0, 1);
            glClear(GL_COLOR_BUFFER_BIT);
            text.draw(*title, 20, 20, kTitle, 0xFFFFD84C);
            text.draw(*body, 20, 75, kKerned, 0xFFFFFFFF);
            text.draw(*body, kBoxX, kBoxY, kParagraph, 0xFFFFFFFF, boxOptions());
            SDL_GL_SwapWindow(window);
        }
    }
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
