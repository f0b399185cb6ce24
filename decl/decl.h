// Declarations: types, declarators, storage, structures, function definitions.
#pragma once
#include <cstdint>

// ---- types.cpp ----
enum : int16_t {                           // type codes and constructors
  TY_INT = -1, TY_CHAR = -2, TY_UNSIGNED = -3,
  TY_PTR = -4, TY_ARRAY = -5, TY_STRUCT = -6, TY_UNION = -7, TY_FUNC = -8,
};
extern i16 type;                           // type being built or of the last expression

i16 size(int t);
void reverse(int base);

// ---- declarator.cpp ----
extern i16 args;                           // running parameter offset of a declarator

void decl();

// ---- storage.cpp ----
extern i16 gpc;                            // global segment size
extern i16 bpc;                            // direct page size
extern i16 exc;                            // bytes of external objects

// ---- structs.cpp ----
extern i16 vptr;                           // chain of the current function's local names

// ---- function.cpp ----
extern i16 ifunc;                          // a function is open
extern i16 iflg;                           // 1 ordinary function, 0 interrupt
extern i16 refptr;                         // chain of undeclared called functions
extern const char *funame;                 // name of the current function
