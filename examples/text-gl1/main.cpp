// text-gl1: TrueType text on the OpenGL 1.1 face with CTrueTypeFont.
//
//     text-gl1 [--frames N]
#include <SDL/SDL.h>
#include <SDL/SDL_opengl.h>

#include <cstdio>

#include "CTrueTypeFont.h"
#include "Window.h"
#include "TextSample.h"

// Opens a window, loads a bold serif and a plain sans-serif face, then redraws three texts until a
// quit event or the requested frame count. The event queue is emptied before each frame, so a quit
// ends the loop before anything more is drawn. Both fonts draw between one beginBatch and endBatch
// pair, and swap then shows the result.
int main(int argc, char** argv) {
    using namespace textsample;
    quimbara::Window window;
    if (!window.open(kWidth, kHeight, "text-gl1", 0)) {
        std::printf("text-gl1: %s\n", window.problem().c_str());
        return 1;
    }
    CTrueTypeFont title, body;
    if (!title.loadFont("serif", 32, true) || !body.loadFont("sans-serif", 16)) {
        std::printf("text-gl1: no font\n");
        return 1;
    }
    title.setColor(1, 0.85f, 0.3f);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    const int frames = textsample::frames(argc, argv);
    // A negative count never meets the second test, so the loop runs until quit; --frames 0 draws
    // nothing.
    for (int frame = 0; frames < 0 || frame < frames; ++frame) {
        SDL_Event event;
        bool quit = false;
        while (SDL_PollEvent(&event))
            quit |= event.type == SDL_QUIT;
        if (quit)
            break;
        glClear(GL_COLOR_BUFFER_BIT);
        CImage::beginBatch();
        title.draw(20, 20, kTitle);
        body.draw(20, 75, kKerned);
        body.draw(kBoxX, kBoxY, kParagraph, boxOptions());
        CImage::endBatch();
        window.swap();
        SDL_Delay(16);
    }
    return 0;
}
