// Code generator state for the HD6301/3.
//
// Trace numbers: most entries take a first argument `trace` (gexpr(5400, ...),
// regmgr(RM_UKIL, 1900), pushd(3)). It names the call site in the trace comments
// that -Z (and for the stack and transfer helpers -X) writes, ";* REGMGR mode= UKIL
// Er:1900 ...", and nothing else: no path reads it to decide what code to write
// (0 writes no trace comment at all).
// Keep a number when moving a call, so that traces stay comparable; a new call site
// takes a number not yet used.
#pragma once
#include <cstddef>
#include <cstdint>

#include "base/int16.h"

// ---- regmgr.cpp: the machine state and the register manager ----
// `regmgr` modes: name, number, and the name its trace comment shows.
#define TOV_RM_MODES(X) \
  X(RM_DEST, 0, "DEST") \
  X(RM_UGET, 1, "UGET") \
  X(RM_RGET, 2, "RGET") \
  X(RM_RELS, 3, "RELS") \
  X(RM_HOLD, 4, "HOLD") \
  X(RM_HREL, 5, "HREL") \
  X(RM_UKIL, 6, "UKIL") \
  X(RM_RKIL, 7, "RKIL") \
  X(RM_ALRS, 8, "ALRS") \
  X(RM_UGDS, 9, "UGDS") \
  X(RM_INIT, 10, "INIT") \
  X(RM_XUSE, 11, "XUSE") \
  X(RM_XPUL, 12, "XPUL") \
  X(RM_SGET, 13, "SGET")
#define TOV_RM_ENUM(mode, n, text) mode = n,
enum : int16_t { TOV_RM_MODES(TOV_RM_ENUM) };
#undef TOV_RM_ENUM
enum FlagState : int16_t {                 // what N and Z tell of the value last computed
  F_NONE = 0,                              // nothing
  F_NZ_D = -1,                             // N and Z reflect the 16-bit value in D
  F_BYTE = 1,                              // a TIM or a whole-constant load set them: not
                                           // a 16-bit test, but no TSTB owed either
};
constexpr i16 R_UNKNOWN = -1;              // known-register value: nothing known
constexpr i16 R_DEAD = -2;                 // no way reaches here (after a jump)
constexpr int NHOLD = 16;                  // hold marks, entry 0 unused
struct XUse {
  i16 x;                                   // 0 after INIT
  i16 u;                                   // 1 after INIT
  i16 t[NHOLD];                            // `pxsh` at each hold mark
};
// What the generated code leaves in the registers and on the stack at the point being
// written. Read through the names below; written only through the transitions.
struct MachineState {
  i16 a = R_UNKNOWN, b = R_UNKNOWN;        // known contents of A and B (0..255)
  uint8_t apend = 0, bpend = 0;            // written since: 1 by any, 2 by CLRA (CLRB)
  bool fpend = false;                      // the flags written since, the claim not renewed
  bool adoubt = false, bdoubt = false;     // a claim not renewed after its register was
  bool fdoubt = false;                     // written: kept, but no belief is made of it
  i16 z = F_NONE;                          // a FlagState
  bool v0 = false;                         // with F_NZ_D: V is 0 (a load, store or test)
  i16 pxsh = 0;                            // words pushed by expression code
  i16 pbytes = 0;                          // and single bytes saved for a moment
  i16 xlife = 0;                           // 1: X is not the frame copy
  bool xsaid = false;                      // xlife 0 only so that no TSX is written
  i16 lsize = 0;                           // bias of the frame copy in X
  i16 lsave = 0;                           // the bias after the prologue
  i16 lsizemax = 0;                        // deepest bias of the function
  i16 tptr = 0;                            // top hold mark
  XUse xuse{};                             // hold marks
};
extern const i16 &aflg, &bflg;             // known contents of A and B, R_UNKNOWN, R_DEAD
extern const i16 &zflg;                    // a FlagState
extern const bool &v_clear;                // V is 0 as well: a signed test of D may branch
extern const i16 &pxsh;                    // words pushed by expression code
extern const i16 &xlife;                   // 1: X is not the frame copy
extern const i16 &lsize;                   // bias of the frame copy in X
extern const i16 &lsave;                   // the bias after the prologue
extern const i16 &lsizemax;                // deepest bias of the function
extern const i16 &tptr;                    // top hold mark
extern const XUse &xuse;                   // hold marks
extern const bool &x_only_said;            // X is called the frame copy, but is not

