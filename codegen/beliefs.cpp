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

#include "driver/tovik.h"

bool beliefs_on;

namespace {

struct Snap {
  i16 a = R_UNKNOWN, b = R_UNKNOWN;
  bool x = false;                          // X is a frame copy: X = SP + xk
  i16 xk = 0;
  bool p = false;                          // SP = base - pb
  i16 pb = 0;
  bool nz = false;                         // N and Z reflect D
};

bool infunc;                               // between the frame base and the epilogue
bool due;                                  // an instruction or label waits for its belief
bool base_due;                             // the next belief records the frame base
bool no_x;                                 // X beliefs off until the function ends
Snap snap;                                 // the state right after the last code line

Snap now() {
  Snap s;
  if (aflg >= 0) s.a = aflg;
  if (bflg >= 0) s.b = bflg;
  if (pxsh >= 0) {
    s.p = true;
    s.pb = static_cast<i16>(2 * pxsh);
    if (xlife == 0 && !no_x) {
      s.x = true;
      s.xk = static_cast<i16>(1 + 2 * pxsh - (lsize - lsave));
    }
  }
  s.nz = zflg == F_NZ_D;
  return s;
}

// What an instruction changes, by its mnemonic.
struct Writes {
  bool a, b, x, sp, flags;
};

bool among(const std::string &m, const char *const *list) {
  for (; *list; list++)
    if (m == *list) return true;
  return false;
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

bool ends_flow(const std::string &m) { return m == "BRA" || m == "JMP" || m == "RTS" || m == "RTI"; }

const char *const directives[] = {"EQU", "EXTERN", "GLOBAL", "DB", ".DBYTE", "DS", "CSEG", "DSEG",
                                  "ASEG", "ORG", "INCLUDE", "END", "PAGE", nullptr};

enum Kind { OTHER, INSN, LABEL };

Kind kind_of_line(const char *l, const char *e, std::string &mn) {
  if (l == e || *l == ';' || *l == ' ' || *l == '\n') return OTHER;
  if (*l == '\t') {
    const char *p = l + 1, *q = p;
    while (q < e && *q != '\t' && *q != ' ') q++;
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
std::string belief(const std::string &mn) {
  Snap n = now();
  Writes w = mn.empty() ? Writes{true, true, true, true, true} : writes_of(mn);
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
  if (n.nz && (!w.flags || snap.nz)) add(t, "NZ=D");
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
    std::string t = belief("");
    out_text(t.data(), t.size());
  }
  infunc = due = base_due = no_x = false;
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
      if (first && due) {
        t = belief(k == INSN ? mn : std::string());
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
      lastmn = mn;
    }
    pos += len;
  }
  if (last == OTHER) return;
  due = last == LABEL || !ends_flow(lastmn);
  snap = now();
}
