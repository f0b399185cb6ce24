// The register manager, the stack and index helpers, aset and the leaf loads, called
// directly with the register state each case sets up.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "driver/tovik.h"

namespace {

// A fresh compiler whose output goes to a buffer; the state is that of a function body.
class Gen {
 public:
  Gen() {
    out_ = open_memstream(&buf_, &len_);
    start_stream(nullptr, "t.c", out_, fopen("/dev/null", "w"));
    ARGC = 1;
    disp = 2;
    frame_bias(-2);
    regmgr(RM_INIT, 1000);
    stack_use_start(lsize);
    x_frame(lsize);
    forget_ab();
    flags_lost();
  }
  ~Gen() {
    out_flush();
    fclose(out_);
    free(buf_);
    soutf = nullptr;
    if (errf && errf != stdout) fclose(errf);
    errf = stdout;
    memfre();
  }
  // The lines written since the last call.
  std::string take() {
    out_flush();
    fflush(out_);
    std::string s(buf_ ? buf_ + seen_ : "", len_ - seen_);
    seen_ = len_;
    return s;
  }

 private:
  FILE *out_ = nullptr;
  char *buf_ = nullptr;
  size_t len_ = 0, seen_ = 0;
};

}  // namespace

TEST(Helpers, AddToX) {
  struct Case { int n, keepd, b; const char *want; int bafter; } cases[] = {
      {2, 0, -1, "\tINX\n\tINX\n", -1},
      {4, 0, -1, "\tLDAB\t#4\n\tABX\n", 4},
      {4, 1, -1, "\tINX\n\tINX\n\tINX\n\tINX\n", -1},
      {6, 1, -1, "\tPSHB\n\tLDAB\t#6\n\tABX\n\tPULB\n", -1},
      {4, 0, 4, "\tABX\n", 4},
      {300, 1, -1, "\tPSHB\n\tPSHA\n\tLDD\t#300\n\tEXTERN\t__addxd\n\tJSR\t__addxd\n\tPULA\n\tPULB\n", -1},
  };
  for (const Case &c : cases) {
    Gen g;
    set_b(static_cast<i16>(c.b));
    addxi(c.n, c.keepd);
    EXPECT_EQ(g.take(), c.want) << c.n << " " << c.keepd;
    EXPECT_EQ(bflg, c.bafter) << c.n;
    EXPECT_EQ(xlife, 1);
    EXPECT_EQ(zflg, F_NONE) << "moving X leaves N and Z telling nothing of D";
  }
}

TEST(Helpers, AddToXKeepingD) {
  struct Case { int n; const char *want; } cases[] = {
      {-2, "\tDEX\n\tDEX\n"},
      {-4, "\tXGDX\n\tSUBD\t#4\n\tXGDX\n"},
      {3, "\tINX\n\tINX\n\tINX\n"},
      {9, "\tXGDX\n\tADDD\t#9\n\tXGDX\n"},
      {0, ""},
  };
  for (const Case &c : cases) {
    Gen g;
    makinx(c.n);
    EXPECT_EQ(g.take(), c.want) << c.n;
  }
}

TEST(Helpers, IndexedAccess) {
  Gen g;
  ixg("\tLDD\t", 255, 1, 0);
  EXPECT_EQ(g.take(), "\tLDD\t255,X\n");
  int before = pxsh;
  ixg("\tLDD\t", 256, 1, 0);
  // the copy of X comes back at once, so no word is left among pushed operands
  EXPECT_EQ(g.take(), "\tPSHX\n\tLDD\t#256\n\tEXTERN\t__addxd\n\tJSR\t__addxd\n\tLDD\t0,X\n\tPULX\n");
  EXPECT_EQ(pxsh, before);
  EXPECT_EQ(xlife, 0);
  ixg("\tSTD\t", 300, 0, 1);
  EXPECT_EQ(g.take(), "\tPSHB\n\tPSHA\n\tLDD\t#300\n\tJSR\t__addxd\n\tPULA\n\tPULB\n\tSTD\t0,X\n");
  EXPECT_EQ(xlife, 1);
}

