// The demo's loop decisions, driven by synthetic events and clock readings:
// what each event does, when the 300 ms clock steps the walk cycle, and what
// one pass handles and draws.

#include "DemoLoop.h"

#include <deque>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "CSprite.h"
#include "CaptureStdout.h"
#include "GLContext.h"

namespace {

// Sets the type both on the union and on its key member, which overlap in SDL 1.2, and derives the
// state from it: SDL_KEYDOWN gives SDL_PRESSED, another type gives SDL_RELEASED.
SDL_Event keyEvent(Uint8 type, SDLKey sym) {
    SDL_Event e{};
    e.type = type;
    e.key.type = type;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = sym;
    return e;
}

SDL_Event keyDown(SDLKey sym) { return keyEvent(SDL_KEYDOWN, sym); }

// The position is the same for each mouse, so the two mouse rows of the event table differ in
// nothing but which.
SDL_Event mouseMotion(Uint8 which) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.which = which;
    e.motion.x = 40;
    e.motion.y = 30;
    return e;
}

SDL_Event resizeEvent(int w, int h) {
    SDL_Event e{};
    e.type = SDL_VIDEORESIZE;
    e.resize.w = w;
    e.resize.h = h;
    return e;
}

// For events told apart by their type alone; the rest of the event is left as initialised.
SDL_Event plainEvent(Uint8 type) {
    SDL_Event e{};
    e.type = type;
    return e;
}

// SDL as the loop sees it, scripted: a queue of events, a clock that answers
// the given readings one per call (repeating the last one), and records of
// the draws and mode changes the loop asked for.
struct ScriptedSdl {
    std::deque<SDL_Event> queue;
    std::deque<Uint32> readings;
    // What the clock answers once readings has run out; 0 if no reading was ever scripted.
    Uint32 lastReading = 0;
    int clockReads = 0;
    int draws = 0;
    bool modeChangeSucceeds = true;
    std::vector<std::pair<int, int>> modeChanges;

    explicit ScriptedSdl(std::vector<Uint32> ticks = {1000})
        : readings(ticks.begin(), ticks.end()) {}

    // Replaces whatever readings are still unread. An empty list would leave the clock repeating
    // lastReading.
    void tickAt(std::vector<Uint32> ticks) { readings.assign(ticks.begin(), ticks.end()); }

    // The functions capture this, so the ScriptedSdl must outlive the loop given them and must
    // stay at the same address: a copy's loop would go on reading the original's queue and clock.
    DemoLoop::Ligacoes ligacoes() {
        return {[this](SDL_Event* e) {
                    // Like SDL_PollEvent, 0 means that nothing is waiting; the caller's event is
                    // then left untouched.
                    if (queue.empty()) return 0;
                    *e = queue.front();
                    queue.pop_front();
                    return 1;
                },
                [this] {
                    ++clockReads;
                    if (!readings.empty()) {
                        lastReading = readings.front();
                        readings.pop_front();
                    }
                    return lastReading;
                },
                [this](int w, int h) {
                    // Recorded before the result is given, so a change scripted to fail is counted
                    // too.
                    modeChanges.emplace_back(w, h);
                    return modeChangeSucceeds;
                },
                [this] { ++draws; }};
    }
};

// A loop over a character at (x, 200) whose start-up draw has been made, so
// that every later redraw request is the doing of the events under test.
struct SettledLoop {
    // The order of these members matters: loop is built last, from the address of character and
    // from functions that point into sdl.
    ScriptedSdl sdl;
    CSprite character;
    DemoLoop loop;

    SettledLoop(float x, bool mirror) : sdl({1000}), loop(&character, sdl.ligacoes()) {
        character.setPosition(x, 200.0f);
        character.setMirror(mirror);
        // The start-up pass reads 1000 as the constructor did, so no time has passed and no walk
        // step is taken. It makes draw number 1, which the counts in the tests below include.
        loop.passada();
    }
};

// The constructor already reads the clock, since the last step is 1000 before any pass. The script
// then repeats 1000, so the second pass finds neither an event nor elapsed time to draw for.
TEST(DemoLoopStart, FirstPassDrawsOnceWithoutAnyEvent) {
    ScriptedSdl sdl({1000});
    CSprite character;
    DemoLoop loop(&character, sdl.ligacoes());
    EXPECT_FALSE(loop.terminou());
    EXPECT_TRUE(loop.redesenhoPendente());
    EXPECT_EQ(loop.ultimoPasso(), 1000.0);

    loop.passada();
    EXPECT_EQ(sdl.draws, 1);
    EXPECT_FALSE(loop.redesenhoPendente());

    loop.passada();
    EXPECT_EQ(sdl.draws, 1) << "nothing asked for a second draw";
}

