// Access through pointers: lvalues and words reached through a pointer value.
#include "codegen/internal.h"
#include "driver/driver.h"

namespace {

bool is_dreg(int mode) { return mode == R_D || mode == R_DDISP; }

// The register state after a load into the register of `mode`. A load into X
// leaves D holding something else, so the flags no longer describe it.
void load_state(int mode) {
  if (xmode(mode)) {
    flags_lost();
    return;
  }
  forget_b();
  flags_nz_d();
  if (is_dreg(mode)) forget_a();
}

// The word at n,X into the register of `mode` (its low byte for B). An offset
// beyond 255 is first added to X.
void load_target(int mode, int n) {
  if (mode == R_B) n++;
  if (n > 255) {
    addxi(n, 0);
    n = 0;
  }
  outf("\tLD%s\t%u,X\n", regname(mode), U(n));
}

// The pointer's own low byte for B, the whole word otherwise.
const char *low_suffix(int mode) { return mode == R_B ? "+1" : ""; }

// N_IND: the address that p holds.
i16 lvalue_through(int p, int mode) {
  const char *r = regname(mode);
  int k = car(p);
  if (k == N_GWORD) {
    outf("\tLD%s\t%s%s\n", r, gname(p), low_suffix(mode));
    load_state(mode);
    if (xmode(mode)) regmgr(RM_UKIL, 1299);
    return 0;
  }
  if (k == N_LWORD) {
    int f = cadr(p);
    regmgr(RM_UGET, 1041);
    if (debug == 0) outf(";* INDIRECT RLVAR \n");
    lsize_trace(f);
    int n = f + lsize + (mode == R_B ? 1 : 0);
    if (n < 256) {
      outf("\tLD%s\t%u,X\n", r, U(n));
    } else {
      addxi(n, 1);
      outf("\tLD%s\t0,X\n", r);
    }
    load_state(mode);
    if (xmode(mode)) regmgr(RM_UKIL, 1299);
    return 0;
  }
  int d;
  if (k == N_ADD) {
    stmflg++;
    d = gexpr(8, p, R_XDISP);
    regmgr(RM_UKIL, 1044);
  } else {
    d = gexpr(8, p, R_XDISP);
    regmgr(RM_UKIL, 1046);
  }
  if (mode == R_XDISP) return static_cast<i16>(d);
  addxi(d, 0);
  if (!xmode(mode)) exgdx();  // the address is wanted in D
  return 0;
}

// p++ of a local pointer at n,X (or, for n above 255, at 0,X once X holds its
// address): the word at the old p into the register of `mode`, p + s stored back.
void word_post_step_local(int n, int s, int mode) {
  if (n > 255) {
    addxi(n, 0);
    n = 0;
  }
  const char *r = xmode(mode) ? "X" : "D";
  outf("\tLDD\t%u,X\n", U(n));
  forget_ab();
  if (s >= -255 && s <= -2) {
    makind(s);
    outf("\tSTD\t%u,X\n", U(n));
    regmgr(RM_UKIL, 1072);
    exgdx();
    outf("\tLD%s\t%u,X\n", r, U(-s));
  } else {
    pushd(1074);
    makind(s);
    outf("\tSTD\t%u,X\n", U(n));
    regmgr(RM_UKIL, 1073);
    pulx(1074);
    outf("\tLD%s\t0,X\n", r);
  }
  forget_ab();
}

// p++ of a global pointer: the word at the old p, p + s stored back.
void post_step_global(int p, int s, int mode) {
  const char *nm = gname(cadr(p));
  if (xmode(mode)) {
    // X itself is the stepped pointer, so step back to the old p before loading.
    outf("\tLDX\t%s\n", nm);
    regmgr(RM_UKIL, 1070);
    makinx(s);
    outf("\tSTX\t%s\n", nm);
    if (s <= 0 && s >= -255) {
      outf("\tLDX\t%u,X\n", U(-s));
    } else {
      makinx(-s);
      outf("\tLDX\t0,X\n");
    }
    return;
  }
  outf("\tLDX\t%s\n\tLD%s\t%u,X\n", nm, regname(mode), mode == R_B ? 1u : 0u);
  forget_b();
  if (is_dreg(mode)) forget_a();
  makinx(s);
  outf("\tSTX\t%s\n", nm);
  regmgr(RM_UKIL, 1070);
  flags_lost();
}

// N_INDWORD: the word at *p.
void word_through(int p, int mode) {
  const char *r = regname(mode);
  int k = car(p);
  int q = cadr(p), e = caddr(p);
  if (k == N_GWORD) {
    outf("\tLDX\t%s\n", gname(p));
    load_target(mode, 0);
    load_state(mode);
    regmgr(RM_UKIL, 1048);
    return;
  }
  if (k == N_LWORD) {
    int f = cadr(p);
    regmgr(RM_UGET, 1049);
    if (debug == 0) outf(";* READ INDIRECT RLVAR \n");
    lsize_trace(f);
    ldx_local(f, 1);
    regmgr(RM_UKIL, 1050);
    load_target(mode, 0);
    load_state(mode);
    return;
  }
  if (k == N_POSTW && (car(q) == N_GADDR || car(q) == N_LADDR)) {
    int s = static_cast<i16>(e);
    if (debug == 0) outf(";* PT %d %d \n", D(s), D(car(q)));
    if (car(q) == N_GADDR) {
      post_step_global(p, s, mode);
      return;
    }
    int f = cadr(q);
    regmgr(RM_UGET, 1071);
    if (debug == 0) outf(";* Lsize %d e2 %d mo %d\n", D(lsize), D(f), D(s));
    word_post_step_local(f + lsize, s, mode);
    regmgr(RM_UKIL, 6967);
    set_flags(xmode(mode) ? 0 : -1);
    return;
  }
  if (k != N_ADD) {
    int d = gexpr(11, p, R_XDISP);
    if (d > (mode == R_B ? 254 : 255)) {
      addxi(d, !xmode(mode));
      if (mode == R_B) {
        outf("\tLD%s\t1,X\n", r);
      } else {
        regmgr(RM_UKIL, 1075);
        outf("\tLD%s\t0,X\n", r);
      }
    } else {
      load_target(mode, d);
    }
    load_state(mode);
    if (xmode(mode)) regmgr(RM_UKIL, 1076);
    return;
  }
  stmflg++;
  int ek = car(e);
  if (ek == N_CONST && cadr(e) >= 0 && cadr(e) <= (mode == R_B ? 254 : 255)) {
    gexpr(900, q, R_X);
    load_target(mode, cadr(e));
    load_state(mode);
    regmgr(RM_UKIL, 1052);
    return;
  }
  if (car(q) == N_ADDR && car(cadr(q)) == N_GADDR) {
    int d = gexpr(1923, e, R_DDISP);
    outf("\tADDD\t#%s\n", gname(cadr(q)));
    forget_ab();
    exgdx();
    load_target(mode, d);
    load_state(mode);
    regmgr(RM_UKIL, 1054);
    return;
  }
  if (ek == N_GWORD) {
    gexpr(9, q, R_D);
    outf("\tADDD\t%s\n", gname(e));
    exgdx();
    load_target(mode, 0);
    load_state(mode);
    regmgr(RM_UKIL, 1056);
    return;
  }
  if (ek == N_GCHAR) {
    gexpr(9, q, R_X);
    outf("\tLDAB\t%s\n", gname(e));
    forget_b();
    outf("\tABX\n");
    load_target(mode, 0);
    load_state(mode);
    regmgr(RM_UKIL, 1056);
    return;
  }
  if (ek == N_LWORD) {
    int g = cadr(e);
    gexpr(9, q, R_D);
    lsize_trace(g);
    if (g + uget_bias() <= 254) {
      regmgr(RM_UGET, 1058);
      outf("\tADDD\t%u,X\n", U(g + lsize));
      exgdx();
      load_target(mode, 0);
      regmgr(RM_UKIL, 1059);
    } else {
      regmgr(RM_UGET, 1060);
      ixg("\tLDX\t", g + lsize, 0, 1);
      regmgr(RM_UKIL, 1061);
      regmgr(RM_UKIL, 1068);
      addxd();
      load_target(mode, 0);
    }
    load_state(mode);
    return;
  }
  if (ek == N_CONST) {
    gexpr(9, q, R_D);
    outf("\tADDD\t#%u\n", U(cadr(e)));
    exgdx();
    load_target(mode, 0);
    load_state(mode);
    regmgr(RM_UKIL, 1063);
    return;
  }
  int r1 = gexpr(9, q, R_XDISP);
  pushx(1064);
  int depth = pxsh;
  regmgr(RM_HOLD, 1065);
  int r2 = gexpr(10, e, R_DDISP);
  regmgr(RM_HREL, 1066);
  while (pxsh > depth) ins(1069);  // a word e's code left above q's copy
  if (aflg == 0) {
    pulx(1067);
    outf("\tABX\n");
    regmgr(RM_UKIL, 1067);
  } else {
    regmgr(RM_UKIL, 10681);
    regmgr(RM_UGET, 10681);
    outf("\tADDD\t0,X\n");
    pulx(1068);
    exgdx();
    regmgr(RM_UKIL, 10681);
  }
  load_target(mode, r1 + r2);
  load_state(mode);
}

}  // namespace

// gexpr101 = (N_IND | N_INDWORD) pointer access
i16 gexpr101(int trace, int tree, int mode) {
  gexpr_trace(trace, tree, mode);
  switch (car(tree)) {
    case N_IND:
      return lvalue_through(cadr(tree), mode);
    case N_INDWORD:
      word_through(cadr(tree), mode);
      return 0;
    default:
      no_code_for(tree);
  }
}
