// Quimbara: opens a resizable 1024 x 768 window, shows a dog that walks
// through its six frames on a 300 ms clock, moves it with the arrow keys and
// ends on Escape or when the window is closed.

#include <cstdio>
#include <iostream>
#include <string>

#include <SDL/SDL.h>
#include <SDL/SDL_opengl.h>

#include "CSprite.h"
#include "DemoLoop.h"
#include "MainLoop.h"

// The video surface; its size is what every draw uses.
SDL_Surface* screen = nullptr;
// The demo character, created by CarregaSprite and kept for the whole run.
CSprite* spriteCao = nullptr;
// Prefix of every data path, relative to the working directory.
const std::string BASE_DIR = "../../../bin/";

// Creates the character, loads its sheet and places it. The load's own
// messages continue the "Carrega  Sprite...." line. A sheet that fails to
// load leaves a character without frames, which draws nothing.
void CarregaSprite() {
    const std::string nome = BASE_DIR + "data/img/char9.png";
    std::cout << "Carrega  Sprite....";
    spriteCao = new CSprite();
    const bool ret = spriteCao->loadSprite(nome.c_str(), 128, 128, 0, 0, 0, 4, 4, 4, 6);
    if (!ret) std::cout << "Erro carregando a sprite";
    spriteCao->setAnimRate(15);
    spriteCao->setScale(1.0f);
    spriteCao->setPosition(0.0f, 200.0f);
    std::cout << "FIM." << std::endl;
}

// Draws one complete frame for a w x h window and presents it. Projection and
// viewport are set afresh each time, so a resize needs nothing else.
void Desenha(int w, int h) {
    glClearColor(0.59f, 0.84f, 0.91f, 0.0f);
    // Origin at the top-left corner, y down, one unit per pixel.
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, w, h, 0, 1, -1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glViewport(0, 0, w, h);
    glEnable(GL_TEXTURE_2D);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    spriteCao->draw();
    SDL_GL_SwapBuffers();
}

namespace {

// The start-up failure line: the window could not be opened, with SDL's reason.
int falhaAoAbrirJanela() {
    printf("Falha ao inicializar a janela: %s\n", SDL_GetError());
    fflush(stdout);
    return 1;
}

// The mode change of a resize. On failure there is no surface to draw on, so
// the reason is reported and the loop is told to stop.
bool mudaModo(int w, int h, Uint32 flags) {
    screen = SDL_SetVideoMode(w, h, 32, flags);
    if (screen == nullptr) {
        printf("Falha ao alterar a janela: %s\n", SDL_GetError());
        fflush(stdout);
        return false;
    }
    return true;
}

}  // namespace

// On platforms where SDL supplies the process entry, SDL/SDL_main.h renames
// this function SDL_main and SDL's wrapper calls it; elsewhere it is the
// ordinary main. The arguments are not read.
int main(int, char**) {
    std::cout << "Iniciando..." << std::endl;
    // Some subsystems (audio, CD-ROM) may fail on a machine without the
    // device; only video matters, and without it SDL's video calls crash.
    SDL_Init(SDL_INIT_EVERYTHING);
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return falhaAoAbrirJanela();

    SDL_WM_SetCaption("Quimbara", "Quimbara - Minimizado");
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    constexpr Uint32 flags = SDL_OPENGL | SDL_RESIZABLE;
    screen = SDL_SetVideoMode(1024, 768, 32, flags);
    if (screen == nullptr) return falhaAoAbrirJanela();
    std::cout << "Janela Inicializada !" << std::endl;
    std::cout << "Largura: " << screen->w << " - Altura: " << screen->h << std::endl;

    // Blending is set once; nothing changes it afterwards.
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    SDL_EnableKeyRepeat(500, 30);
    CarregaSprite();

    DemoLoop laco(spriteCao,
                  {SDL_PollEvent, SDL_GetTicks, [](int w, int h) { return mudaModo(w, h, flags); },
                   [] { Desenha(screen->w, screen->h); }});
    // The loop polls without waiting: a frame is drawn only when asked for.
    // In the browser the page's frame clock calls the passes instead, and
    // what follows is not reached.
    quimbara::runMainLoop([&laco] {
        laco.passada();
        return !laco.terminou();
    });

    SDL_Quit();
    return laco.falhouModo() ? 1 : 0;
}