// One event with the character's state before and after it. The redraw column is a request left
// pending, not a draw made. Height has no column because no row may change it from 200.
struct EventCase {
    const char* name;
    SDL_Event event;
    float startX;
    bool startMirror;
    bool done;
    bool redraw;
    float endX;
    bool endMirror;
};

TEST(DemoLoopEvents, EachEventDoesWhatItsRowSays) {
    const EventCase cases[] = {
        {"right arrow", keyDown(SDLK_RIGHT), 10.5f, true, false, true, 11.5f, false},
        {"right arrow, already unmirrored", keyDown(SDLK_RIGHT), 0.0f, false, false, true, 1.0f,
         false},
        {"left arrow", keyDown(SDLK_LEFT), 10.5f, false, false, true, 9.5f, true},
        {"left arrow past the left edge", keyDown(SDLK_LEFT), 0.0f, true, false, true, -1.0f, true},
        {"escape", keyDown(SDLK_ESCAPE), 3.0f, true, true, false, 3.0f, true},
        {"other key", keyDown(SDLK_a), 3.0f, false, false, false, 3.0f, false},
        {"space", keyDown(SDLK_SPACE), 3.0f, true, false, false, 3.0f, true},
        {"right arrow released", keyEvent(SDL_KEYUP, SDLK_RIGHT), 3.0f, true, false, false, 3.0f,
         true},
        {"left arrow released", keyEvent(SDL_KEYUP, SDLK_LEFT), 3.0f, false, false, false, 3.0f,
         false},
        {"escape released", keyEvent(SDL_KEYUP, SDLK_ESCAPE), 3.0f, false, false, false, 3.0f,
         false},
        {"mouse 0 moves", mouseMotion(0), 3.0f, false, false, true, 3.0f, false},
        {"mouse 1 moves", mouseMotion(1), 3.0f, false, false, false, 3.0f, false},
        {"quit", plainEvent(SDL_QUIT), 3.0f, true, true, false, 3.0f, true},
        {"window activated", plainEvent(SDL_ACTIVEEVENT), 3.0f, false, false, false, 3.0f, false},
        {"window exposed", plainEvent(SDL_VIDEOEXPOSE), 3.0f, false, false, false, 3.0f, false},
        {"mouse button", plainEvent(SDL_MOUSEBUTTONDOWN), 3.0f, false, false, false, 3.0f, false},
    };
    for (const EventCase& c : cases) {
        SCOPED_TRACE(c.name);
        SettledLoop s(c.startX, c.startMirror);
        // Handed over directly instead of through passada(), which would draw and clear the
        // pending request before it could be checked.
        s.loop.trataEvento(c.event);
        EXPECT_EQ(s.loop.terminou(), c.done);
        EXPECT_EQ(s.loop.redesenhoPendente(), c.redraw);
        // Exact comparison holds because the positions, such as 10.5 and 11.5, have exact float
        // values.
        EXPECT_EQ(s.character.getX(), c.endX);
        EXPECT_EQ(s.character.getY(), 200.0f);
        EXPECT_EQ(s.character.isMirror() != 0, c.endMirror);
        EXPECT_TRUE(s.sdl.modeChanges.empty());
    }
}

// Five steps right and seven left end at 5 - 7 = -2: the position is not held at the left edge,
// and the mirror follows the last arrow.
TEST(DemoLoopEvents, ArrowStepsAccumulateOnePixelEach) {
    SettledLoop s(0.0f, false);
    for (int i = 0; i < 5; ++i) s.loop.trataEvento(keyDown(SDLK_RIGHT));
    EXPECT_EQ(s.character.getX(), 5.0f);
    EXPECT_FALSE(s.character.isMirror());
    for (int i = 0; i < 7; ++i) s.loop.trataEvento(keyDown(SDLK_LEFT));
    EXPECT_EQ(s.character.getX(), -2.0f);
    EXPECT_TRUE(s.character.isMirror());
}

// The clock keeps answering 1000, so the second draw can come from nothing but the resize.
TEST(DemoLoopEvents, ResizeLogsChangesTheModeAndAsksForARedraw) {
    SettledLoop s(0.0f, false);
    s.sdl.queue = {resizeEvent(800, 600)};
    CaptureStdout out;
    s.loop.passada();
    EXPECT_EQ(splitLines(out.stop()), std::vector<std::string>{"Janela alterada !"});
    ASSERT_EQ(s.sdl.modeChanges.size(), 1u);
    EXPECT_EQ(s.sdl.modeChanges[0], std::make_pair(800, 600));
    EXPECT_EQ(s.sdl.draws, 2) << "the start-up draw and one after the resize";
    EXPECT_FALSE(s.loop.terminou());
    EXPECT_FALSE(s.loop.falhouModo());
}

