#ifndef QUIMBARA_GLTRANSFORM_H
#define QUIMBARA_GLTRANSFORM_H

namespace quimbara {

// The current projection times the current modelview, column-major: where
// drawing coordinates land in normalised device coordinates. Read from the
// fixed-function matrix stacks (on the web, from the emulation's).
void currentTransform(double m[16]);

}  // namespace quimbara

#endif
