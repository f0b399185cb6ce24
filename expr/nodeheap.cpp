// The node heap: lists of 16-bit cells allocated from both ends.
#include "driver/driver.h"
#include "expr/expr.h"

i16 heap[HEAPSIZE];
i16 gfree = 1;
i16 lfree = HEAPSIZE;

bool heap_top_side() {
  return !(mode == 1 || mode == 2 || mode == 3 || (mode >= 10 && mode <= 13));
}

i16 getfree(int n) {
  i16 at;
  if (!heap_top_side()) {
    at = gfree;
    gfree = static_cast<i16>(gfree + n);
  } else {
    lfree = static_cast<i16>(lfree - n);
    at = lfree;
  }
  // The cells are only written once both sides are known not to meet.
  if (lfree < gfree || lfree > HEAPSIZE || gfree < 1)
    error(E_ORDINARY, " Sorry symbols number is too many ");
  return at;
}

i16 listn(int n) { return getfree(n); }

static i16 fill(std::initializer_list<int> cells) {
  i16 at = getfree(static_cast<int>(cells.size()));
  int i = at;
  for (int c : cells) heap[i++] = static_cast<i16>(c);
  return at;
}

i16 list2(int a, int b) { return fill({a, b}); }
i16 list3(int a, int b, int c) { return fill({a, b, c}); }
i16 list4(int a, int b, int c, int d) { return fill({a, b, c, d}); }
i16 list6(int a, int b, int c, int d, int e, int f) { return fill({a, b, c, d, e, f}); }

i16 chain3(int a, int v, int head) {
  i16 t = list3(a, v, 0);
  if (head == 0) return t;
  int p = head;
  for (int guard = 0; caddr(p) != 0 && caddr(p) != -1 && guard < HEAPSIZE; guard++) p = caddr(p);
  if (p + 2 >= 0 && p + 2 < HEAPSIZE) heap[p + 2] = t;
  return static_cast<i16>(head);
}

i16 rplacad(int a, int v) {
  if (a + 1 > 0 && a + 1 < HEAPSIZE) heap[a + 1] = static_cast<i16>(v);
  return static_cast<i16>(a);
}
