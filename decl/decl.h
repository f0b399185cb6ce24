// Declarations: types, declarators, storage, structures, function definitions.
#pragma once
#include <cstdint>

#include "base/int16.h"

// ---- types.cpp ----
enum : int16_t {                           // type codes and constructors
  TY_INT = -1, TY_CHAR = -2, TY_UNSIGNED = -3,
  TY_PTR = -4, TY_ARRAY = -5, TY_STRUCT = -6, TY_UNION = -7, TY_FUNC = -8,
};
extern i16 type;                           // type being built or of the last expression

i16 size(int t);
void reverse(int base);

// ---- declarator.cpp ----
enum : int16_t {                           // parser `mode` of a declaration
  MD_FILE = 1, MD_SMEMBER = 2, MD_UMEMBER = 3, MD_PARAM = 4, MD_LOCAL = 5,
  MD_LSMEMBER = 6, MD_LUMEMBER = 7, MD_LSTATIC = 8, MD_BODY = 9, MD_DIRECT = 10,
  MD_LEXTERN = 11, MD_STATIC = 12, MD_EXTERN = 13,
};
extern i16 args;                           // running parameter offset of a declarator
extern i16 declnest;                       // nesting of declarators, structures and size expressions
constexpr int MAXDECLNEST = 200;

// Counts one level of nesting for the life of the object; too deep is an error, not a crash.
struct DeclNest {
  DeclNest();
  ~DeclNest() { declnest--; }
};

void decl();
i16 decl0();
i16 decl1();
void adecl(int flag = 0);

// ---- storage.cpp ----
extern i16 gpc;                            // global segment size
extern i16 bpc;                            // direct page size
extern i16 exc;                            // bytes of external objects

void def(int slot);

// ---- structs.cpp ----
extern i16 vptr;                           // chain of the current function's local names

i16 sdecl(int code);

// ---- function.cpp ----
extern i16 ifunc;                          // a function is open
extern i16 iflg;                           // 1 ordinary function, 0 interrupt
extern i16 refptr;                         // chain of undeclared called functions
extern const char *funame;                 // name of the current function
extern i16 disp;                           // frame offset of the last local / running member offset
extern i16 ARGC;                           // parameter declarations of the function
extern i16 lvar;                           // form of the frame, for the epilogue
extern i16 stkbase;                        // frame bytes outside the bias: return address, saved registers
extern i16 Return;                         // label of the epilogue

void fdecl(int slot);
void return3(int slot);
void extlnk(int slot);
void extdel(int slot);
