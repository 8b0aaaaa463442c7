#ifndef TEST_LAYERSTRETCHES_H
#define TEST_LAYERSTRETCHES_H

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "TMXMap.h"

// What the tests of drawing the layers between two names ask of a map, found
// from its layer tree alone: which stretches of its depth-first document
// order two names give, how each can be cut in two stretches that meet, and
// the map with only a stretch's layers shown, as a reference.
namespace teststretch {

// A layer a name finds (the first layer of that name), with the positions
// in the depth-first order where it begins and ends (a group ends with its
// last descendant).
struct Named {
    std::string name;
    size_t begin, end;
};
std::vector<Named> namedLayers(const TMXMap& map);

// The layers from `first` to `last`: positions `from` to `to`.
struct Stretch {
    std::string first, last;
    size_t from, to;
};
// Every stretch two named layers give (the first beginning no later than
// the last ends).
std::vector<Stretch> stretches(const std::vector<Named>& named);

// A stretch cut after the layer named `upTo` (which ends inside it, before
// its end): `first` to `upTo`, then `next` (the layer just after `upTo`'s
// end) to `last`. Cuts whose layer after is not named are left out.
struct Cut {
    std::string upTo, next;
};
std::vector<Cut> cuts(const std::vector<Named>& named, const Stretch& stretch);

// Shows only the layers (groups keep their flags) at positions `from` to
// `to` that were shown, and gives every layer its flag back when it goes.
class ShowOnly {
public:
    ShowOnly(TMXMap& map, size_t from, size_t to);
    ~ShowOnly();
    ShowOnly(const ShowOnly&) = delete;
    ShowOnly& operator=(const ShowOnly&) = delete;

private:
    std::vector<std::pair<TMXLayer*, bool>> m_Saved;
};

}  // namespace teststretch

#endif
