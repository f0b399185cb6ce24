// Chief header of the compiler: every subsystem's shared globals and entries.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

using i16 = int16_t;
using u16 = uint16_t;

// Value printed through a "%u" template: the 16-bit unsigned reading of v.
inline unsigned U(int v) { return static_cast<u16>(v); }
// Value printed through a "%d" template: the 16-bit signed reading of v.
inline int D(int v) { return static_cast<i16>(v); }

#include "driver/driver.h"
#include "preproc/preproc.h"
#include "lexer/lexer.h"
#include "expr/expr.h"
#include "decl/decl.h"
#include "stmt/stmt.h"
#include "codegen/codegen.h"

// Sets every global of the compiler to its start value, keywords and templates in place.
void reset_all();
