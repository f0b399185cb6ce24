/* Forms that are right alone and went wrong together: a local array indexed by code
   that takes the frame copy again, an n,X operand pushed past 255 by the other
   operand's pushes, a test of 0 whose branch reads C, a condition known when compiled
   after X was loaded, and a negative constant index of a global array. */
direct int dva;
direct unsigned dvu;
int gv, gw, g, gb[2], gq[2], ga[4], gi;
int *gp;

/* the index subtracts two complex operands: its code takes the frame copy again */
ia() { int la[3]; la[0] = 0; la[1] = 0; la[2] = 0; la[gv - (gw & 3)] = 5; return la[2] + 2; }
ib() { int t; int la[2]; la[0] = 0; la[1] = 0; t = 5; la[*gp] = t; return la[1] + 2; }
ic() { int la[3]; la[0] = 0; la[1] = 0; la[2] = 0; la[gv - (gw & 3)] = 5; return la[0] + 2; }
id() { int *p; int la[3]; la[0] = 0; la[1] = 0; la[2] = 0; p = &la[gv - (gw & 3)]; *p = 5; return la[2] + 2; }
ie() { int la[3]; la[0] = 1; la[1] = 1; la[2] = 1; la[gv - (gw & 3)] += 5; return la[2] + 1; }
ig() { char lc[4]; lc[0] = 0; lc[1] = 0; lc[2] = 0; lc[3] = 0; lc[gv - (gw & 3)] = 5; return lc[2] + 2; }
ih() { int la[3]; int *q; la[0] = 0; la[1] = 0; la[2] = 0; q = &la[*gp - 1]; *q = 5; return la[2] + 2; }
ik() { char lc[4]; lc[0] = 0; lc[1] = 0; lc[2] = 0; lc[3] = 0; lc[*gp - 1] += 5; return lc[2] + 2; }

/* a7 lies near the end of the short form when the sum's left operand pushes words */
f6(a1, a2, a3, a4, a5, a6) int a1, a2, a3, a4, a5, a6; { return a3; }
h7(a1, a2, a3, a4, a5, a6, a7) int a1, a2, a3, a4, a5, a6, a7;
{ int lz[117]; lz[0] = 0; return f6(1, 2, gb[g] + a7, 4, 5, 6); }
s7(a1, a2, a3, a4, a5, a6, a7) int a1, a2, a3, a4, a5, a6, a7;
{ int lz[117]; lz[0] = 0; return f6(1, 2, gb[g] - a7, 4, 5, 6); }

/* unsigned "< 0" is never true, ">= 0" always: the load leaves C from older code */
uc(a1, q1) int a1; int *q1; { int t1; t1 = ((q1[0] ? dva : dvu) < 0) ? 5 : a1; return t1; }
ud(a1, q1) int a1; int *q1; { int t1; t1 = ((q1[0] ? dva : dvu) >= 0) ? a1 : 5; return t1; }

/* a signed division by 8 ends with RORB, whose flags tell of B alone: D = $0100 is true */
dz(v) int v; { if ((v + 2) / 8) return 7; return 1; }

/* the comparison's own subtraction writes its code: the "- 0" of the comparison nested
   in its left operand says nothing of it (1 < 253, unsigned) */
struct st { unsigned sa; int sb; unsigned sc; };
cn(k) int k; { int k0; struct st ls; k0 = k; ls.sb = 32767; ls.sc = 253;
  if ((ls.sb || (0 < k0)) < ls.sc) return 7; return 1; }

/* !7 is known; the store of t1 must not go through X = p */
kn() { int t1, v; int *p; v = 5; p = &v; t1 = 9; t1 = (*p = 3, !7); return t1 + v; }

main() {
  gv = 3; gw = 1; gp = &gv;
  if (ia() != 7) return 1;
  gv = 1; gp = &gv;
  if (ib() != 7) return 2;
  gv = 1; gw = 1;
  if (ic() != 7) return 3;
  gv = 3; gw = 1;
  if (id() != 7) return 4;
  if (ie() != 7) return 5;
  if (ig() != 7) return 6;
  gp = &gv;
  if (ih() != 7) return 7;
  if (ik() != 7) return 8;
  g = 1; gb[0] = 0; gb[1] = -3;
  if (h7(0, 0, 0, 0, 0, 0, 5) != 2) return 9;
  if (s7(0, 0, 0, 0, 0, 0, 5) != -8) return 10;
  dva = 5; dvu = 6; gq[0] = 1; gw = 0; gw = gw - 1;
  if (uc(13, gq) != 13) return 11;
  if (ud(13, gq) != 13) return 12;
  if (kn() != 3) return 13;
  ga[0] = 11; ga[1] = 22; ga[2] = 33; gi = 2;
  if (ga[gi + -1] != 22) return 14;
  if (ga[gi - 2] != 11) return 15;
  if (dz(2046) != 7) return 16;
  if (dz(-2) != 1) return 17;
  if (cn(1) != 7) return 18;
  return 0;
}
