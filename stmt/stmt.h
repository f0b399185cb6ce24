// Statements and control flow: statements, labels and jumps, conditions.
#pragma once
#include <cstdint>

// ---- statement.cpp ----
extern i16 statemno;                       // executive step count
extern i16 swit;                           // the next compound statement is a switch body

// ---- labels.cpp ----
constexpr int NLABELS = 50;
extern i16 labelno;                        // next label number
extern i16 lbase;                          // first label number of the function
extern i16 used[NLABELS];                  // label state, by label - lbase
extern i16 taflg[NLABELS];                 // A known at the label's jumps
extern i16 tbflg[NLABELS];                 // B known at the label's jumps
extern i16 tzflg[NLABELS];
extern i16 lablist[NLABELS];               // goto labels of the function
extern i16 labcount;

void lblink(int k);
