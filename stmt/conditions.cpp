// Conditions compiled into branches: truth tests, comparisons, && and || chains.
#include <cstring>

#include "codegen/codegen.h"
#include "driver/driver.h"
#include "expr/expr.h"
#include "lexer/lexer.h"
#include "output/output.h"
#include "stmt/stmt.h"

namespace {

// Condition mnemonics of the comparison kinds 36..45: when true, when false.
struct Cond {
  const char *when_true;
  const char *when_false;
};
const Cond conds[] = {
    {"GT", "LE"}, {"HI", "LS"}, {"GE", "LT"}, {"CC", "CS"}, {"LT", "GE"},
    {"CS", "CC"}, {"LE", "GT"}, {"LS", "HI"}, {"EQ", "NE"}, {"NE", "EQ"},
};

// Exchanged operands, and the unsigned reading of a signed test.
struct Pair {
  const char *from;
  const char *to;
};
const Pair exchanged[] = {{"GT", "LT"}, {"GE", "LE"}, {"LT", "GT"}, {"LE", "GE"},
                          {"HI", "CS"}, {"CC", "LS"}, {"LS", "CC"}, {"CS", "HI"}};
const Pair unsigned_of[] = {{"GT", "HI"}, {"GE", "CC"}, {"LT", "CS"}, {"LE", "LS"}};

template <size_t N>
const char *lookup(const Pair (&t)[N], const char *m) {
  for (const auto &p : t)
    if (strcmp(p.from, m) == 0) return p.to;
  return m;
}

bool reads_c(const char *m) {
  return !strcmp(m, "HI") || !strcmp(m, "LS") || !strcmp(m, "CC") || !strcmp(m, "CS");
}

}  // namespace

const char *rexinv(const char *m) { return lookup(exchanged, m); }

int easychk(int tree) {
  switch (car(tree)) {
    case N_GWORD: case N_LWORD: case N_CONST: case N_INDWORD: case N_ADDR: return 0;
    default: return 1;
  }
}

int charchk(int tree) {
  switch (car(tree)) {
    case N_GCHAR: case N_LCHAR: case N_INDCHAR: return 0;
    default: return 1;
  }
}

i16 cexpr(int tree) {
  if (car(tree) != N_CONST) error(E_ORDINARY, "Not Constant");
  return cadr(tree);
}

void rexpr(int tree, int label, const char *m) {
  if (debug != 1) outf(";* rexpr %s\n", m);
  int left = cadr(tree), right = caddr(tree);
  int t = 0;
  bool equality = strcmp(m, "EQ") == 0 || strcmp(m, "NE") == 0;
  if (!equality) {
    // the operands' own operators keep their count: their values are used (the byte
    // forms of the comparison's subtraction are told apart by flagsub instead)
    sbf = 0;
    sub_flags_older = false;
    i16 saved_sub = flagsub;
    if (charchk(left) != 0 && charchk(right) == 0) {
      flagsub = list3(N_SUB, right, left);
      gexpr(5301, flagsub, R_D);
      m = rexinv(m);
    } else if (easychk(left) != 0) {
      flagsub = list3(N_SUB, left, right);
      gexpr(53, flagsub, R_D);
    } else {
      flagsub = list3(N_SUB, right, left);
      gexpr(5302, flagsub, R_D);
      m = rexinv(m);
    }
    flagsub = saved_sub;
    // an 8-bit subtraction compares two values of 0..255: only the unsigned tests hold
    if (sbf) m = lookup(unsigned_of, m);
    // N and Z left by older code tell of the value, but C and V are not about it
    if (sub_flags_older && (reads_c(m) || (!v_clear && !sbf))) {
      if (sbf || aflg == 0) outf("\tTSTB\n");
      else outf("\tSUBD\t#%u\n", 0u);
      flags_nz_d_v0();
    }
  } else {
    t = gexpr(5300, list3(N_BREQ, left, right), R_D);
  }
  regmgr(RM_RELS, 1385);
  out_obj(O_BCOND, m, U(label));
  bool eq = strcmp(m, "EQ") == 0, ne = strcmp(m, "NE") == 0;
  if (!eq || t == 1) {
    jrecord(label, aflg, bflg);
    if (ne && t == 0) set_ab(0, 0);
    else if (sbf) forget_b();
    else forget_ab();
  } else {
    jrecord(label, 0, 0);
  }
}

void bexpr(int tree, int p, int label) {
  if (debug == 0) outf(";* bexpr %d %d %d \n", D(tree), D(p), D(label));
  p &= 255;
  int k = car(tree);
  switch (k) {
    case N_NOT:
      bexpr(cadr(tree), 1 - p, label);
      return;
    case N_GWORD: case N_LWORD: case N_INDCHAR:
      if (stmflg == 0) stmflg = 1;
      gexpr(51, tree, R_D);
      jcond(label, p, 0);
      return;
    case N_GCHAR:
      outf("\tLDAB\t%s\n", chp[cadr(tree)]);
      forget_b();
      flags_nz_d();
      jcond(label, p, aflg);
      return;
    case N_LCHAR:
      if (debug == 0) outf(";* Lsize %d e2 %d\n", D(lsize), D(cadr(tree)));
      regmgr(RM_UGET, 1384);
      if (cadr(tree) + lsize <= 255 && cadr(tree) + lsize >= 0) outf("\tLDAB\t%u,X\n", U(cadr(tree) + lsize));
      else ixg("\tLDAB\t", cadr(tree) + lsize, 1, 0);
      forget_b();
      flags_nz_d();
      jcond(label, p, aflg);
      return;
    case N_CONST:
      if ((cadr(tree) != 0) == (p != 0)) jmp(label);
      return;
    case N_ANDAND:
      if (p == 1) {
        i16 s = fwdlabel();
        bexpr(cadr(tree), 0, s);
        bexpr(caddr(tree), 1, label);
        fwddef(s);
      } else {
        bexpr(cadr(tree), 0, label);
        bexpr(caddr(tree), 0, label);
      }
      return;
    case N_OROR:
      if (p == 1) {
        bexpr(cadr(tree), 1, label);
        bexpr(caddr(tree), 1, label);
      } else {
        i16 s = fwdlabel();
        bexpr(cadr(tree), 1, s);
        bexpr(caddr(tree), 0, label);
        fwddef(s);
      }
      return;
    default:
      if (k >= N_GT && k <= N_NE) {
        const Cond &c = conds[k - N_GT];
        rexpr(tree, label, p ? c.when_true : c.when_false);
        return;
      }
      // the branch uses the value: an assignment tested here must leave it
      if (stmflg == 0) stmflg = 1;
      gexpr(52, tree, R_D);
      if (debug == 0) outf(";* REX debug %d \n", D(p));
      if (zflg != F_NZ_D) {
        setdfg();
        flags_nz_d_v0();
      }
      jcond(label, p, 0);
  }
}
