// Code generator state for the HD6301/3.
#pragma once
#include <cstdint>

// ---- regmgr.cpp ----
extern i16 aflg, bflg;                     // known contents of A and B, -1 unknown

// ---- helpers.cpp ----
constexpr int NOPEXT = 10;
extern i16 opext[NOPEXT];                  // run-time routine declared
extern i16 fAddxd, fAdddx, xgxs, fAddds, xgds, setdf, FLM0, FLM1, pxsh;
extern i16 svsign[4];                      // zero-extension mark words
extern i16 *sign;                          // points at the current mark
extern i16 coff[32];                       // pending-displacement stack
extern i16 *coptr;
extern char optbuf[256];
extern char *opt_ptr;
extern i16 STDS, postx, Fdepth, prit, dlife, Cast, retpas, assdepth;