// The transitions: every change of the machine state goes through one of these.
void set_a(int v);                         // A holds v (or R_UNKNOWN / R_DEAD)
void set_b(int v);
void set_ab(int a, int b);
void forget_a();
void forget_b();
void forget_ab();                          // nothing known of A and B
void ab_dead();                            // after an unconditional jump
void set_flags(int f);                     // N and Z now tell f (a FlagState)
void flags_nz_d();                         // N and Z reflect D
void flags_nz_d_v0();                      // N and Z reflect D, V is 0
void flags_lost();                         // N and Z tell nothing
void flags_by_x();                         // written: an instruction that sets N and Z from X
void regs_written(unsigned w);             // written: an instruction that changes A or B
void regs_settle();                        // before the next text: unrenewed claims in doubt
bool a_in_doubt();
bool b_in_doubt();
bool flags_in_doubt();
void flags_written();                      // written: an instruction that sets N and Z
void flags_kept(int f);                    // a load of B after CLRA keeps the state f
void x_lost();                             // X no longer holds the frame copy
void x_frame(int bias);                    // X holds a frame copy with this bias
void x_written();                          // written: an instruction that changes X
void x_said_frame();                       // a return: no copy is owed, though X has none
void x_restore(int xlife_was);             // X back to what it was (a copy pulled back)
void word_pushed();                        // one word pushed by expression code
void word_pulled();                        // one pulled or discarded
void byte_pushed();                        // B saved for a moment (PSHB)
void byte_pulled();                        // and back (PULB)
i16 bytes_pushed();
void words_pulled(int n);                  // n words removed at once (arguments of a call)
void frame_bias(int bias);                 // the prologue's bias, before INIT
void stack_use(int bias);                  // the deepest bias is at least this
void stack_use_start(int bias);            // a function's deepest bias starts here
void stack_reset();                        // no word pushed, no hold, X unknown
void machine_reset();                      // the start of a compilation

void regmgr(int mode, int trace);

// ---- beliefs.cpp: the checking mode's ";@" lines (TOV_CHECK=1) ----
extern bool beliefs_on;
void beliefs_start();                      // reads TOV_CHECK; nothing due
void beliefs_frame();                      // the frame base of a function: beliefs begin
void beliefs_no_x();                       // X is only said to be the frame copy (return)
void beliefs_leave();                      // the epilogue follows: beliefs end
void beliefs_scan(size_t at);              // the output since `at` gets its beliefs
enum : unsigned { RW_A = 1, RW_B = 2, RW_AZERO = 4, RW_BZERO = 8, RW_F = 16, RW_FV = 32 };
unsigned reg_writes(const char *mnemonic, size_t n);  // what an instruction does to A, B, flags

// ---- helpers.cpp: pushes, transfers, constants, indexed access, run-time symbols ----
constexpr int NOPEXT = 10;
extern i16 opext[NOPEXT];                  // run-time routine declared
extern i16 fAddxd, fAdddx, xgxs, fAddds, xgds, setdf, FLM0, FLM1;
constexpr int NCOFF = 32;
extern i16 coff[NCOFF];                    // pending-displacement stack
extern i16 *coptr;                         // its current entry
extern i16 assdepth;                       // nesting of assignments in the statement
extern i16 stmflg;                         // value-using operators of the statement
extern i16 sbf;                            // the last subtraction changed only B
extern i16 flagsub;                        // the subtraction of a comparison: only its flags are used

void pushd(int trace);
void pushx(int trace);
void pulx(int trace);
void puld();
void ins(int trace);
void dmypop();
void lsmax();
void adddx();
void addxd();
void exgdx();
void lsrd();
void asld();
void asrd();
void abupd(int n, int op);
void addds(int trace);
void subds(int trace);
void stkop(const char *op);
void makind(int n);
void makinx(int n);
void addxi(int n, int keepd);
void ixg(const char *prefix, int n, int keepx, int keepd);
// n,X for a frame slot found near before other code ran: that code may have taken the
// frame copy again at another depth, so the long form stands in when n no longer fits.
void frame_op(const char *prefix, int n, int keepx, int keepd);
void frame_pair(const char *op, int n);    // "%sA n,X" and "%sB n+1,X" alike
void setdfg();
void flm0ext();
void flm1ext();
void extern_once(i16 &flag, const char *name);   // "\tEXTERN\t_%s\n" before the first use
void coff_push();                          // a new pending displacement (0)
void coff_pop();

