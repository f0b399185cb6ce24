// The checking mode: belief items, the belief file, and the checker that verifies each
// belief before the instruction it stands before runs.
#include "check.h"

#include <algorithm>
#include <cstdlib>
#include <cstdio>
#include <utility>

#include "optab.h"
#include "sim.h"

namespace tovsim {

namespace {

// The trailing space is part of the marker: the image hash is written right after it, and
// parse_beliefs takes what follows the prefix as one hex number.
constexpr const char* kMagic = "tovasm beliefs 1 ";
constexpr uint8_t NZVC = CC_N | CC_Z | CC_V | CC_C;
constexpr uint8_t NZV = CC_N | CC_Z | CC_V;

bool blank(char c) { return c == ' ' || c == '\t'; }

// Decimal digits, with a "-" first where sign allows it; magnitude up to limit.
bool decimal(const std::string& s, bool sign, int32_t limit, int32_t& v) {
  // On failure v keeps its old value. Leading zeros are accepted, and "-0" gives 0.
  size_t i = 0;
  bool neg = false;
  if (sign && !s.empty() && s[0] == '-') {
    neg = true;
    i = 1;
  }
  // Rejects an empty string and a lone "-", neither of which has a digit to read.
  if (i >= s.size()) return false;
  int64_t n = 0;
  for (; i < s.size(); i++) {
    if (s[i] < '0' || s[i] > '9') return false;
    n = n * 10 + (s[i] - '0');
    // Testing inside the loop keeps n at no more than ten times limit plus 9, so a digit string of
    // whatever length cannot overflow the 64-bit sum.
    if (n > limit) return false;
  }
  v = static_cast<int32_t>(neg ? -n : n);
  return true;
}

// Fills b from one word. The word itself is kept in b.text, which write_beliefs puts out again and
// which the message for a false belief quotes. The kind is set before the number is checked, so b
// is meaningful only when the result is true.
bool parse_item(const std::string& w, Belief& b, std::string& err) {
  b.text = w;
  auto num = [&](Belief::Kind k, size_t from, bool sign, int32_t limit, const char* range) {
    b.kind = k;
    if (decimal(w.substr(from), sign, limit, b.value)) return true;
    err = "belief item " + w + ": " + range;
    return false;
  };
  // These words must match whole. The forms further down match a prefix and hand the rest to
  // decimal, so trailing characters that are not digits make the item an error.
  static const std::pair<const char*, Belief::Kind> kWords[] = {
      {"base", Belief::Base}, {"cc", Belief::CC}, {"NZ=D", Belief::NZD}, {"NZ=B", Belief::NZB},
      {"Z=D", Belief::ZD}};
  for (const auto& [name, kind] : kWords)
    if (w == name) {
      b.kind = kind;
      return true;
    }
  if (w.rfind("A=", 0) == 0) return num(Belief::A, 2, false, 255, "the value must be 0 to 255");
  if (w.rfind("B=", 0) == 0) return num(Belief::B, 2, false, 255, "the value must be 0 to 255");
  // The sign belongs to the prefix, so the number after it is read unsigned and "X=S--3" is
  // refused. "X=S-3" reads 3 from position 4 and is then negated to -3, meaning X is SP minus 3.
  if (w.rfind("X=S+", 0) == 0 || w.rfind("X=S-", 0) == 0) {
    if (!num(Belief::XS, 4, false, 65535, "the offset must be 0 to 65535")) return false;
    if (w[3] == '-') b.value = -b.value;
    return true;
  }
  if (w.rfind("P=", 0) == 0) return num(Belief::P, 2, true, 65535, "n must be -65535 to 65535");
  if (w.rfind("L=", 0) == 0) return num(Belief::L, 2, true, 65535, "n must be -65535 to 65535");
  err = "unknown belief item " + w;
  return false;
}

// digits is a minimum width, padded with zeros. The buffer has room for "$", the eight digits a
// 32-bit value can need and the terminator.
std::string hex(uint32_t v, int digits) {
  char b[16];
  std::snprintf(b, sizeof b, "$%0*X", digits, v);
  return b;
}

bool parse_hex(const std::string& s, uint32_t limit, uint32_t& v) {
  // At most eight digits after the "$" means n fits easily in 64 bits, so one comparison with
  // limit after the loop is enough. "$1F" gives 1 * 16 + 15 = 31.
  if (s.size() < 2 || s[0] != '$' || s.size() > 9) return false;
  uint64_t n = 0;
  for (size_t i = 1; i < s.size(); i++) {
    char c = s[i];
    int d = c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10
            : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
    if (d < 0) return false;
    n = n * 16 + static_cast<unsigned>(d);
  }
  if (n > limit) return false;
  v = static_cast<uint32_t>(n);
  return true;
}

// The next blank-separated word of s from i.
std::string word(const std::string& s, size_t& i) {
  while (i < s.size() && blank(s[i])) i++;
  size_t b = i;
  while (i < s.size() && !blank(s[i])) i++;
  // i is left just past the word, so repeated calls walk through s. An empty result means that
  // only blanks, or nothing, remained.
  return s.substr(b, i - b);
}

}  // namespace

// Appends to out without clearing it. When a word is bad, the items before it have already been
// added. Text with no words succeeds and adds nothing.
bool parse_belief_items(const std::string& text, std::vector<Belief>& out, std::string& err) {
  size_t i = 0;
  for (std::string w = word(text, i); !w.empty(); w = word(text, i)) {
    Belief b;
    if (!parse_item(w, b, err)) return false;
    out.push_back(std::move(b));
  }
  return true;
}

// 32-bit FNV-1a over the characters of the S-record text, not over the bytes it encodes, so line
// endings count too. The unsigned char keeps bytes from $80 up from being sign-extended before the
// XOR, and the multiplication wraps modulo 2^32.
uint32_t image_hash(const std::string& s19) {
  uint32_t h = 2166136261u;
  for (unsigned char c : s19) h = (h ^ c) * 16777619u;
  return h;
}

std::string write_beliefs(const BeliefFile& f) {
  std::string out = kMagic + hex(f.image, 8) + "\n";
  for (const BeliefPoint& p : f.points) {
    // A point at $1234 reached from anywhere, with the item A=5, becomes "$1234 * A=5", a tab and
    // the source place. A via of zero or more is written as an address in place of the "*".
    out += hex(p.at, 4) + (p.via < 0 ? std::string(" *") : " " + hex(static_cast<uint32_t>(p.via), 4));
    for (const Belief& b : p.items) out += " " + b.text;
    // The place goes last, behind a tab, so it may hold blanks and even tabs: the parser splits at
    // the first tab. A newline in it would end the record early.
    out += "\t" + p.where + "\n";
  }
  return out;
}

// Reads what write_beliefs writes. The image hash and the points are stored in out as they are
// read, so after a failure out holds whatever came before the bad line.
bool parse_beliefs(const std::string& text, BeliefFile& out, std::string& err) {
  size_t pos = 0;
  int n = 0;
  auto fail = [&](const std::string& why) {
    err = "line " + std::to_string(n) + ": " + why;
    return false;
  };
  while (pos < text.size()) {
    size_t e = text.find('\n', pos);
    // A last line without a newline is taken up to the end of the text.
    std::string line = text.substr(pos, e == std::string::npos ? std::string::npos : e - pos);
    pos = e == std::string::npos ? text.size() : e + 1;
    n++;
    if (n == 1) {
      uint32_t h = 0;
      if (line.rfind(kMagic, 0) != 0 || !parse_hex(line.substr(std::string(kMagic).size()),
                                                   0xFFFFFFFFu, h))
        return fail("not a belief file");
      out.image = h;
      continue;
    }
    // Empty lines are skipped but still counted, so the line number in a message matches the file.
    if (line.empty()) continue;
    size_t tab = line.find('\t');
    if (tab == std::string::npos) return fail("no tab before the source place");
    BeliefPoint p;
    p.where = line.substr(tab + 1);
    std::string head = line.substr(0, tab);
    size_t i = 0;
    uint32_t v = 0;
    // A missing word comes back empty, which parse_hex refuses, so a line with nothing before its
    // tab fails here.
    if (!parse_hex(word(head, i), 0xFFFF, v)) return fail("bad address");
    p.at = static_cast<uint16_t>(v);
    std::string via = word(head, i);
    if (via == "*") {
      p.via = -1;
    } else if (parse_hex(via, 0xFFFF, v)) {
      p.via = static_cast<int32_t>(v);
    } else {
      return fail("bad address of the instruction before");
    }
    std::string why;
    // The item error goes to its own string because fail builds err from it, with the line number
    // in front.
    if (!parse_belief_items(head.substr(i), p.items, why)) return fail(why);
    out.points.push_back(std::move(p));
  }
  if (n == 0) {
    n = 1;
    return fail("not a belief file");
  }
  return true;
}

// Tells which of N, Z, V and C an instruction sets, whatever value it gives them. Opcodes not
// listed return 0, and after() then leaves the recorded writers alone, so an instruction that
// writes one of these flags has to be listed or its flags are credited to an earlier one.
uint8_t flags_written(uint8_t opcode) {
  switch (oprow(opcode).op) {
    case Op::ADDA: case Op::ADDB: case Op::ADCA: case Op::ADCB: case Op::SUBA: case Op::SUBB:
    case Op::SBCA: case Op::SBCB: case Op::CMPA: case Op::CMPB: case Op::ABA: case Op::SBA:
    case Op::CBA: case Op::ADDD: case Op::SUBD: case Op::CPX:
    case Op::CLR: case Op::COM: case Op::NEG: case Op::ROL: case Op::ROR: case Op::ASL:
    case Op::ASR: case Op::LSR: case Op::TST: case Op::CLRA: case Op::CLRB: case Op::COMA:
    case Op::COMB: case Op::NEGA: case Op::NEGB: case Op::ROLA: case Op::ROLB: case Op::RORA:
    case Op::RORB: case Op::ASLA: case Op::ASLB: case Op::ASRA: case Op::ASRB: case Op::LSRA:
    case Op::LSRB: case Op::ASLD: case Op::LSRD: case Op::TSTA: case Op::TSTB: case Op::DAA:
    case Op::TAP: case Op::RTI:
      return NZVC;
    // These leave C as it was, so C may come from an older instruction than N, Z and V. The CC
    // belief depends on that difference.
    case Op::ANDA: case Op::ANDB: case Op::BITA: case Op::BITB: case Op::EORA: case Op::EORB:
    case Op::ORAA: case Op::ORAB: case Op::LDAA: case Op::LDAB: case Op::STAA: case Op::STAB:
    case Op::LDD: case Op::LDX: case Op::LDS: case Op::STD: case Op::STX: case Op::STS:
    case Op::AIM: case Op::OIM: case Op::EIM: case Op::TIM: case Op::TAB: case Op::TBA:
    case Op::DEC: case Op::INC: case Op::DECA: case Op::DECB: case Op::INCA: case Op::INCB:
      return NZV;
    case Op::INX: case Op::DEX: return CC_Z;
    case Op::MUL: case Op::CLC: case Op::SEC: return CC_C;
    case Op::CLV: case Op::SEV: return CC_V;
    default: return 0;
  }
}

// Lists conditional branches only; instructions that take carry as an operand, such as ADCA,
// return 0. after() uses a nonzero result to decide that an opcode is a branch it can pass to
// branch_taken, so adding other instructions here would affect that test.
uint8_t flags_read(uint8_t opcode) {
  switch (oprow(opcode).op) {
    case Op::BEQ: case Op::BNE: return CC_Z;
    case Op::BMI: case Op::BPL: return CC_N;
    case Op::BVC: case Op::BVS: return CC_V;
    case Op::BCC: case Op::BCS: return CC_C;
    case Op::BHI: case Op::BLS: return CC_C | CC_Z;
    case Op::BGE: case Op::BLT: return CC_N | CC_V;
    case Op::BGT: case Op::BLE: return CC_N | CC_V | CC_Z;
    default: return 0;
  }
}

namespace {

// The position in this table is also the index into writers_. holds() uses writers_[1] for Z
// directly, so the order must not change.
constexpr uint8_t kFlagBits[4] = {CC_N, CC_Z, CC_V, CC_C};
constexpr char kFlagNames[4] = {'N', 'Z', 'V', 'C'};

}  // namespace

// first_ has an entry for each 16-bit address, with -1 where no point stands. The stable sort
// groups points by address and keeps their file order within a group, which is the order they are
// checked in.
Checker::Checker(const BeliefFile& f) : points_(f.points), first_(65536, -1) {
  std::stable_sort(points_.begin(), points_.end(),
                   [](const BeliefPoint& a, const BeliefPoint& b) { return a.at < b.at; });
  // Going backwards lets the lowest index win. With points sorted at $10, $10 and $20, first_[$10]
  // is set to 1 and then to 0, and first_[$20] is 2.
  for (size_t i = points_.size(); i-- > 0;) first_[points_[i].at] = static_cast<int32_t>(i);
}

// Tests one item against the machine state before the instruction at that address runs. It fills
// why only when the result is false; before() puts that after "but" in its message.
bool Checker::holds(const Cpu& c, uint16_t at, const Belief& b, std::string& why) {
  char buf[160];
  const bool active = !bases_.empty();
  const uint16_t base = active ? bases_.back() : 0;
  switch (b.kind) {
    // before() handles base items itself and does not pass them here.
    case Belief::Base: return true;
    case Belief::A:
    case Belief::B: {
      uint8_t r = b.kind == Belief::A ? c.a : c.b;
      if (r == b.value) return true;
      std::snprintf(buf, sizeof buf, "%c=%u ($%02X)", b.kind == Belief::A ? 'A' : 'B', r, r);
      why = buf;
      return false;
    }
    case Belief::XS:
      // The sum is cut to 16 bits so that it wraps as the registers do: with SP=$0002 and an
      // offset of -3, X must be $FFFF.
      if (c.x == static_cast<uint16_t>(c.sp + b.value)) return true;
      std::snprintf(buf, sizeof buf, "X=$%04X and SP=$%04X", c.x, c.sp);
      why = buf;
      return false;
    case Belief::NZD:
    case Belief::NZB: {
      const bool d = b.kind == Belief::NZD;
      // N is compared with the top bit of the value: bit 15 of D or bit 7 of B. For D=$0080 the D
      // form wants N=0, while the B form sees B=$80 and wants N=1.
      const bool n = d ? (c.d() & 0x8000) != 0 : (c.b & 0x80) != 0;
      const bool z = d ? c.d() == 0 : c.b == 0;
      if (n == ((c.cc & CC_N) != 0) && z == ((c.cc & CC_Z) != 0)) return true;
      if (d) std::snprintf(buf, sizeof buf, "N=%d Z=%d and D=$%04X", (c.cc & CC_N) != 0, (c.cc & CC_Z) != 0, c.d());
      else std::snprintf(buf, sizeof buf, "N=%d Z=%d and B=$%02X", (c.cc & CC_N) != 0, (c.cc & CC_Z) != 0, c.b);
      why = buf;
      return false;
    }
    case Belief::ZD:
      // Only Z is compared, so N may disagree with D here.
      if ((c.d() == 0) == ((c.cc & CC_Z) != 0)) return true;
      std::snprintf(buf, sizeof buf, "Z=%d and D=$%04X", (c.cc & CC_Z) != 0, c.d());
      why = buf;
      return false;
    case Belief::P:
      if (!active) {
        why = "no activation has begun";
        return false;
      }
      // P counts how far SP lies below the base of the current activation. With the base at $01FF,
      // P=4 holds when SP is $01FB; were SP $01F9, the message would show P=6.
      if (c.sp == static_cast<uint16_t>(base - b.value)) return true;
      std::snprintf(buf, sizeof buf, "SP=$%04X and the base is $%04X (P=%d)", c.sp, base,
                    static_cast<int16_t>(base - c.sp));
      why = buf;
      return false;
    case Belief::L: {
      const OpInfo& op = opinfo(c.mem[at]);
      if (op.mode != Mode::Indexed && op.mode != Mode::BitIndexed) {
        why = disassemble(c, at) + " does not use indexed addressing";
        return false;
      }
      if (!active) {
        why = "no activation has begun";
        return false;
      }
      // The offset byte follows the opcode directly in indexed mode and is one byte further on in
      // bit-indexed mode.
      uint8_t off = c.mem[static_cast<uint16_t>(at + (op.mode == Mode::Indexed ? 1 : 2))];
      uint16_t ea = static_cast<uint16_t>(c.x + off);
      // The offset is unsigned and L is signed, relative to the base. With X=$01F8, offset 5 and
      // base $0200, the operand is at $01FD, so L=-3 holds.
      if (ea == static_cast<uint16_t>(base + b.value)) return true;
      std::snprintf(buf, sizeof buf, "the operand is at $%04X and the base is $%04X (L=%d)", ea,
                    base, static_cast<int16_t>(ea - base));
      why = buf;
      return false;
    }
    case Belief::CC: {
      // a branch to the next instruction is gone once zarvo has run: nothing to check
      const uint8_t reads = flags_read(c.mem[at]);
      if (!reads) return true;
      // every flag read comes from the instruction that wrote Z last: the one that
      // computed the value tested
      // (a store sets N, Z and V from the value it stores and leaves C: C comes from the
      // instruction that computed the value, as after "SBCA #0" and "STD __SET__")
      bool same = writers_[1].seq != 0;
      for (int f = 0; f < 4; f++) {
        if (!(reads & kFlagBits[f])) continue;
        // If SUBD is write 7 and STD write 8, Z was last written by 8 while C and value_seq_ stay
        // at 7, so BHI passes. An LDD in place of the STD would move value_seq_ to 8 and leave C
        // at 7, and the belief would be false.
        uint64_t want = kFlagBits[f] == CC_C ? value_seq_ : writers_[1].seq;
        if (writers_[f].seq != want) same = false;
      }
      if (same) return true;
      auto written = [&](int f) {
        const Writer& w = writers_[f];
        return std::string(1, kFlagNames[f]) +
               (w.seq ? " written at " + hex(w.at, 4) : std::string(" never written"));
      };
      why = std::string(opinfo(c.mem[at]).mnemonic) + " reads";
      const char* sep = " ";
      for (int f = 0; f < 4; f++) {
        if (!(reads & kFlagBits[f])) continue;
        why += sep + written(f);
        sep = ", ";
      }
      // the flags read must come from the instruction that wrote Z last
      if (!(reads & CC_Z)) why += "; the value tested is that of " + written(1);
      return false;
    }
  }
  return true;
}

// Run this before the instruction executes and after() once it has: last_, which selects the
// points with a via, and the flag writers come from earlier after() calls.
bool Checker::before(const Cpu& c, uint16_t at) {
  int32_t i = first_[at];
  if (i < 0) return true;
  // Every base of the points that apply first, then the other items in their order.
  auto applies = [&](const BeliefPoint& p) { return p.at == at && (p.via < 0 || p.via == last_); };
  // Bases need a pass of their own because P and L items measure from bases_.back(), and the base
  // may stand in a later point for the same address.
  for (size_t k = static_cast<size_t>(i); k < points_.size() && points_[k].at == at; k++) {
    if (!applies(points_[k])) continue;
    for (const Belief& b : points_[k].items) {
      if (b.kind != Belief::Base) continue;
      while (!bases_.empty() && bases_.back() <= c.sp) bases_.pop_back();
      // The loop above drops bases at or below SP, so the stack strictly descends towards its top.
      // With $01F0 and $01E0 held and SP=$01E8, $01E0 goes and $01E8 is pushed. A base repeated at
      // the same SP replaces the old one.
      bases_.push_back(c.sp);
      checked_++;
    }
  }
  for (size_t k = static_cast<size_t>(i); k < points_.size() && points_[k].at == at; k++) {
    const BeliefPoint& p = points_[k];
    if (!applies(p)) continue;
    for (const Belief& b : p.items) {
      if (b.kind == Belief::Base) continue;
      checked_++;
      std::string why;
      if (holds(c, at, b, why)) continue;
      message_ = "false belief at " + hex(at, 4) + (p.where.empty() ? "" : " (" + p.where + ")") +
                 ": " + b.text + ", but " + why;
      // TOV_CHECK_ALL=1: every false belief once, and the run goes on (for finding them all)
      static const bool all = [] {
        // The static initializer runs once, at the first false belief, so later changes to the
        // environment have no effect.
        const char* v = std::getenv("TOV_CHECK_ALL");
        return v && v[0] == '1';
      }();
      if (!all) return false;
      // The key stops before ", but", leaving out the register values, so a belief that fails in a
      // loop with different values is printed once.
      if (told_.insert(message_.substr(0, message_.find(", but"))).second)
        std::fprintf(stderr, "tovsim: %s\n", message_.c_str());
    }
  }
  return true;
}

// Records what a finished step did, with c as the state after it. At the end it drops bases and
// calls that lie below SP; a base equal to SP stays, since the activation has nothing on the stack
// at that moment but has not been left.
void Checker::after(const Cpu& c, const StepInfo& info) {
  if (info.kind == StepKind::Interrupt) {
    // The first instruction of a handler has no predecessor in the program's flow, so only points
    // without a via apply there.
    last_ = -1;
  } else if (info.kind == StepKind::Instruction) {
    const uint8_t w = flags_written(info.opcode);
    if (w) {
      // The flags one instruction writes share one number, which is how holds() tells that they
      // have the same source.
      seq_++;
      for (int f = 0; f < 4; f++)
        if (w & kFlagBits[f]) writers_[f] = {seq_, info.at};
      const Op o = oprow(info.opcode).op;
      const bool store = o == Op::STAA || o == Op::STAB || o == Op::STD || o == Op::STX || o == Op::STS;
      // Stores are left out because they set Z from a value computed earlier and keep the C of
      // that computation.
      if ((w & CC_Z) && !store) value_seq_ = seq_;
    }
    const Op op = oprow(info.opcode).op;
    last_ = op == Op::RTI ? -1 : info.at;
    if (op == Op::JSR || op == Op::BSR) {
      // The SP saved is the one after the return address was pushed. A three-byte JSR at $1000
      // that leaves SP=$01FD saves $01FD and $1003.
      calls_.push_back({c.sp, info.at, static_cast<uint16_t>(info.at + opinfo(info.opcode).length)});
    } else if (op == Op::RTS && !calls_.empty() && calls_.back().sp == info.sp_before &&
               calls_.back().ret == c.pc) {
      // Both the stack level and the return address match the call, so the instruction after it
      // sees the call as its predecessor, not the RTS. Without a match the RTS itself remains in
      // last_.
      last_ = calls_.back().at;
    }
    // A branch taken came to its target as from elsewhere, even where that is the next
    // instruction; but the branch over zarvo's JMP of a far one ($+5) is the near way on.
    if (flags_read(info.opcode) && branch_taken(oprow(info.opcode).op, c.cc) &&
        c.mem[static_cast<uint16_t>(info.at + 1)] != 3)
      last_ = -1;
  }
  while (!bases_.empty() && bases_.back() < c.sp) bases_.pop_back();
  while (!calls_.empty() && calls_.back().sp < c.sp) calls_.pop_back();
}

}  // namespace tovsim
