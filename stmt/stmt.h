// Statements and control flow: statements, labels and jumps, conditions.
#pragma once
#include <cstdint>

#include "base/int16.h"

// ---- statement.cpp ----
constexpr int MAXSTMTNEST = 256;           // statements nested in statements
extern i16 statemno;                       // executive step count
extern i16 swit;                           // the next compound statement is a switch body
extern i16 Break, Continue;                // labels of the innermost loop or switch
extern i16 Case;                           // next case test of the innermost switch
extern i16 Default;                        // its default label, 0 none yet
extern i16 stmtnest;                       // statements open
// The case tests of the open switches, which the code generator keeps told of D.
constexpr int MAXSWITCH = 100;
extern i16 casptr;                         // switch nesting level
extern i16 cfg[MAXSWITCH];                 // per level: D may have changed since the last case test
extern i16 castk[MAXSWITCH];               // per level: case value already subtracted from D
void setcfg();                             // D may have changed (at the current level)

void statement(int flag);
void return2();
void stmt_reset();

// ---- labels.cpp ----
constexpr int NLABELS = 50;
extern i16 labelno;                        // next label number
extern i16 lbase;                          // first label number of the function
extern i16 used[NLABELS];                  // label state, by label - lbase
extern i16 taflg[NLABELS];                 // A known at the label's jumps
extern i16 tbflg[NLABELS];                 // B known at the label's jumps
extern i16 lablist[NLABELS];               // goto labels of the function
extern i16 labcount;

void label_reset();                        // the label tables of a new function
i16 fwdlabel();
void fwddef(int n);
i16 backdef(int flag);
i16 backrel(int n);
void jmp(int n);
void jcond(int n, int ne, int a);
void jrecord(int n, int a, int b);         // a branch to n written by the caller
void lblink(int k);

// ---- conditions.cpp ----
void bexpr(int tree, int p, int label);
void rexpr(int tree, int label, const char *m);
const char *rexinv(const char *m);
int easychk(int tree);
int charchk(int tree);
i16 cexpr(int tree);
