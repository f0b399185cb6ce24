// Expressions: the node heap and list cells.
#pragma once
#include <cstdint>

#include "base/int16.h"

// ---- nodeheap.cpp ----
constexpr int HEAPSIZE = 3000;
extern i16 heap[HEAPSIZE];                 // list cells; cell 0 stays 0
extern i16 gfree;                          // next free cell from the bottom
extern i16 lfree;                          // lowest cell in use from the top

// node kinds
enum : int16_t {
  N_GADDR = 1, N_GWORD = 2, N_GCHAR = 3, N_LADDR = 4, N_LWORD = 5, N_LCHAR = 6, N_CONST = 7,
  N_FUNC = 8, N_IND = 9, N_INDWORD = 10, N_INDCHAR = 11, N_ADDR = 12, N_NEG = 13, N_NOT = 14,
  N_COMPL = 15, N_POSTW = 17, N_PREW = 18, N_POSTINCC = 19, N_PREINCC = 20, N_POSTDECC = 22,
  N_PREDECC = 23, N_MUL = 24, N_UMUL = 25, N_DIV = 26, N_UDIV = 27, N_MOD = 28, N_UMOD = 29,
  N_ADD = 30, N_SUB = 31, N_SHR = 32, N_SHL = 33, N_USHR = 35, N_GT = 36, N_UGT = 37,
  N_GE = 38, N_UGE = 39, N_LT = 40, N_ULT = 41, N_LE = 42, N_ULE = 43, N_EQ = 44, N_NE = 45,
  N_AND = 46, N_XOR = 47, N_OR = 48, N_ANDAND = 49, N_OROR = 50, N_COND = 51,
  N_ASSIGNW = 52, N_ASSIGNC = 53, N_OPASSW = 54, N_OPASSC = 55, N_COMMA = 56, N_BREQ = 76,
  N_CALL = -8,
};

bool heap_top_side();                      // the current `mode` allocates from the top
i16 getfree(int n);
i16 listn(int n);
i16 list2(int a, int b);
i16 list3(int a, int b, int c);
i16 list4(int a, int b, int c, int d);
i16 list6(int a, int b, int c, int d, int e, int f);
i16 chain3(int a, int v, int head);
i16 rplacad(int a, int v);
// element k of list a, -1 outside the heap
inline i16 nth(int a, int k) {
  int i = a + k;
  return i >= 0 && i < HEAPSIZE ? heap[i] : -1;
}
inline i16 car(int a) { return nth(a, 0); }
inline i16 cadr(int a) { return nth(a, 1); }
inline i16 caddr(int a) { return nth(a, 2); }
inline i16 cadddr(int a) { return nth(a, 3); }
inline i16 caddddr(int a) { return nth(a, 4); }
inline i16 cadddddr(int a) { return nth(a, 5); }

// ---- parser.cpp: one routine per precedence level ----
constexpr int MAXEXPRNEST = 400;           // nesting of parentheses, unary operators, ?: and =
extern i16 svm;                            // slot read last when the current primary began
extern i16 exprnest;                       // nesting of the expression being parsed

void checksym(int t);
i16 expr();
i16 expr0();
i16 expr1();
i16 expr2();
i16 expr3();
i16 expr4();
i16 expr5();
i16 expr6();
i16 expr7();
i16 expr8();
i16 expr9();
i16 expr10();
i16 expr11();
i16 expr12();
i16 expr13();
i16 expr14();
i16 expr15(int fn);

// ---- operand.cpp: operand rules and folding ----
i16 rvalue(int tree);
void lcheck(int tree);
i16 indop(int tree);
i16 strop(int tree);
i16 binop(int op, int a, int b, int ta, int tb, int foldflag, int n);