// ---- dispatch.cpp: the generator chain ----
enum : int16_t {                           // result modes of `gexpr`
  R_X = 0, R_D = 1, R_B = 2, R_XREG = 4, R_DDISP = 127, R_XDISP = 128,
};
i16 gexpr(int trace, int tree, int mode);
i16 gexpr9(int trace, int tree, int mode);
void aset(int v);
const char *regname(int mode);             // "D", "AB" or "X"
bool xmode(int mode);                      // the value goes to X
void gexpr_trace(int trace, int tree, int mode);
void lsize_trace(int f);                   // ";* Lsize %d e2 %d\n" when tracing

// ---- loads.cpp: leaves and calls ----
i16 gexpr10(int trace, int tree, int mode);
void load_byte_const(int k);
void load_word_const(int k);

// ---- pointer.cpp: access through pointers ----
i16 gexpr101(int trace, int tree, int mode);

// ---- unary.cpp: char through a pointer, address-of, negation, complement ----
i16 gexpr11(int trace, int tree, int mode);

// ---- incdec.cpp: increments, decrements, constant multiply and divide ----
i16 gexpr110(int trace, int tree, int mode);

// ---- opassign.cpp: compound assignment of int targets, bit tests ----
i16 gexpr2(int tree, int mode);
i16 gexpr4(int left, int right);           // 0 when a TIM was written, else 1
bool dset(int v);                          // D = v; true when N and Z then reflect D
bool direct_name(int t);                   // text t names a `direct` variable
int right_to_d(int right, int h);          // right into D, X kept on the target at h,X; new h

// ---- arith.cpp: addition, subtraction, the operator stage ----
i16 gexpr20(int tree, int mode);
extern bool sub_flags_older;               // a subtraction of 0 wrote nothing: N and Z are older code's

// ---- runtime.cpp: multiply, divide and shift through the library ----
// The run-time routines: number (the index of `opext`), the operator kind that calls
// it, and the name, one "_" short of the assembly symbol.
#define TOV_ROUTINES(X)              \
  X(RT_MULT, 1, N_MUL, "_mult16")     \
  X(RT_DIV, 2, N_DIV, "_div16")       \
  X(RT_UDIV, 3, N_UDIV, "_udiv16")    \
  X(RT_MOD, 4, N_MOD, "_mod16")       \
  X(RT_UMOD, 5, N_UMOD, "_umod16")    \
  X(RT_LSHIFT, 6, N_SHL, "_lshift")   \
  X(RT_ULSHIFT, 7, N_USHR, "_ulshift") \
  X(RT_RSHIFT, 8, N_SHR, "_rshift")
#define TOV_ROUTINE_ENUM(rt, n, op, name) rt = n,
enum : int { RT_NONE = 0, TOV_ROUTINES(TOV_ROUTINE_ENUM) };
#undef TOV_ROUTINE_ENUM
i16 binexpr(int tree, int mode, int routine);
void lib(int routine);                     // JSR to a routine, EXTERN before its first use
int op_routine(int op);                    // the routine of an operator kind, 0 none

// ---- equality.cpp: equality by subtraction ----
i16 gexpr200(int tree, int mode);

// ---- assign.cpp: bitwise operators, ?:, assignment ----
extern i16 voidtree;                       // the statement's top tree: its value is not used
i16 gexpr21(int tree, int mode);
void genop3(int flag, const char *op, int right, int mode);

// ---- charop.cpp: char compound assignment, comma, conditions as values ----
i16 gexpr201(int tree, int mode);

// Operand classes shared by the operator stages.
bool is_const(int t);                      // an N_CONST node
bool ptr_in_gword(int t, int kind);        // (kind, (2, name))
bool ptr_in_lword(int t, int kind);        // (kind, (5, f)) with f + lsize below 256
void xto(int mode);                        // "\tXGDX\n" and X lost for the X modes

// ---- dispatch.cpp: state around statements ----
void codegen_abandon();                    // an error unwound: per-statement state back to rest
void codegen_forget();                     // nothing is known of A, B, X and the flags
void codegen_check(const char *where);     // checking build: nothing left open
[[noreturn]] void no_code_for(int tree);   // a node kind no generator knows: internal error
