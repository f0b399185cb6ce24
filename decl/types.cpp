// Type sizes and the reversal of a declarator's constructor chain.
#include "decl/decl.h"
#include "driver/driver.h"
#include "expr/expr.h"
#include "output/output.h"

i16 type;

// A chain of function and index links longer than the heap can only be a cycle.
i16 size(int t) {
  int k = car(t);
  for (int hops = 0; hops < HEAPSIZE; hops++, k = car(t)) {
    if (t == TY_CHAR) return 1;
    if (t == TY_INT || t == TY_UNSIGNED) return 2;
    if (k == TY_PTR) return 2;
    if (k == TY_STRUCT || k == TY_UNION) {
      if (cadr(t) == -1) error(E_ORDINARY, "Declare 10 error at strage assign ");
      return cadr(t);
    }
    if (k == TY_ARRAY) return static_cast<i16>(size(cadr(t)) * caddr(t));
    if (k == TY_FUNC) {
      t = cadr(t);
      continue;
    }
    if (k < 0 || k >= HEAPSIZE || t < 0) break;
    if (car(k) != TY_ARRAY) return static_cast<i16>(k);
    t = k;
  }
  errfmt(";* sizeerr %d\n", D(car(k)));
  errfmt(";* sizeerr %d\n", D(cadr(k)));
  errfmt(";* sizeerr %d\n", D(caddr(k)));
  error(E_ORDINARY, "Array size discription error ");
}

void reverse(int base) {
  int prev = base;
  for (int guard = 0; type != base && guard < HEAPSIZE; guard++) {
    int next = cadr(type);
    rplacad(type, prev);
    prev = type;
    type = static_cast<i16>(next);
  }
  type = static_cast<i16>(prev);
}
