/*
 * Numbers a map's layers depth first and works out which stretches and cuts the named ones allow.
 * walk() does the numbering for both namedLayers() and ShowOnly, so positions from one fit the
 * other while the tree is unchanged.
 */
#include "LayerStretches.h"

namespace teststretch {
namespace {

// Adds the layers of a tree in depth-first order, each with where it
// begins and ends; returns the position after the tree. For a map's layers
// to read or to change alike.
template <typename Layers, typename Layer>
size_t walk(Layers& layers, size_t position, std::vector<std::pair<Layer*, Named>>& out) {
    for (Layer& layer : layers) {
        // An index, not a reference, because the recursion grows `out` and may move its elements.
        const size_t at = out.size();
        out.push_back({&layer, Named{layer.name, position, position}});
        position = walk(layer.layers, position + 1, out);
        // A group at 2 with two leaf children gets 5 back from the recursion, so it ends at 4; a
        // leaf ends where it begins.
        out[at].second.end = position - 1;
    }
    return position;
}

}  // namespace

std::vector<Named> namedLayers(const TMXMap& map) {
    std::vector<std::pair<const TMXLayer*, Named>> all;
    walk(map.layers, 0, all);
    std::vector<Named> named;
    for (const auto& entry : all) {
        // Unnamed layers count as taken and are left out.
        bool taken = entry.second.name.empty();
        for (const Named& n : named) taken = taken || n.name == entry.second.name;
        if (!taken) named.push_back(entry.second);
    }
    return named;
}

std::vector<Stretch> stretches(const std::vector<Named>& named) {
    std::vector<Stretch> found;
    for (const Named& first : named)
        for (const Named& last : named)
            if (first.begin <= last.end)
                found.push_back({first.name, last.name, first.begin, last.end});
    return found;
}

std::vector<Cut> cuts(const std::vector<Named>& named, const Stretch& stretch) {
    std::vector<Cut> found;
    for (const Named& upTo : named) {
        // An end at stretch.to would leave nothing for the second part.
        if (upTo.end < stretch.from || upTo.end >= stretch.to) continue;
        for (const Named& next : named)
            if (next.begin == upTo.end + 1) found.push_back({upTo.name, next.name});
    }
    return found;
}

// Keeps pointers into the map's layers, so the map must outlive this object with its layer tree
// unchanged in shape.
ShowOnly::ShowOnly(TMXMap& map, size_t from, size_t to) {
    std::vector<std::pair<TMXLayer*, Named>> all;
    walk(map.layers, 0, all);
    for (size_t i = 0; i < all.size(); ++i) {
        TMXLayer& layer = *all[i].first;
        if (layer.type == TMXLayerType::Group) continue;
        m_Saved.emplace_back(&layer, layer.visible);
        layer.visible = layer.visible && i >= from && i <= to;
    }
}

ShowOnly::~ShowOnly() {
    for (auto& saved : m_Saved) saved.first->visible = saved.second;
}

}  // namespace teststretch
