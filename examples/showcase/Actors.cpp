#include "Actors.h"

#include <algorithm>

#include "Layout.h"
#include "Shapes.h"

namespace {

constexpr int FRAME = 32;          // frame size on the sheet, pixels
constexpr int FRAMES_PER_ROW = 4;  // frames of one animation
constexpr int SHEET_ROWS = 4;

constexpr int PLAYER_ROW = 0;  // rows 0 and 1: the player, normal and hit
constexpr int SLIME_ROW = 2;   // rows 2 and 3: the slime, normal and hit

constexpr double PLAYER_SPEED = 140.0;  // pixels per second
constexpr int WALK_RATE = 10;           // frames per second while walking
constexpr int IDLE_RATE = 3;            // frames per second standing still

constexpr float T = layout::TILE;

// The player's feet within its frame: the lower half, a quarter of the frame
// in from each side, so that it fits between the cells it walks past.
constexpr float FEET_LEFT = 8, FEET_TOP = 16, FEET_WIDTH = 16, FEET_HEIGHT = 16;

// Where each sprite starts, how it moves and the rectangle its top-left
// corner stays in. The player may go anywhere in the level; it starts south
// of the crossroads in the middle, away from the slimes, which patrol lanes
// spread over the level: the north road, the pond's bridge, the east road,
// the south road and the quarry.
struct Start {
    int row;
    int rate;  // frames per second
    float x, y;
    double xspeed, yspeed;  // pixels per second
    float minX, minY, maxX, maxY;
};
const Start STARTS[] = {
    {PLAYER_ROW, IDLE_RATE, 22 * T, 12 * T, 0.0, 0.0, 0, 0, layout::LEVEL_WIDTH - T,
     layout::LEVEL_HEIGHT - T},
    {SLIME_ROW, 6, 16 * T, 9 * T, 110.0, 0.0, 14 * T, 9 * T, 30 * T, 9 * T},
    {SLIME_ROW, 8, 34 * T, 17 * T, -80.0, 0.0, 24 * T, 17 * T, 39 * T, 17 * T},
    {SLIME_ROW, 5, 41 * T, 12 * T, 0.0, 70.0, 41 * T, 9 * T, 41 * T, 24 * T},
    {SLIME_ROW, 7, 6 * T, 24 * T, 90.0, 0.0, 3 * T, 24 * T, 20 * T, 24 * T},
    {SLIME_ROW, 4, 30 * T, 4 * T, -60.0, 0.0, 27 * T, 4 * T, 37 * T, 4 * T},
};

int firstFrameOf(int row) { return row * FRAMES_PER_ROW; }

// One axis of a move from `from` to `to` into solid cells `firstCell` to
// `lastCell`, of feet `feetStart` into the frame and `feetSize` long: the
// frame's position with the feet against the cells' near side. Never back
// past `from`, so feet that start inside a solid cell are not thrown out.
float stopAgainst(float from, float to, int firstCell, int lastCell, float feetStart,
                  float feetSize) {
    const float stop =
        to > from ? firstCell * T - feetStart - feetSize : (lastCell + 1) * T - feetStart;
    return std::clamp(stop, std::min(from, to), std::max(from, to));
}

}  // namespace

bool Actors::load(const char* sheet) {
    actors.clear();
    hits = 0;
    for (const Start& start : STARTS) {
        Actor actor{CSprite(), start.row, false, start.minX, start.minY, start.maxX, start.maxY};
        CSprite& sprite = actor.sprite;
        // loadSprite resets speeds and frames, so everything else comes after it.
        if (!sprite.loadSprite(sheet, FRAME, FRAME, 0, 0, 0, 0, FRAMES_PER_ROW, SHEET_ROWS,
                               FRAMES_PER_ROW * SHEET_ROWS)) {
            return false;
        }
        sprite.setFrameRange(firstFrameOf(start.row), firstFrameOf(start.row) + FRAMES_PER_ROW - 1);
        sprite.setCurrentFrame(firstFrameOf(start.row));
        sprite.setPosition(start.x, start.y);
        sprite.setXspeed(start.xspeed);
        sprite.setYspeed(start.yspeed);
        sprite.setAnimRate(start.rate);
        actors.push_back(actor);
    }
    return true;
}

void Actors::steer(bool left, bool right, bool up, bool down) {
    CSprite& sprite = player().sprite;
    const double xspeed = (int(right) - int(left)) * PLAYER_SPEED;
    const double yspeed = (int(down) - int(up)) * PLAYER_SPEED;
    sprite.setXspeed(xspeed);
    sprite.setYspeed(yspeed);
    // The sheet faces right; keep the last facing while standing or going straight up or down.
    if (xspeed != 0.0) sprite.setMirror(xspeed < 0.0);
    sprite.setAnimRate(xspeed != 0.0 || yspeed != 0.0 ? WALK_RATE : IDLE_RATE);
}

