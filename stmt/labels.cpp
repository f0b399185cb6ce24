// Label numbers, label state tables and the goto labels of a function. Each label
// collects what the jumps to it know of A and B (and whether N and Z reflect D).
#include <cstdint>

#include "codegen/codegen.h"
#include "decl/decl.h"
#include "driver/driver.h"
#include "lexer/lexer.h"
#include "output/output.h"
#include "stmt/stmt.h"

i16 labelno = 1;
i16 lbase;
i16 used[NLABELS];
i16 taflg[NLABELS];
i16 tbflg[NLABELS];
i16 lablist[NLABELS];
i16 labcount;

namespace {

// Per label: 1 while every jump recorded came with N and Z reflecting D.
i16 zjump[NLABELS];
// Per label: the bias of the frame copy every jump brought in X, or one of these.
constexpr i16 X_NONE = INT16_MIN;          // no jump recorded
constexpr i16 X_LOST = INT16_MIN + 1;      // some jump came without the copy
i16 xjump[NLABELS];

i16 x_state() { return xlife == 0 ? lsize : X_LOST; }

int slot_of(int n) {
  int i = n - lbase;
  return i >= 0 && i < NLABELS ? i : -1;
}

void merge(i16 &t, int v) { t = static_cast<i16>(t == -3 || t == v ? v : -1); }

// A jump or branch to label n leaves from here.
void record(int n, int a, int b) {
  int i = slot_of(n);
  if (i < 0) return;
  merge(taflg[i], a);
  merge(tbflg[i], b);
  if (zflg != F_NZ_D) zjump[i] = 0;
  i16 x = x_state();
  if (xjump[i] == X_NONE) xjump[i] = x;
  else if (xjump[i] != x) xjump[i] = X_LOST;
  used[i] = 0;
}

// Steps 2 to 5 of placing a label.
void place(int n) {
  int i = slot_of(n);
  if (i >= 0 && used[i] == 2) return;
  outf("L%u:\n", U(n));
  if (i < 0) {
    forget_ab();
    flags_lost();
    return;
  }
  bool jumped = used[i] == 0;
  used[i] = 2;
  if (aflg == -2) {
    set_a(taflg[i] == -3 ? -1 : taflg[i]);
    set_b(tbflg[i] == -3 ? -1 : tbflg[i]);
    // only jumps arrive: the flags are known only when every jump brought them, and never
    // where the state written so far says they are not
    if (!(jumped && zjump[i])) flags_lost();
    if (jumped && xjump[i] != X_LOST) {
      x_frame(xjump[i]);
    } else if (jumped) {
      x_lost();
    }
  } else {
    if (aflg != taflg[i]) forget_a();
    if (bflg != tbflg[i]) forget_b();
    if (jumped && !zjump[i]) flags_lost();
    // X is the frame copy after the label only when every way in brought the same one
    if (jumped && xjump[i] != x_state()) x_lost();
  }
}

}  // namespace

void label_reset() {
  for (int i = 0; i < NLABELS; i++) {
    used[i] = taflg[i] = tbflg[i] = -3;
    zjump[i] = 1;
    xjump[i] = X_NONE;
  }
}

i16 fwdlabel() {
  if (labelno - lbase >= NLABELS - 1) error(E_ORDINARY, "Inner Label overflow ");
  return labelno++;
}

void fwddef(int n) {
  regmgr(RM_RELS, 1388);
  if (n == 0) return;
  place(n);
}

i16 backdef(int) {
  regmgr(RM_RELS, 1389);
  if (labelno - lbase >= NLABELS - 1) error(E_ORDINARY, "Inner Label overflow ");
  place(labelno);
  // a function without a frame takes no copy again before it jumps back here
  if (ARGC == 0 && disp == 2) x_lost();
  return labelno++;
}

i16 backrel(int n) { return static_cast<i16>(n); }

void jmp(int n) {
  regmgr(RM_RELS, 1387);
  if (aflg == -2) return;
  out_obj(O_JMP, U(n));
  record(n, aflg, bflg);
  ab_dead();
}

void jcond(int n, int ne, int a) {
  regmgr(RM_RELS, 1386);
  bool isne = (ne & 255) != 0;
  out_obj(O_BCOND, isne ? "NE" : "EQ", U(n));
  if (isne) {
    record(n, aflg, bflg);
    set_b(0);
  } else {
    record(n, a, 0);
  }
}

// A branch written by the comparison code: the label learns what the branch brings.
void jrecord(int n, int a, int b) { record(n, a, b); }

void lblink(int k) {
  if (k == -2) {
    for (int i = 0; i < labcount && i < NLABELS; i++) {
      int s = lablist[i];
      if (s >= 0 && s < NSLOTS && ntable[s]) ntable[s]->sc = SC_RELEASED;
    }
    k = -1;
  }
  if (k == -1) {
    for (auto &l : lablist) l = -1;
    labcount = 0;
    return;
  }
  if (labcount < NLABELS) lablist[labcount++] = static_cast<i16>(k);
}
