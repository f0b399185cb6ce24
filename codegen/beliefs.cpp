// The checking mode: before each instruction of a function, a ";@" comment line says
// what the machine state holds there (known A and B, the frame copy in X, the words
// pushed, the flags), so that the simulator can verify it where the code runs.
//
// A transition may be made just before the instruction it describes (A known 0, then
// CLRA) or just after it (LDD, then N and Z reflect D). So an item about what the next
// instruction writes is written only when the state right after the previous
// instruction and the state now agree on it; any other item is taken from the state now.
#include <cstdlib>
#include <cstring>
#include <string>

#include "codegen/codegen.h"
#include "output/output.h"

bool beliefs_on;

namespace {

struct Snap {
  i16 a = R_UNKNOWN, b = R_UNKNOWN;
  bool x = false;                          // X is a frame copy: X = SP + xk
  i16 xk = 0;
  bool p = false;                          // SP = base - pb
  i16 pb = 0;
  bool nz = false;                         // N and Z reflect D
  bool z = false;                          // Z does (N may tell of B alone)
};

bool infunc;                               // between the frame base and the epilogue
bool due;                                  // an instruction or label waits for its belief
bool base_due;                             // the next belief records the frame base
bool no_x;                                 // X beliefs off until the function ends
int last_code;                             // the kind of the last code line written
Snap snap;                                 // the state right after the last code line
char flagreg, snapreg;                     // of what the flags tell, now and at `snap`: 'D' or
                                           // 'B' (the register the last flag writer computed),
                                           // 'Z' (a call: Z of D), 'J' (a label), 0 (nothing)

Snap now() {
  Snap s;
  if (aflg >= 0 && !a_in_doubt()) s.a = aflg;
  if (bflg >= 0 && !b_in_doubt()) s.b = bflg;
  if (pxsh >= 0) {
    s.p = true;
    s.pb = static_cast<i16>(2 * pxsh + bytes_pushed());
    if (xlife == 0 && !no_x && !x_only_said) {
      s.x = true;
      s.xk = static_cast<i16>(1 + 2 * pxsh + bytes_pushed() - (lsize - lsave));
    }
  }
  // with A known 0 the flags may come from a load of B: its bit 7 is N
  bool a0 = aflg == 0 && !a_in_doubt();
  s.nz = zflg == F_NZ_D && !a0 && !flags_in_doubt();
  s.z = zflg == F_NZ_D && a0 && !flags_in_doubt();
  return s;
}

const char *const directives[] = {"EQU", "EXTERN", "GLOBAL", "DB", ".DBYTE", "DS", "CSEG", "DSEG",
                                  "ASEG", "ORG", "INCLUDE", "END", "PAGE", nullptr};

// What an instruction changes, by its mnemonic.
struct Writes {
  bool a, b, x, sp, flags;
};

bool among(const std::string &m, const char *const *list) {
  for (; *list; list++)
    if (m == *list) return true;
  return false;
}

// The register whose value an instruction that writes the flags computed.
char flag_register(const std::string &m) {
  static const char *const d[] = {"LDD", "ADDD", "SUBD", "STD", "ASLD", "LSRD", nullptr};
  if (among(m, d)) return 'D';
  static const char *const b[] = {"LDAB", "CLRB", "INCB", "DECB", "ASLB", "ASRB", "LSRB", "ROLB",
                                  "RORB", "COMB", "NEGB", "TSTB", "ADDB", "ADCB", "SUBB", "SBCB",
                                  "ANDB", "ORAB", "EORB", "STAB", "TAB",  nullptr};
  if (among(m, b)) return 'B';
  // a called function's flags: Z tells of D, N may tell of B alone (a char in an int
  // function's value)
  if (m == "JSR") return 'Z';
  return 0;
}

bool is_branch(const std::string &m) {
  static const char *const cond[] = {"BEQ", "BNE", "BMI", "BPL", "BVC", "BVS", "BCC", "BCS",
                                     "BHS", "BLO", "BHI", "BLS", "BGE", "BLT", "BGT", "BLE",
                                     nullptr};
  return among(m, cond);
}

Writes writes_of(const std::string &m) {
  static const char *const calls[] = {"JSR", "BSR", "SWI", "WAI", nullptr};
  if (among(m, calls)) return {true, true, true, true, true};
  static const char *const quiet[] = {"PSHA", "PSHB", "PSHX", "PULA", "PULB", "PULX", "TSX",
                                      "TXS",  "INS",  "DES",  "ABX",  "XGDX", "NOP",  "BRA",
                                      "BRN",  "JMP",  nullptr};
  Writes w{false, false, false, false, !among(m, quiet) && !is_branch(m)};
  static const char *const sp[] = {"PSHA", "PSHB", "PSHX", "PULA", "PULB", "PULX", "INS", "DES",
                                   "TXS", "LDS", nullptr};
  w.sp = among(m, sp);
  static const char *const xw[] = {"LDX", "INX", "DEX", "ABX", "PULX", "TSX", "XGDX", nullptr};
  w.x = among(m, xw);
  static const char *const dw[] = {"LDD", "ADDD", "SUBD", "ASLD", "LSRD", "MUL", "XGDX", nullptr};
  bool d = among(m, dw);
  static const char *const stores[] = {"STAA", "STAB", "STD", "STX", "STS", "TSTA", "TSTB", "CMPA",
                                       "CMPB", "CPX",  "BITA", "BITB", "PSHA", "PSHB", "CBA",  nullptr};
  char last = m.back();
  bool bytewise = !among(m, stores) && m.size() >= 3 && m[0] != 'B' && m != "ABX";
  w.a = d || m == "TBA" || m == "PULA" || m == "ABA" || m == "DAA" || (bytewise && last == 'A');
  w.b = d || m == "TAB" || m == "PULB" || (bytewise && last == 'B');
  return w;
}

}  // namespace

