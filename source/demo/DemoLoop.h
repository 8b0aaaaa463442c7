#ifndef DEMOLOOP_H
#define DEMOLOOP_H

#include <functional>

#include <SDL/SDL.h>

class CSprite;

// The main loop of the demo: what each event does to the character and to
// the loop, the 300 ms animation clock, and the pass that drains the event
// queue, steps the clock and draws at most once. The loop reaches SDL only
// through the four functions it is given (`Ligacoes`), so that it runs the
// same on SDL's queue and clock as on synthetic events and tick values.
//
// The character is not owned; it may be null (nothing moves, the clock still
// asks for redraws). Its frames are only stepped and drawn through CSprite,
// which never reads a frame that does not exist.
class DemoLoop {
public:
    // What the loop calls outside itself. The program passes SDL_PollEvent,
    // SDL_GetTicks, a mode change for a resize and a draw of the window.
    struct Ligacoes {
        std::function<int(SDL_Event*)> pollEvent;    // next event; 0 when the queue is empty
        std::function<Uint32()> getTicks;            // milliseconds
        std::function<bool(int w, int h)> mudaModo;  // false when the mode change failed
        std::function<void()> desenha;               // draws and presents one frame
    };

    // Milliseconds that must be exceeded between two animation steps.
    static constexpr double TICK_INTERVAL = 300.0;

    // Starts the loop: not done, a redraw pending, the clock read once.
    DemoLoop(CSprite* personagem, Ligacoes ligacoes);

    // Handles one event: arrows walk and mirror, Escape and quit end the loop,
    // mouse motion of mouse 0 asks for a redraw, a resize changes the mode
    // (logging "Janela alterada !"). Every other event is ignored.
    void trataEvento(const SDL_Event& event);

    // Steps the character one frame and asks for a redraw when strictly more
    // than TICK_INTERVAL ms have passed since the last step; the next interval
    // starts at a fresh clock reading taken after the step.
    void avancaRelogio();

    // One pass of the loop: handles every queued event, then the clock, then
    // draws if a redraw was asked for. A failed mode change ends the pass at
    // once: there is no window left to draw in.
    void passada();

    // True once Escape, a quit event or a failed mode change ended the loop.
    bool terminou() const { return done; }
    // True when the loop ended because a resize could not change the mode.
    bool falhouModo() const { return modoFalhou; }
    // True while a redraw is pending.
    bool redesenhoPendente() const { return precisaRedesenhar; }
    // Clock reading at the last animation step (or at the start).
    double ultimoPasso() const { return lastTime; }

private:
    void trataTecla(SDLKey tecla);
    void redimensiona(int w, int h);

    CSprite* personagem;
    Ligacoes ligacoes;
    bool done;
    bool precisaRedesenhar;
    bool modoFalhou;
    double lastTime;
};

#endif
