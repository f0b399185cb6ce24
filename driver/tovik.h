// Every subsystem's shared globals and entries at once: for the tests, the benchmark
// and the fuzz target, which drive the compiler from outside (its own units include
// the headers they use).
#pragma once
#include <cstdio>
#include <string>

#include "base/int16.h"
#include "driver/driver.h"
#include "output/output.h"
#include "preproc/preproc.h"
#include "lexer/lexer.h"
#include "expr/expr.h"
#include "decl/decl.h"
#include "stmt/stmt.h"
#include "codegen/codegen.h"
