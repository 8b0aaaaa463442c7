#ifndef SHOWCASE_ACTORS_H
#define SHOWCASE_ACTORS_H

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "CSprite.h"

// The showcase's moving sprites: the player, steered with the arrow keys, and
// slimes that patrol straight lanes and turn back at the ends. Each sprite
// moves by its speeds and animates at its own rate through CSprite::update; a
// sprite whose box touches another's shows its "hit" frames until they part.
//
// The player cannot walk into the level's solid cells: it moves along x, then
// along y, each stopped against the first solid cell its feet would enter.
//
// All sprites come from one sheet of 32 x 32 frames, four per row: the
// player's walk, the player hit, the slime's hop, the slime hit.
class Actors {
public:
    // The cells (column, row) under a rectangle of level pixels that the
    // player cannot enter; replaces what the vector held.
    using SolidCells = std::function<void(float x, float y, float w, float h,
                                          std::vector<std::pair<int, int>>& cells)>;

    // Loads the sheet into every sprite and places them at their starts.
    // False when the sheet cannot be loaded.
    bool load(const char* sheet);

    // Sets the player's speeds and facing from the arrow keys held.
    void steer(bool left, bool right, bool up, bool down);

    // Moves and animates every sprite by `ms` milliseconds, keeps each in its
    // area, stops the player at the solid cells and shows which ones touch.
    void update(double ms, const SolidCells& solid);

    // Draws every sprite at its position in level pixels (the level's
    // top-left is (0, 0); the caller's camera transform places them), the
    // player in front.
    void draw();

    // Outlines every sprite's box (what touches another sprite's) and the
    // player's feet (what the solid cells stop), in level pixels.
    void drawBoxes(uint32_t argb) const;

    // The player's position (its frame's top-left corner).
    float playerX() { return actors.front().sprite.getX(); }
    float playerY() { return actors.front().sprite.getY(); }
    // The player's feet in level pixels: the lower middle of its frame,
    // the box that the solid cells stop.
    void playerFeet(float& x, float& y, float& w, float& h);

    // How many times the player has started touching another sprite.
    int playerHits() const { return hits; }

    // Number of sprites, the player included.
    int count() const { return static_cast<int>(actors.size()); }

private:
    // One sprite, the sheet row of its normal frames (the row below holds its
    // hit frames) and the rectangle its top-left corner must stay in.
    struct Actor {
        CSprite sprite;
        int row;
        bool hit;
        float minX, minY, maxX, maxY;
    };

    Actor& player() { return actors.front(); }
    static void keepInArea(Actor& actor);
    void stopPlayer(float fromX, float fromY, const SolidCells& solid);
    static float stopX(float from, float to, float y, const SolidCells& solid);
    static float stopY(float x, float from, float to, const SolidCells& solid);
    void markCollisions();
    static void showHit(Actor& actor, bool hit);

    std::vector<Actor> actors;  // the player first
    int hits = 0;
};

#endif
