/*
 * Turns events and elapsed time into changes of the character and into flags, and leaves drawing
 * to the end of passada(). The handlers only raise precisaRedesenhar, so ten arrow presses in one
 * pass cost a single draw. The caller repeats passada() until terminou() is true.
 */
#include "DemoLoop.h"

#include <iostream>
#include <utility>

#include "CSprite.h"

// The clock is read through the member because the parameter has already been moved from; this
// needs ligacoes to stay declared before lastTime.
DemoLoop::DemoLoop(CSprite* personagem, Ligacoes ligacoes)
    : personagem(personagem),
      ligacoes(std::move(ligacoes)),
      done(false),
      precisaRedesenhar(true),
      modoFalhou(false),
      lastTime(this->ligacoes.getTicks()) {}

void DemoLoop::trataEvento(const SDL_Event& event) {
    switch (event.type) {
        case SDL_KEYDOWN: trataTecla(event.key.keysym.sym); break;
        case SDL_MOUSEMOTION:
            if (event.motion.which == 0) precisaRedesenhar = true;
            break;
        case SDL_QUIT: done = true; break;
        case SDL_VIDEORESIZE: redimensiona(event.resize.w, event.resize.h); break;
        default: break;
    }
}

void DemoLoop::trataTecla(SDLKey tecla) {
    switch (tecla) {
        case SDLK_ESCAPE:
            // Ending needs no new frame.
            done = true;
            break;
        case SDLK_RIGHT:
            if (personagem != nullptr) {
                personagem->setX(personagem->getX() + 1.0f);
                personagem->setMirror(false);
            }
            precisaRedesenhar = true;
            break;
        case SDLK_LEFT:
            if (personagem != nullptr) {
                personagem->setX(personagem->getX() - 1.0f);
                personagem->setMirror(true);
            }
            precisaRedesenhar = true;
            break;
        default: break;
    }
}

void DemoLoop::redimensiona(int w, int h) {
    std::cout << "Janela alterada !" << std::endl;
    if (!ligacoes.mudaModo(w, h)) {
        // Both flags are needed: done ends the loop, while modoFalhou makes passada() return
        // before it can draw.
        modoFalhou = true;
        done = true;
        return;
    }
    precisaRedesenhar = true;
}

void DemoLoop::avancaRelogio() {
    const Uint32 agora = ligacoes.getTicks();
    // The difference is taken on the 32-bit counter so that it stays right
    // when the counter wraps (after about 49 days).
    const double decorrido = static_cast<Uint32>(agora - static_cast<Uint32>(lastTime));
    // At 300 ms nothing happens, at 301 the character steps. A late pass still makes one step:
    // after 1000 ms it moves on one frame, not three.
    if (decorrido > TICK_INTERVAL) {
        if (personagem != nullptr) personagem->frameForward();
        precisaRedesenhar = true;
        // A fresh reading, so the time spent stepping is not counted twice.
        lastTime = ligacoes.getTicks();
    }
}

void DemoLoop::passada() {
    SDL_Event event;
    while (ligacoes.pollEvent(&event) != 0) {
        trataEvento(event);
        // Only a failed mode change cuts the pass short. After Escape or a quit event the rest of
        // the queue is still handled, and a pending redraw is still drawn.
        if (modoFalhou) return;
    }
    avancaRelogio();
    if (precisaRedesenhar) {
        ligacoes.desenha();
        precisaRedesenhar = false;
    }
}