namespace {

unsigned reg_writes_of(const char *m, size_t n) {
  std::string mn(m, n);
  static const char *const calls[] = {"JSR", "BSR", "SWI", "WAI", nullptr};
  if (mn.empty() || among(mn, calls) || among(mn, directives)) return 0;
  Writes w = writes_of(mn);
  unsigned r = 0;
  if (w.a) r |= RW_A;
  if (w.b) r |= RW_B;
  if (mn == "CLRA") r |= RW_AZERO;
  if (mn == "CLRB") r |= RW_BZERO;
  // flags set from D or B stay with a claim about the value; from A, X or memory, not
  if (w.flags) r |= flag_register(mn) ? RW_FV : RW_F;
  return r;
}

}  // namespace

// The writer asks this of every instruction it writes: each mnemonic is worked out once.
unsigned reg_writes(const char *m, size_t n) {
  if (n == 0 || n > 7) return n == 0 ? 0 : reg_writes_of(m, n);
  uint64_t key = n;
  for (size_t i = 0; i < n; i++) key = key << 8 | static_cast<unsigned char>(m[i]);
  struct Slot {
    uint64_t key;
    unsigned value;
  };
  static Slot slots[512];
  size_t i = static_cast<size_t>((key * 0x9E3779B97F4A7C15ULL) >> 55);
  for (size_t probe = 0; probe < 512; probe++, i = (i + 1) & 511) {
    if (slots[i].key == key) return slots[i].value;
    if (slots[i].key == 0) {
      slots[i] = {key, reg_writes_of(m, n)};
      return slots[i].value;
    }
  }
  return reg_writes_of(m, n);
}

