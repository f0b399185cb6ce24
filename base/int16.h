// The 16-bit integers of the target, as every part of the compiler names them.
#pragma once
#include <cstdint>

using i16 = int16_t;
using u16 = uint16_t;

// Value printed through a "%u" template: the 16-bit unsigned reading of v.
inline unsigned U(int v) { return static_cast<u16>(v); }
// Value printed through a "%d" template: the 16-bit signed reading of v.
inline int D(int v) { return static_cast<i16>(v); }