TEST(DemoLoopEvents, FailedResizeEndsTheLoopAtOnceWithoutDrawing) {
    SettledLoop s(0.0f, false);
    s.sdl.modeChangeSucceeds = false;
    s.sdl.queue = {resizeEvent(800, 600), keyDown(SDLK_RIGHT)};
    // 4000 ms after the last step, enough for a walk step and a draw if the pass went on to the
    // clock after the failure.
    s.sdl.tickAt({5000, 5001});
    const int clockReadsBefore = s.sdl.clockReads;
    CaptureStdout out;
    s.loop.passada();
    EXPECT_EQ(splitLines(out.stop()), std::vector<std::string>{"Janela alterada !"});
    EXPECT_TRUE(s.loop.terminou());
    EXPECT_TRUE(s.loop.falhouModo());
    EXPECT_EQ(s.sdl.draws, 1) << "no draw without a window";
    EXPECT_EQ(s.character.getX(), 0.0f) << "the events behind the failure are left alone";
    EXPECT_EQ(s.sdl.clockReads, clockReadsBefore) << "the clock is not stepped either";
}

// start is the time of the last step, now the reading compared with it, and fresh the second
// reading, taken when a step is made.
struct ClockCase {
    const char* name;
    Uint32 start;
    Uint32 now;
    Uint32 fresh;
    bool steps;
};

// The wrap rows start 296 ms before the 32-bit counter returns to 0, so a reading of 4 means 296 +
// 4 = 300 ms and 5 means 301. The elapsed time must therefore be taken modulo 2^32; a plain
// difference would be negative and never step.
TEST(DemoLoopClock, StepsOnlyWhenMoreThan300msHavePassed) {
    const ClockCase cases[] = {
        {"no time", 1000, 1000, 1000, false},
        {"299 ms", 1000, 1299, 1299, false},
        {"exactly 300 ms", 1000, 1300, 1300, false},
        {"301 ms", 1000, 1301, 1305, true},
        {"a long pause", 1000, 90000, 90002, true},
        {"300 ms across the counter's wrap", 4294967000u, 4, 4, false},
        {"301 ms across the counter's wrap", 4294967000u, 5, 7, true},
    };
    for (const ClockCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Two readings of the start time: one for the constructor, one for the start-up pass.
        ScriptedSdl sdl({c.start, c.start});
        CSprite character;
        DemoLoop loop(&character, sdl.ligacoes());
        loop.passada();  // the start-up draw, at the start time: no step
        sdl.tickAt({c.now, c.fresh});
        loop.avancaRelogio();
        EXPECT_EQ(loop.redesenhoPendente(), c.steps);
        // After a step the next interval starts at the fresh reading, not at
        // the compared one nor at start + 300.
        EXPECT_EQ(loop.ultimoPasso(), static_cast<double>(c.steps ? c.fresh : c.start));
    }
}

// At 301 the clock asks for the second draw. The last pass reads 301 again, so no time has passed,
// and quitting asks for no draw: the third comes from the arrows, which request one even with no
// character to move.
TEST(DemoLoopClock, WithoutACharacterTheClockStillAsksForRedraws) {
    ScriptedSdl sdl({0, 0});
    DemoLoop loop(nullptr, sdl.ligacoes());
    loop.passada();
    sdl.tickAt({301, 301});
    loop.passada();
    EXPECT_EQ(sdl.draws, 2);
    sdl.queue = {keyDown(SDLK_RIGHT), keyDown(SDLK_LEFT), plainEvent(SDL_QUIT)};
    loop.passada();
    EXPECT_TRUE(loop.terminou());
    EXPECT_EQ(sdl.draws, 3);
}

// Unlike a failed resize, Escape marks the loop as ended but lets the pass empty the queue.
TEST(DemoLoopPass, EscapeStillHandlesTheEventsBehindIt) {
    SettledLoop s(0.0f, true);
    s.sdl.queue = {keyDown(SDLK_ESCAPE), keyDown(SDLK_RIGHT), keyDown(SDLK_RIGHT)};
    s.loop.passada();
    EXPECT_TRUE(s.loop.terminou());
    EXPECT_EQ(s.character.getX(), 2.0f);
    EXPECT_FALSE(s.character.isMirror());
    EXPECT_EQ(s.sdl.draws, 2) << "the arrows behind Escape asked for one draw";
    EXPECT_TRUE(s.sdl.queue.empty());
}

