// The register manager: whether X holds the frame copy, the words pushed by
// expression code, the hold marks and the deepest stack use of a function.
#include "codegen/codegen.h"
#include "decl/decl.h"
#include "driver/driver.h"
#include "output/output.h"
#include "stmt/stmt.h"

namespace {
MachineState ms;
i16 xptr, uptr;                            // part of the hold test; always 0
}  // namespace

const i16 &aflg = ms.a, &bflg = ms.b;
const i16 &zflg = ms.z;
const bool &v_clear = ms.v0;
const i16 &pxsh = ms.pxsh;
const i16 &xlife = ms.xlife;
const i16 &lsize = ms.lsize;
const i16 &lsave = ms.lsave;
const i16 &lsizemax = ms.lsizemax;
const i16 &tptr = ms.tptr;
const XUse &xuse = ms.xuse;
const bool &x_only_said = ms.xsaid;

void set_a(int v) {
  ms.a = static_cast<i16>(v);
  ms.apend = 0;
  ms.adoubt = false;
}
void set_b(int v) {
  ms.b = static_cast<i16>(v);
  ms.bpend = 0;
  ms.bdoubt = false;
}
void set_ab(int a, int b) { set_a(a), set_b(b); }
void forget_a() { set_a(R_UNKNOWN); }
void forget_b() { set_b(R_UNKNOWN); }
void forget_ab() { set_ab(R_UNKNOWN, R_UNKNOWN); }
void ab_dead() { set_ab(R_DEAD, R_DEAD); }
void set_flags(int f) {
  ms.z = static_cast<i16>(f);
  ms.v0 = false;
  ms.fpend = ms.fdoubt = false;
}
void flags_nz_d() { set_flags(F_NZ_D); }
void flags_nz_d_v0() {
  set_flags(F_NZ_D);
  ms.v0 = true;
}
void flags_written() { ms.fpend = true; }
void flags_lost() { set_flags(F_NONE); }
void flags_by_x() { flags_lost(); }
// An instruction that changed A, B or the flags leaves the claim to the code that wrote
// it until the next text is written: it may set the new value, or work it out from the
// old one. A claim nobody renewed is then in doubt: the code keeps it as the design
// does (the text written stays the same), but no belief is written of it.
void regs_written(unsigned w) {
  if (w & RW_A) ms.apend = (w & RW_AZERO) ? 2 : 1;
  if (w & RW_B) ms.bpend = (w & RW_BZERO) ? 2 : 1;
  if (w & RW_F) ms.fpend = true;
  if (w & RW_FV) ms.fpend = false;  // set again from the value: the claim may stand
}
void regs_settle() {
  // CLRA keeps a claim of 0
  if (ms.apend && !(ms.apend == 2 && ms.a == 0)) ms.adoubt = true;
  if (ms.bpend && !(ms.bpend == 2 && ms.b == 0)) ms.bdoubt = true;
  if (ms.fpend) ms.fdoubt = true;
  ms.apend = ms.bpend = 0;
  ms.fpend = false;
}
bool a_in_doubt() { return ms.adoubt; }
bool b_in_doubt() { return ms.bdoubt; }
bool flags_in_doubt() { return ms.fdoubt; }
void flags_kept(int f) {
  if (f == F_NZ_D) flags_nz_d_v0();
  else set_flags(f);
}
void x_lost() {
  ms.xlife = 1;
  ms.xsaid = false;
}
void x_frame(int bias) {
  ms.xlife = 0;
  ms.lsize = static_cast<i16>(bias);
  ms.xsaid = false;
}
void x_written() { x_lost(); }
void x_said_frame() {
  ms.xlife = 0;
  ms.xsaid = true;
}
void x_restore(int xlife_was) { ms.xlife = static_cast<i16>(xlife_was); }
void word_pushed() {
  ms.pxsh++;
  stack_use(ms.lsave + 2 * ms.pxsh);
}
void word_pulled() { ms.pxsh--; }
void byte_pushed() { ms.pbytes++; }
void byte_pulled() { ms.pbytes--; }
i16 bytes_pushed() { return ms.pbytes; }
void words_pulled(int n) { ms.pxsh = static_cast<i16>(ms.pxsh - n); }
void frame_bias(int bias) { ms.lsize = static_cast<i16>(bias); }
void stack_use(int bias) {
  if (ms.lsizemax < bias) ms.lsizemax = static_cast<i16>(bias);
}
void stack_use_start(int bias) { ms.lsizemax = static_cast<i16>(bias); }
void stack_reset() {
  ms.pxsh = ms.pbytes = 0;
  ms.tptr = 0;
  for (auto &t : ms.xuse.t) t = 0;
  ms.xlife = 1;
}

namespace {

#define TOV_RM_TEXT(mode, n, text) text,
constexpr const char *msg[] = {TOV_RM_MODES(TOV_RM_TEXT)};
#undef TOV_RM_TEXT
#define TOV_RM_CHECK(mode, n, text) \
  static_assert(same_text(msg[mode], text), "mode " #mode " does not stand at " #n);
TOV_RM_MODES(TOV_RM_CHECK)
#undef TOV_RM_CHECK

void tsx_step() {
  outf("\tTSX\n");
  x_frame(lsave + 2 * pxsh);
  stack_use(lsize);
}

void alrs() {
  if (debug == 0)
    outf(";* regmgr ER RELS %d %d %d %d %d \n", D(xlife), D(xptr), D(uptr), D(xuse.x), D(xuse.u));
  bool pulled = false;
  while (pxsh > 0) {
    pulx(1399);
    pulled = true;
  }
  if (pulled) x_lost();
}

void rels() {
  if (xuse.t[tptr] > 0) {
    while (xuse.t[tptr] < pxsh) {
      outf("\tINS\n\tINS\n");
      ms.pxsh--;
    }
    return;
  }
  if ((ARGC != 0 || disp != 2) && (xlife == 1 || lsize != lsave)) tsx_step();
  alrs();
}

void regmg(int mode, int trace) {
  if (debug == 0 && mode >= 0 && mode < 14)
    outf(";* REGMGR mode= %s Er:%d Af:%d Bf:%d Zf:%d cfg[%d]=%d\n", msg[mode], D(trace), D(aflg),
         D(bflg), D(zflg), D(casptr), D(cfg[casptr]));
  switch (mode) {
    case RM_UGET: case RM_UGDS:
      if (xlife == 1) tsx_step();
      break;
    case RM_RELS:
      rels();
      break;
    case RM_HOLD:
      if (pxsh > xptr && pxsh > uptr) {
        if (tptr >= NHOLD - 1) error(E_ORDINARY, " Expression too complex ");
        ms.tptr++;
        ms.xuse.t[ms.tptr] = pxsh;
      }
      break;
    case RM_HREL:
      if (xuse.t[tptr] != 0) {
        ms.xuse.t[ms.tptr] = 0;
        ms.tptr--;
      }
      break;
    case RM_UKIL:
      x_lost();
      break;
    case RM_ALRS:
      alrs();
      break;
    case RM_INIT:
      ms.lsave = lsize;
      stack_reset();
      ms.xuse.x = 0;
      xptr = uptr = 0;
      ms.xuse.u = 1;
      beliefs_frame();
      break;
    case RM_SGET:
      tsx_step();
      break;
    default:
      break;
  }
}

}  // namespace

void regmgr(int mode, int trace) { regmg(mode, trace); }

void machine_reset() {
  ms = MachineState{};
  xptr = uptr = 0;
}