TEST(Helpers, ShiftsKeepTheKnownBytes) {
  struct Case { void (*op)(); int a, b; const char *want; int a2, b2; } cases[] = {
      {lsrd, 0x80, 0, "\tLSRD\n", 0x40, 0},
      {asld, 0x40, 0, "\tASLD\n", 0x80, 0},
      {asrd, 0x80, 0, "\tASRA\n\tRORB\n", 0xC0, 0},
      {lsrd, 0, 7, "\tLSRB\n", 0, 3},
      {asld, -1, 0x81, "\tASLD\n", -1, 2},
      {asrd, -1, 5, "\tASRA\n\tRORB\n", -1, -1},
  };
  for (const Case &c : cases) {
    Gen g;
    set_a(static_cast<i16>(c.a));
    set_b(static_cast<i16>(c.b));
    c.op();
    EXPECT_EQ(g.take(), c.want);
    EXPECT_EQ(aflg, c.a2) << c.want;
    EXPECT_EQ(bflg, c.b2) << c.want;
  }
}

TEST(Helpers, OperationsWithTheStackTop) {
  Gen g;
  set_a(0);
  pushd(0);
  g.take();
  stkop("AND");
  EXPECT_EQ(g.take(), "\tTSX\n\tANDB\t1,X\n\tINS\n\tINS\n");
  EXPECT_EQ(pxsh, 0);
  set_a(0);
  pushd(0);
  g.take();
  stkop("ORA");
  EXPECT_EQ(g.take(), "\tORAA\t0,X\n\tORAB\t1,X\n\tINS\n\tINS\n") << "the copy is at the same depth";
  // a copy taken at the present depth is used as it is
  pushd(0);
  regmgr(RM_UKIL, 1);
  regmgr(RM_UGET, 1);
  g.take();
  subds(0);
  EXPECT_EQ(g.take(), "\tSUBD\t0,X\n\tINS\n\tINS\n");
}

TEST(Helpers, FlagStoreDeclaredOnce) {
  Gen g;
  setdfg();
  setdfg();
  EXPECT_EQ(g.take(), "\tEXTERN\t__SET__\n\n\tSTD\t__SET__\n\tSTD\t__SET__\n");
}

TEST(Helpers, KnownBytesAfterConstantOperations) {
  struct Case { int a, b, n, op, a2, b2; } cases[] = {
      {-1, 10, 3, N_ADD, -1, 13},   {-1, 10, 3, N_SUB, -1, 7},     {-1, 10, 3, N_MUL, -1, 30},
      {-1, 10, 3, N_DIV, -1, -1},   {1, 0, 3, N_SUB, 0, 253},      {0xFF, 0xF9, 2, N_DIV, 0xFF, 0xFD},
      {2, -1, 0x100, N_ADD, 3, -1}, {2, -1, 0x101, N_ADD, -1, -1}, {2, -1, 1, N_MUL, 2, -1},
      {2, -1, 5, N_MOD, -1, -1},    {-1, -1, 5, N_ADD, -1, -1},    {3, 4, 5, N_AND, 3, 4},
  };
  for (const Case &c : cases) {
    Gen g;
    set_a(static_cast<i16>(c.a));
    set_b(static_cast<i16>(c.b));
    abupd(c.n, c.op);
    EXPECT_EQ(aflg, c.a2) << c.a << " " << c.b << " " << c.n << " " << c.op;
    EXPECT_EQ(bflg, c.b2) << c.a << " " << c.b << " " << c.n << " " << c.op;
  }
}

TEST(Dispatch, SetA) {
  struct Case { int known, v; const char *want; } cases[] = {
      {-1, 0, "\tCLRA\n"}, {0, 0, ""},          {3, 6, "\tASLA\n"}, {3, 1, "\tLSRA\n"},
      {3, 2, "\tDECA\n"},  {3, 4, "\tINCA\n"},  {3, 200, "\tLDAA\t#200\n"},
      {1, 2, "\tASLA\n"},  {0, 1, "\tINCA\n"},  {-1, 9, "\tLDAA\t#9\n"},
  };
  for (const Case &c : cases) {
    Gen g;
    set_a(static_cast<i16>(c.known));
    aset(c.v);
    EXPECT_EQ(g.take(), c.want) << c.known << " " << c.v;
    EXPECT_EQ(aflg, c.v);
  }
}