void Actors::update(double ms, const SolidCells& solid) {
    const float fromX = playerX(), fromY = playerY();
    for (Actor& actor : actors) {
        actor.sprite.update(ms);
        keepInArea(actor);
    }
    stopPlayer(fromX, fromY, solid);
    markCollisions();
}

void Actors::drawBoxes(uint32_t argb) const {
    for (const Actor& actor : actors) {
        const CSprite& sprite = actor.sprite;
        quimbara::Shapes::outlineRect(sprite.getX(), sprite.getY(), FRAME, FRAME, argb);
    }
    const CSprite& sprite = actors.front().sprite;
    quimbara::Shapes::outlineRect(sprite.getX() + FEET_LEFT, sprite.getY() + FEET_TOP, FEET_WIDTH,
                                  FEET_HEIGHT, argb);
}

void Actors::playerFeet(float& x, float& y, float& w, float& h) {
    x = playerX() + FEET_LEFT;
    y = playerY() + FEET_TOP;
    w = FEET_WIDTH;
    h = FEET_HEIGHT;
}

// The player goes last, in front of any slime it touches.
void Actors::draw() {
    for (auto actor = actors.rbegin(); actor != actors.rend(); ++actor) actor->sprite.draw();
}

// Clamps the sprite into its rectangle. A slime that reached an end turns
// back (and faces where it goes); the player simply stops at the edge.
void Actors::keepInArea(Actor& actor) {
    CSprite& sprite = actor.sprite;
    const bool slime = actor.row == SLIME_ROW;
    const float x = std::clamp(sprite.getX(), actor.minX, actor.maxX);
    const float y = std::clamp(sprite.getY(), actor.minY, actor.maxY);
    if (slime && x != sprite.getX()) {
        sprite.setXspeed(-sprite.getXspeed());
        sprite.setMirror(sprite.getXspeed() < 0.0);
    }
    if (slime && y != sprite.getY()) sprite.setYspeed(-sprite.getYspeed());
    sprite.setPosition(x, y);
}

// The player moved from (fromX, fromY) to where it is: first along x, then
// along y, each stopped where its feet meet a solid cell.
void Actors::stopPlayer(float fromX, float fromY, const SolidCells& solid) {
    CSprite& sprite = player().sprite;
    const float x = stopX(fromX, sprite.getX(), fromY, solid);
    const float y = stopY(x, fromY, sprite.getY(), solid);
    sprite.setPosition(x, y);
}

// Where feet moving along x from `from` towards `to` (at height y) stop: at
// `to`, or against the nearest solid cell they would enter.
float Actors::stopX(float from, float to, float y, const SolidCells& solid) {
    if (to == from) return to;
    std::vector<std::pair<int, int>> cells;
    solid(to + FEET_LEFT, y + FEET_TOP, FEET_WIDTH, FEET_HEIGHT, cells);
    if (cells.empty()) return to;
    const auto [first, last] = std::minmax_element(
        cells.begin(), cells.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    return stopAgainst(from, to, first->first, last->first, FEET_LEFT, FEET_WIDTH);
}

// The same along y, at x.
float Actors::stopY(float x, float from, float to, const SolidCells& solid) {
    if (to == from) return to;
    std::vector<std::pair<int, int>> cells;
    solid(x + FEET_LEFT, to + FEET_TOP, FEET_WIDTH, FEET_HEIGHT, cells);
    if (cells.empty()) return to;
    const auto [first, last] =
        std::minmax_element(cells.begin(), cells.end(),
                            [](const auto& a, const auto& b) { return a.second < b.second; });
    return stopAgainst(from, to, first->second, last->second, FEET_TOP, FEET_HEIGHT);
}

// Every sprite whose box touches another's shows its hit frames; the player
// starting to touch one counts as a hit.
void Actors::markCollisions() {
    std::vector<bool> touching(actors.size(), false);
    for (size_t i = 0; i < actors.size(); ++i) {
        for (size_t j = i + 1; j < actors.size(); ++j) {
            if (actors[i].sprite.bboxCollision(&actors[j].sprite)) touching[i] = touching[j] = true;
        }
    }
    if (touching.front() && !player().hit) ++hits;
    for (size_t i = 0; i < actors.size(); ++i) showHit(actors[i], touching[i]);
}

// Switches the animation between the sprite's normal row and its hit row,
// keeping the step within the cycle so the switch does not jump. The frame is
// set explicitly because a new range does not move the current frame into it.
void Actors::showHit(Actor& actor, bool hit) {
    if (actor.hit == hit) return;
    actor.hit = hit;
    CSprite& sprite = actor.sprite;
    const int first = firstFrameOf(actor.row + (hit ? 1 : 0));
    const int step = sprite.getCurrentFrame() % FRAMES_PER_ROW;
    sprite.setFrameRange(first, first + FRAMES_PER_ROW - 1);
    sprite.setCurrentFrame(first + step);
}
