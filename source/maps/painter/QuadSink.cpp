#include "QuadSink.h"

#include <atomic>

namespace quimbara {

uint64_t freshBlockVersion() {
    static std::atomic<uint64_t> last{0};
    return ++last;
}

void appendQuad(QuadBlock& block, const PaintQuad& quad) {
    const int index = static_cast<int>(block.positions.size() / 8);
    for (int k = 0; k < 4; ++k) {
        block.positions.push_back(quad.x[k]);
        block.positions.push_back(quad.y[k]);
        block.texCoords.push_back(quad.u[k]);
        block.texCoords.push_back(quad.v[k]);
    }
    if (!block.runs.empty() && block.runs.back().texture == quad.texture)
        ++block.runs.back().quads;
    else
        block.runs.push_back({quad.texture, index, 1});
}

}  // namespace quimbara