TEST(DemoLoopPass, EscapeAloneDoesNotDraw) {
    SettledLoop s(0.0f, false);
    s.sdl.queue = {keyDown(SDLK_ESCAPE)};
    s.loop.passada();
    EXPECT_TRUE(s.loop.terminou());
    EXPECT_EQ(s.sdl.draws, 1);
}

// 1400 is 400 ms after the last step, so the clock steps and asks for the draw that quitting does
// not. The next interval would start at the second reading, 1401.
TEST(DemoLoopPass, ThePassEndingTheLoopStillStepsTheClockAndDraws) {
    SettledLoop s(0.0f, false);
    s.sdl.queue = {plainEvent(SDL_QUIT)};
    s.sdl.tickAt({1400, 1401});
    s.loop.passada();
    EXPECT_TRUE(s.loop.terminou());
    EXPECT_EQ(s.loop.ultimoPasso(), 1401.0);
    EXPECT_EQ(s.sdl.draws, 2);
}

// Four events and a clock step at 301 ms each ask for a redraw, yet the pass adds one draw to the
// start-up one.
TEST(DemoLoopPass, ManyEventsInOnePassGiveOneDraw) {
    SettledLoop s(0.0f, false);
    s.sdl.queue = {keyDown(SDLK_RIGHT), mouseMotion(0), keyDown(SDLK_RIGHT), mouseMotion(0)};
    s.sdl.tickAt({1301, 1302});
    s.loop.passada();
    EXPECT_EQ(s.sdl.draws, 2);
    EXPECT_EQ(s.character.getX(), 2.0f);
}

// The walk cycle on a real sheet cut as the demo cuts its character.
class DemoLoopWalk : public GLTest {
protected:
    // Returns void because ASSERT_TRUE needs it. A failed load leaves this helper but not the test
    // that called it.
    void loadDemoGrid(CSprite& character) {
        CaptureStdout quiet;
        ASSERT_TRUE(character.loadSprite("data/img/sheet512.png", 128, 128, 0, 0, 0, 4, 4, 4, 6));
    }
};

TEST_F(DemoLoopWalk, FramesRunZeroToFiveThenZero) {
    CSprite character;
    loadDemoGrid(character);
    ScriptedSdl sdl({0});
    DemoLoop loop(&character, sdl.ligacoes());
    loop.passada();
    EXPECT_EQ(character.getCurrentFrame(), 0);

    // Six frames and back to 0, then one step more to show that the cycle goes on after wrapping.
    const int expected[] = {1, 2, 3, 4, 5, 0, 1};
    int previous = 0;
    Uint32 t = 0;
    for (int frame : expected) {
        t += 300;
        // A single reading serves as both the compared and the fresh one, so each interval starts
        // exactly at t: no step at 300, a step at 301, none at 601, a step at 602.
        sdl.tickAt({t});
        loop.passada();
        EXPECT_EQ(character.getCurrentFrame(), previous) << "exactly 300 ms after the last step";
        t += 1;
        sdl.tickAt({t});
        loop.passada();
        EXPECT_EQ(character.getCurrentFrame(), frame) << "301 ms after the last step";
        previous = frame;
    }
    // The start-up draw and one for each of the seven steps; the passes at exactly 300 ms draw
    // nothing.
    EXPECT_EQ(sdl.draws, 1 + 7);
}

TEST_F(DemoLoopWalk, ACharacterWithoutFramesStaysOnFrameZeroAndDrawsNothing) {
    CSprite character;
    {
        CaptureStdout quiet;
        ASSERT_FALSE(character.loadSprite("data/img/missing.png", 128, 128, 0, 0, 0, 4, 4, 4, 6));
    }
    character.setPosition(0.0f, 20.0f);
    ScriptedSdl sdl({0});
    DemoLoop::Ligacoes ligacoes = sdl.ligacoes();
    // Replaces the counting function, so it must count for itself. Clearing the frame first makes
    // the box checked below show this pass's drawing alone.
    ligacoes.desenha = [&] {
        testgl::resetFrame();
        character.draw();
        ++sdl.draws;
    };
    DemoLoop loop(&character, ligacoes);
    // Passes at 0, 301, ... 3010 make eleven: the first is the start-up draw, and each later one
    // is 301 ms after the last step, so the clock asks for a draw although there is no frame to
    // advance to.
    for (Uint32 t = 0; t <= 3010; t += 301) {
        sdl.tickAt({t});
        loop.passada();
        EXPECT_EQ(character.getCurrentFrame(), 0);
        EXPECT_EQ(testgl::drawnBox(), (testgl::Box{0, 0, 0, 0}));
    }
    EXPECT_EQ(sdl.draws, 11);
}

}  // namespace