namespace {

bool ends_flow(const std::string &m) { return m == "BRA" || m == "JMP" || m == "RTS" || m == "RTI"; }


enum Kind { OTHER, INSN, LABEL };

Kind kind_of_line(const char *l, const char *e, std::string &mn) {
  if (l == e || *l == ';' || *l == ' ' || *l == '\n') return OTHER;
  if (*l == '\t') {
    const char *p = l + 1, *q = p;
    while (q < e && *q != '\t' && *q != ' ' && *q != '\n') q++;
    mn.assign(p, q);
    if (mn.empty() || among(mn, directives)) return OTHER;
    return INSN;
  }
  const char *q = l;
  while (q < e && *q != ':' && *q != '\t') q++;
  return q < e && *q == ':' && PProg ? LABEL : OTHER;
}

void add(std::string &t, const char *item) {
  t += ' ';
  t += item;
}

// The belief line due before the code line of mnemonic mn (empty for a label).
// `w`: what the text about to be written changes, every instruction of it (a claim made
// for after it may have been made before it was written).
std::string belief(const std::string &mn, Writes w) {
  Snap n = now();
  std::string t;
  char item[32];
  if (base_due) add(t, "base");
  if (n.a >= 0 && (!w.a || snap.a == n.a)) snprintf(item, sizeof item, "A=%d", n.a), add(t, item);
  if (n.b >= 0 && (!w.b || snap.b == n.b)) snprintf(item, sizeof item, "B=%d", n.b), add(t, item);
  if (n.x && (!(w.x || w.sp) || (snap.x && snap.xk == n.xk))) {
    snprintf(item, sizeof item, "X=S%+d", n.xk);
    add(t, item);
  }
  if (n.p && (!w.sp || (snap.p && snap.pb == n.pb))) snprintf(item, sizeof item, "P=%d", n.pb), add(t, item);
  // flags said to tell of the value tell of the register its last writer computed
  bool said = (n.nz || n.z) && (!w.flags || ((snap.nz || snap.z) && snapreg == flagreg));
  if (said && flagreg == 'B') {
    add(t, "NZ=B");
    if (n.a == 0) add(t, "Z=D");
  } else if (said && flagreg == 'J') {
    if (n.a == 0) add(t, "Z=D");  // of B or of D, Z tells of both
  } else if (said && n.nz && flagreg != 'Z') {
    add(t, "NZ=D");
  } else if (said) {
    add(t, "Z=D");
  }
  if (is_branch(mn)) add(t, "cc");
  if (t.empty()) return t;
  return ";@" + t + "\n";
}

}  // namespace

void beliefs_start() {
  const char *v = getenv("TOV_CHECK");
  beliefs_on = v && strcmp(v, "1") == 0;
  infunc = due = base_due = no_x = false;
  snap = Snap{};
  flagreg = snapreg = 0;
  last_code = 0;
}

void beliefs_frame() {
  if (!beliefs_on) return;
  infunc = due = base_due = true;
  no_x = false;
  snap = now();
}

void beliefs_no_x() { no_x = true; }

void beliefs_leave() {
  if (!beliefs_on) return;
  if (infunc && due) {
    regs_settle();  // the point before the epilogue's text
    std::string t = belief("", Writes{true, true, true, true, true});
    out_text(t.data(), t.size());
  }
  infunc = due = base_due = no_x = false;
}

// What the instruction lines from `pos` to the end of the collected text change.
Writes text_writes(size_t pos) {
  Writes all{false, false, false, false, false};
  std::string mn;
  while (pos < out_size()) {
    const char *l = out_at(pos);
    const char *e = static_cast<const char *>(memchr(l, '\n', out_size() - pos));
    size_t len = e ? static_cast<size_t>(e - l) + 1 : out_size() - pos;
    if (kind_of_line(l, l + len, mn) == INSN) {
      Writes w = writes_of(mn);
      all = {all.a || w.a, all.b || w.b, all.x || w.x, all.sp || w.sp, all.flags || w.flags};
    }
    pos += len;
  }
  return all;
}

// The text written since `at`: a belief before its first code line when one is due,
// and the "cc" belief before every later conditional branch.
void beliefs_scan(size_t at) {
  if (!infunc) return;
  bool first = true;
  Kind last = OTHER;
  std::string mn, lastmn;
  for (size_t pos = out_line_start(at); pos < out_size();) {
    const char *l = out_at(pos);
    const char *e = static_cast<const char *>(memchr(l, '\n', out_size() - pos));
    if (!e) break;  // the rest of this line comes with the next text
    size_t len = static_cast<size_t>(e - l) + 1;
    Kind k = kind_of_line(l, l + len, mn);
    if (k != OTHER) {
      std::string t;
      // between two labels there is no point of its own: the second one's address is
      // reached by its own jumps too
      if (first && due && !(k == LABEL && last_code == LABEL)) {
        Writes all{true, true, true, true, true};
        if (k == INSN) all = text_writes(pos);
        t = belief(k == INSN ? mn : std::string(), all);
        base_due = false;
      } else if (k == INSN && is_branch(mn)) {
        t = ";@ cc\n";
      }
      if (!t.empty()) {
        out_insert(pos, t.data(), t.size());
        pos += t.size();
      }
      first = false;
      last = k;
      last_code = k;
      lastmn = mn;
      if (k == INSN && writes_of(mn).flags) flagreg = flag_register(mn);
      // the ways into a label may bring flags of D or of B: which, is not known
      if (k == LABEL) flagreg = 'J';
    }
    pos += len;
  }
  if (last == OTHER) return;
  due = last == LABEL || !ends_flow(lastmn);
  snap = now();
  snapreg = flagreg;
}