TEST(RegisterManager, FrameCopyAndReleases) {
  Gen g;
  x_lost();
  regmgr(RM_UGET, 1);
  regmgr(RM_UGET, 2);
  EXPECT_EQ(g.take(), "\tTSX\n") << "two accesses, one copy";
  pushd(0);
  g.take();
  regmgr(RM_UGET, 3);
  EXPECT_EQ(g.take(), "") << "a push leaves the copy in use";
  EXPECT_EQ(lsize, -2);
  // a hold at one word: the release keeps it and drops the two above
  regmgr(RM_HOLD, 4);
  pushd(0);
  pushd(0);
  EXPECT_EQ(lsizemax, lsave + 6);
  g.take();
  regmgr(RM_RELS, 5);
  EXPECT_EQ(g.take(), "\tINS\n\tINS\n\tINS\n\tINS\n");
  EXPECT_EQ(pxsh, 1);
  regmgr(RM_HREL, 6);
  pushd(0);
  g.take();
  regmgr(RM_RELS, 7);
  EXPECT_EQ(g.take(), "\tPULX\n\tPULX\n");
  EXPECT_EQ(pxsh, 0);
  EXPECT_EQ(xlife, 1);
  regmgr(RM_RELS, 8);
  EXPECT_EQ(g.take(), "\tTSX\n") << "X is taken again for a function with a parameter";
}

TEST(RegisterManager, NoFrameNoCopy) {
  Gen g;
  ARGC = 0;
  disp = 2;
  x_lost();
  regmgr(RM_RELS, 1);
  EXPECT_EQ(g.take(), "");
}

TEST(Loads, Locals) {
  struct Case { int kind, f, bias, mode; const char *want; int result; } cases[] = {
      {N_LWORD, 10, 4, R_D, "\tLDD\t14,X\n", 0},
      {N_LADDR, 3, 2, R_XDISP, "", 5},
      {N_LADDR, 3, 2, R_D, "\tXGDX\n\tADDD\t#5\n", 0},
      {N_LCHAR, 1, 0, R_D, "\tCLRA\n\tLDAB\t1,X\n", 0},
      {N_LWORD, 0, 0, R_B, "\tLDAB\t1,X\n", 0},
  };
  for (const Case &c : cases) {
    Gen g;
    frame_bias(c.bias);
    regmgr(RM_INIT, 1000);
    x_frame(c.bias);
    i16 r = gexpr(1, list2(c.kind, c.f), c.mode);
    EXPECT_EQ(g.take(), c.want) << c.kind << " " << c.f;
    EXPECT_EQ(r, c.result) << c.kind << " " << c.f;
  }
  Gen g;
  frame_bias(4);
  regmgr(RM_INIT, 1000);
  x_frame(4);
  gexpr(1, list2(N_LWORD, 260), R_D);
  EXPECT_EQ(g.take(), "\tPSHX\n\tLDD\t#264\n\tEXTERN\t__addxd\n\tJSR\t__addxd\n\tLDD\t0,X\n\tPULX\n");
}

TEST(Labels, KnownRegistersAcrossJumps) {
  Gen g;
  lbase = labelno;
  label_reset();
  i16 l = fwdlabel();
  set_a(0);
  set_b(5);
  jmp(l);
  EXPECT_EQ(g.take(), "\tJMP\tL" + std::to_string(l) + "\n");
  jmp(l);
  EXPECT_EQ(g.take(), "") << "a jump after a jump cannot be reached";
  fwddef(l);
  EXPECT_EQ(aflg, 0);
  EXPECT_EQ(bflg, 5);
  i16 m = fwdlabel();
  set_a(0);
  jmp(m);
  forget_a();  // a second way in, with A unknown
  jmp(m);
  fwddef(m);
  EXPECT_EQ(aflg, -1) << "two ways in that disagree";
  i16 n = fwdlabel();
  set_a(0);
  jcond(n, 1, 0);
  forget_a();
  jmp(n);
  fwddef(n);
  EXPECT_EQ(aflg, -1);
  i16 o = fwdlabel();
  set_a(0);
  g.take();
  jmp(o);
  fwddef(o);
  fwddef(o);
  fwddef(0);
  EXPECT_EQ(g.take(), "\tJMP\tL" + std::to_string(o) + "\nL" + std::to_string(o) + ":\n");
  i16 p = fwdlabel();
  set_a(7);
  jmp(p);
  i16 q = fwdlabel();
  fwddef(q);
  EXPECT_EQ(aflg, -1) << "a label no jump reached, after a jump";
  (void)p;
}
