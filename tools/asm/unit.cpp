// One unit: reads its lines once, places bytes in its sections and records what the link
// must fill in.
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "asmint.h"
#include "check.h"

namespace fs = std::filesystem;

namespace tovasm {

std::string Diag::text() const {
  return file + ":" + std::to_string(line) + (warning ? ": warning: " : ": error: ") + message;
}

void Reporter::error(const std::string &file, int line, const std::string &msg) {
  diags->push_back({file, line, false, msg});
  (*errors)++;
}

void Reporter::warning(const std::string &file, int line, const std::string &msg) {
  diags->push_back({file, line, true, msg});
}

namespace {

constexpr int MAX_INCLUDE_DEPTH = 16;

bool blank(char c) { return c == ' ' || c == '\t'; }
bool label_start(char c) { return c == '_' || (c >= 'A' && c <= 'z'); }

bool valid_name(const std::string &s) {
  if (s.empty() || !(std::isalpha(static_cast<unsigned char>(s[0])) || s[0] == '_')) return false;
  for (char c : s)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_')) return false;
  return true;
}

bool ends_with_ci(const std::string &s, const std::string &suffix) {
  if (s.size() < suffix.size()) return false;
  for (size_t i = 0; i < suffix.size(); i++)
    if (std::toupper(static_cast<unsigned char>(s[s.size() - suffix.size() + i])) !=
        std::toupper(static_cast<unsigned char>(suffix[i])))
      return false;
  return true;
}

// ''' outside quotes is the character constant of a quote, not a text that goes on.
bool quote_constant(const std::string &s, size_t i) {
  return s.compare(i, 3, "'''") == 0 && (i + 3 >= s.size() || s[i + 3] != '\'');
}

// Splits at commas outside single quotes.
std::vector<std::string> split_items(const std::string &s) {
  std::vector<std::string> out;
  std::string cur;
  bool quoted = false;
  for (size_t i = 0; i < s.size(); i++) {
    char c = s[i];
    if (!quoted && quote_constant(s, i)) {
      cur += s.substr(i, 3);
      i += 2;
      continue;
    }
    if (c == '\'') quoted = !quoted;
    if (c == ',' && !quoted) {
      out.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  out.push_back(cur);
  return out;
}

bool is_indexed(const std::string &op) {
  return op.size() >= 2 && op[op.size() - 2] == ',' && (op.back() == 'X' || op.back() == 'x');
}

bool read_text(const std::string &path, std::string &text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream ss;
  ss << in.rdbuf();
  text = ss.str();
  return true;
}

class Assembler {
 public:
  Assembler(Unit &u, const Options &opt, Reporter &rep) : u(u), opt(opt), rep(rep) {}

  void run(const std::string &text, int file, int depth);
  void finish();

 private:
  Unit &u;
  const Options &opt;
  Reporter &rep;
  int seg = SEG_CODE;
  uint32_t pc[3] = {0, 0, 0};
  bool overflow_told[3] = {false, false, false};
  int file = 0, line = 0;
  bool stop_file = false;

  // The checking mode: belief lines waiting for their instruction, and per section the
  // instruction a belief written now would follow.
  struct Pending {
    std::string items;
    int via_seg;  // -1: on every arrival
    uint32_t via_offset;
  };
  std::vector<Pending> pending;
  struct Last {
    bool valid = false;
    uint32_t via = 0;          // the instruction control comes from: its own offset, or for
                               // zarvo's "Bcc $+5 / JMP far" the Bcc's
    uint32_t end = 0;          // offset after it
    bool skip_branch = false;  // a conditional branch to $+5
  } last[3];
  void belief_line(const std::string &raw);
  void no_fall_through() { last[seg] = Last{}; }
  void drop_beliefs() { pending.clear(); }
  void after_instruction(const OpRow &r, const std::string &operand, uint32_t pc0, uint32_t size);

  void error(const std::string &m) { rep.error(u.files[file], line, m); }
  void warning(const std::string &m) { rep.warning(u.files[file], line, m); }

  void do_line(const std::string &raw, int depth);
  void define_label(const std::string &name, bool equ, const std::string &operand);
  void instruction(const OpRow &r, const std::string &operand);
  void directive(const OpRow &r, const std::string &mnemonic, const std::string &operand,
                 bool has_label, int depth);
  void include(const std::string &operand, int depth);

  bool expr(const std::string &text, Expr &e);
  bool known_now(const Expr &e, int32_t &v, int guard = 0);
  bool direct_choice(const Expr &e);

  void put(int16_t byte);
  void fix(FixKind k, const Expr &e, uint32_t next = 0);
  void reserve(uint32_t n);
  uint32_t here() const { return pc[seg]; }
  bool code_seg() const { return seg != SEG_DATA; }
  long placed_in_code() const { return static_cast<long>(pc[SEG_CODE] + pc[SEG_ABS]); }

 public:
  bool is_direct_name(const std::string &n) const {
    auto it = u.syms.find(n);
    return it != u.syms.end() && it->second.direct;
  }
};

bool direct_cb(const std::string &n, const void *ctx) {
  return static_cast<const Assembler *>(ctx)->is_direct_name(n);
}

bool Assembler::expr(const std::string &text, Expr &e) {
  std::string err;
  if (!parse_expr(text, seg, static_cast<int32_t>(here()), e, err)) {
    error(err);
    return false;
  }
  return true;
}

// The value when everything it names is already known as a number.
bool Assembler::known_now(const Expr &e, int32_t &v, int guard) {
  if (guard > 64) return false;
  int64_t sum = 0;
  for (const Atom &a : e.atoms) {
    int32_t x = 0;
    if (a.kind == Atom::NUM) {
      x = a.value;
    } else if (a.kind == Atom::HERE) {
      if (a.seg != SEG_ABS) return false;
      x = a.value;
    } else {
      auto it = u.syms.find(a.name);
      if (it == u.syms.end()) return false;
      const Symbol &s = it->second;
      if (s.kind == Symbol::EQU) {
        if (!known_now(s.expr, x, guard + 1)) return false;
      } else if (s.seg == SEG_ABS) {
        x = s.offset;
      } else {
        return false;
      }
    }
    sum += a.sign * static_cast<int64_t>(x);
  }
  v = static_cast<int32_t>(sum);
  return true;
}

// Direct addressing exactly where the optimizer counts two bytes: a "!" mark, a plain
// number below 256, or a leading name already recorded in the direct page.
bool Assembler::direct_choice(const Expr &e) {
  if (e.direct_mark) return true;
  if (e.plain_number) return e.atoms.size() == 1 && e.atoms[0].value < 256;
  if (e.starts_with_name) return is_direct_name(e.first_name);
  return false;
}

void Assembler::put(int16_t byte) {
  if (seg == SEG_ABS) {
    if (pc[seg] > 0xFFFF) {
      if (!overflow_told[seg]) error("absolute code passes $FFFF");
      overflow_told[seg] = true;
      return;
    }
    if (u.abs[pc[seg]] != -2) error("address $" + [&] {
      char b[8];
      snprintf(b, sizeof b, "%04X", pc[seg]);
      return std::string(b);
    }() + " is used twice");
    u.abs[pc[seg]] = byte;
    pc[seg]++;
    return;
  }
  std::vector<int16_t> &v = seg == SEG_CODE ? u.code : u.data;
  if (v.size() > 0xFFFF) {
    if (!overflow_told[seg]) error(seg == SEG_CODE ? "CSEG passes 64K" : "DSEG passes 64K");
    overflow_told[seg] = true;
    pc[seg]++;
    return;
  }
  v.push_back(byte);
  pc[seg]++;
}

void Assembler::reserve(uint32_t n) {
  for (uint32_t i = 0; i < n && !overflow_told[seg]; i++) put(-1);
  if (overflow_told[seg]) pc[seg] = std::max<uint32_t>(pc[seg], 0x10000);
}

// The bytes are placed as zero; the link writes the value.
void Assembler::fix(FixKind k, const Expr &e, uint32_t next) {
  u.fixups.push_back({seg, here(), k, e, next, file, line});
  put(0);
  if (k == FIX_WORD) put(0);
}

void Assembler::run(const std::string &text, int f, int depth) {
  int saved_file = file, saved_line = line;
  file = f;
  line = 0;
  stop_file = false;
  size_t pos = 0;
  while (pos < text.size() && !stop_file) {
    size_t e = text.find('\n', pos);
    std::string raw = text.substr(pos, e == std::string::npos ? std::string::npos : e - pos);
    pos = e == std::string::npos ? text.size() : e + 1;
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    line++;
    do_line(raw, depth);
  }
  stop_file = false;
  file = saved_file;
  line = saved_line;
}

void Assembler::do_line(const std::string &raw, int depth) {
  ListLine ll{file, line, seg, here(), 0, raw};
  const int seg0 = seg;
  const uint32_t pc0 = here();
  const long code0 = placed_in_code();
  ZarvoLine zl;
  bool counted = false;  // a line the optimizer sizes

  size_t i = 0;
  std::string label;
  if (opt.beliefs && raw.compare(0, 2, ";@") == 0) belief_line(raw);
  if (raw.empty() || raw[0] == ';' || raw[0] == '*' || raw[0] == '"') {
    u.list.push_back(ll);
    return;
  }
  if (label_start(raw[0])) {
    while (i < raw.size() && !blank(raw[i])) i++;
    label = raw.substr(0, i);
    if (!label.empty() && label.back() == ':') label.pop_back();
    if (!valid_name(label)) {
      error("bad label " + label);
      label.clear();
    }
  } else if (!blank(raw[0])) {
    error("a line must begin with a label, a blank, a tab or \";\"");
    u.list.push_back(ll);
    return;
  }
  while (i < raw.size() && blank(raw[i])) i++;
  size_t m0 = i;
  while (i < raw.size() && !blank(raw[i]) && raw[i] != ';') i++;
  std::string mnemonic = raw.substr(m0, i - m0);
  while (i < raw.size() && blank(raw[i])) i++;
  // The operand ends at the first blank, tab or ";" outside quotes.
  size_t o0 = i;
  bool quoted = false;
  while (i < raw.size() && (quoted || (!blank(raw[i]) && raw[i] != ';'))) {
    if (!quoted && quote_constant(raw, i)) i += 2;
    else if (raw[i] == '\'') quoted = !quoted;
    i++;
  }
  std::string operand = raw.substr(o0, i - o0);
  {
    size_t z = o0;
    while (z < raw.size() && !blank(raw[z])) z++;
    zl.operand = raw.substr(o0, z - o0);
    zl.rest = raw.substr(z);
  }
  {
    size_t z = m0;  // the optimizer's mnemonic runs to the first blank or tab
    while (z < raw.size() && !blank(raw[z])) z++;
    zl.mnemonic = raw.substr(m0, z - m0);
  }

  const OpRow *r = mnemonic.empty() ? nullptr : find_op(mnemonic);
  if (!mnemonic.empty() && !r) {
    bool lower = false;
    for (char c : mnemonic) lower |= std::islower(static_cast<unsigned char>(c)) != 0;
    error("unknown mnemonic " + mnemonic + (lower ? " (mnemonics are upper case)" : ""));
  }
  const bool equ = r && r->number == ZN_EQU;
  if (!label.empty()) define_label(label, equ, operand);
  else if (equ) error("EQU needs a label");
  if (!label.empty() && !equ) {
    no_fall_through();  // control may come from anywhere
    // a belief of every arrival at an earlier label does not hold at this one, which
    // its own jumps reach (zarvo removes a jump to the next line between two labels)
    std::erase_if(pending, [](const Pending &p) { return p.via_seg < 0; });
  }
  if (r && !equ) {
    counted = code_seg();
    if (r->cls == MC_DIRECTIVE) directive(*r, mnemonic, operand, !label.empty(), depth);
    else instruction(*r, operand);
  }
  if (opt.beliefs && r && !equ) {
    const int n = r->number;
    if (r->cls != MC_DIRECTIVE && seg == seg0 && here() > pc0) {
      after_instruction(*r, operand, pc0, here() - pc0);
    } else if (n == ZN_DB || n == ZN_DC || n == ZN_DBYTE || n == ZN_DS || n == ZN_ORG ||
               mnemonic == "END" || seg != seg0) {
      drop_beliefs();  // a belief followed by no instruction
      if (seg == seg0) no_fall_through();
    }
  }

  if (seg == seg0 && here() >= pc0) ll.size = here() - pc0;
  if (r && !equ && r->cls != MC_DIRECTIVE) ll.kind = ListLine::INSN;
  if (r && mnemonic == "PAGE") ll.kind = ListLine::PAGE;
  if (r && r->number == ZN_ORG) ll.size = 0;  // a jump of the address places nothing
  if (!equ) ll.label = label;
  else if (int32_t v = 0; !label.empty() && plain_number(operand, v)) ll.equ = v;
  u.list.push_back(ll);

  // Lines of the unit's own file are what the optimizer reads and counts.
  if (file == 0 && counted && !u.is_library && r && r->number != ZN_ORG) {
    long ours = placed_in_code() - code0;
    long theirs = zarvo_count(zl, direct_cb, this);
    if (ours != theirs)
      warning("the optimizer counts " + std::to_string(theirs) + " bytes for this line, it "
              "assembles to " + std::to_string(ours) + "; a branch it shortens across this "
              "line may miss its label");
  }
}

// ";@ item item ...": checked before the next instruction; after an instruction of this
// section with no label between, only when control comes from that instruction.
void Assembler::belief_line(const std::string &raw) {
  if (raw.size() > 2 && raw[2] != ' ' && raw[2] != '\t') {
    error("a belief line begins with \";@\" and a blank");
    return;
  }
  std::vector<tovsim::Belief> items;
  std::string err;
  if (!tovsim::parse_belief_items(raw.substr(2), items, err)) {
    error(err);
    return;
  }
  std::string text;
  for (const tovsim::Belief &b : items) text += (text.empty() ? "" : " ") + b.text;
  if (text.empty()) return;
  const Last &l = last[seg];
  pending.push_back({text, l.valid ? seg : -1, l.via});
}

void Assembler::after_instruction(const OpRow &r, const std::string &operand, uint32_t pc0,
                                  uint32_t size) {
  for (const Pending &p : pending) {
    // Lines of one point and kind go together.
    if (!u.beliefs.empty()) {
      UnitBelief &b = u.beliefs.back();
      if (b.seg == seg && b.offset == pc0 && b.via_seg == p.via_seg &&
          b.via_offset == p.via_offset) {
        b.items += " " + p.items;
        continue;
      }
    }
    u.beliefs.push_back({seg, pc0, p.via_seg, p.via_offset, p.items, file, line});
  }
  pending.clear();
  Last &l = last[seg];
  const bool long_branch = l.valid && l.skip_branch && l.end == pc0 && r.number == ZN_JMP &&
                           size == 3;
  const std::string name = r.name;
  l.via = long_branch ? l.via : pc0;
  l.valid = true;
  l.end = pc0 + size;
  l.skip_branch = r.rel != NO_OP && name != "BRA" && name != "BSR" && name != "BRN" &&
                  operand == "$+5";
}

void Assembler::define_label(const std::string &name, bool equ, const std::string &operand) {
  auto it = u.syms.find(name);
  if (it != u.syms.end()) {
    error("symbol " + name + " is already defined at " + u.files[it->second.file] + ":" +
          std::to_string(it->second.line));
    return;
  }
  Symbol s;
  s.file = file;
  s.line = line;
  if (equ) {
    s.kind = Symbol::EQU;
    if (!expr(operand, s.expr)) return;
    // Only a plain number below 256 counts as direct, as the optimizer reads EQU lines.
    s.direct = file == 0 && s.expr.plain_number && s.expr.atoms[0].value < 256;
  } else {
    s.kind = Symbol::LABEL;
    s.seg = seg;
    s.offset = static_cast<int32_t>(here());
    s.direct = file == 0 && seg == SEG_ABS && here() < 256;
  }
  u.syms.emplace(name, std::move(s));
}

void Assembler::instruction(const OpRow &r, const std::string &operand) {
  if (r.cls == MC_INHERENT) {
    if (!operand.empty()) error(std::string(r.name) + " takes no operand");
    put(static_cast<int16_t>(r.inh));
    return;
  }
  if (operand.empty()) {
    error(std::string(r.name) + " needs an operand");
    return;
  }
  if (r.rel != NO_OP) {
    Expr e;
    if (!expr(operand, e)) return;
    put(static_cast<int16_t>(r.rel));
    fix(FIX_REL8, e, here() + 1);
    return;
  }
  if (r.cls == MC_BITOP) {
    std::vector<std::string> parts = split_items(operand);
    if (operand[0] != '#' || parts.size() < 2) {
      error(std::string(r.name) + " needs #mask,address");
      return;
    }
    std::string addr = operand.substr(parts[0].size() + 1);
    Expr mask, a;
    if (!expr(parts[0].substr(1), mask)) return;
    const bool ix = is_indexed(addr);
    if (ix) addr = addr.substr(0, addr.size() - 2);
    if (addr.empty()) addr = "0";
    if (!expr(addr, a)) return;
    put(static_cast<int16_t>(ix ? r.idx : r.dir));
    fix(FIX_IMM8, mask);
    fix(ix ? FIX_IDX8 : FIX_DIR8, a);
    return;
  }
  if (operand[0] == '#') {
    if (r.imm == NO_OP) {
      error(std::string(r.name) + " has no immediate mode");
      return;
    }
    Expr e;
    if (!expr(operand.substr(1), e)) return;
    put(static_cast<int16_t>(r.imm));
    fix(r.cls == MC_MEM16 ? FIX_WORD : FIX_IMM8, e);
    return;
  }
  if (is_indexed(operand)) {
    std::string off = operand.substr(0, operand.size() - 2);
    Expr e;
    if (!expr(off.empty() ? "0" : off, e)) return;
    put(static_cast<int16_t>(r.idx));
    fix(FIX_IDX8, e);
    return;
  }
  Expr e;
  if (!expr(operand, e)) return;
  if (direct_choice(e) && r.dir != NO_OP) {
    put(static_cast<int16_t>(r.dir));
    fix(FIX_DIR8, e);
    return;
  }
  if (e.direct_mark) {
    error(std::string(r.name) + " has no direct mode");
    return;
  }
  put(static_cast<int16_t>(r.ext));
  fix(FIX_WORD, e);
}

void Assembler::directive(const OpRow &r, const std::string &mn, const std::string &operand,
                          bool has_label, int depth) {
  const int num = r.number;
  if (num == ZN_ASEG || num == ZN_CSEG || num == ZN_DSEG) {
    seg = num == ZN_ASEG ? SEG_ABS : num == ZN_CSEG ? SEG_CODE : SEG_DATA;
    if (seg == SEG_ABS && u.abs.empty()) u.abs.assign(65536, -2);
    return;
  }
  if (num == ZN_ORG) {
    if (seg != SEG_ABS) {
      error("ORG is allowed only in ASEG");
      return;
    }
    Expr e;
    int32_t v = 0;
    if (!expr(operand, e)) return;
    if (!known_now(e, v) || v < 0 || v > 0xFFFF) {
      error("ORG needs an address from 0 to $FFFF known at this point");
      return;
    }
    if (file == 0 && static_cast<uint32_t>(v) < pc[SEG_ABS] && !u.is_library)
      warning("ORG goes back; the optimizer keeps counting from the higher address");
    pc[SEG_ABS] = static_cast<uint32_t>(v);
    overflow_told[SEG_ABS] = false;
    return;
  }
  if (num == ZN_DB || num == ZN_DC || num == ZN_DBYTE) {
    if (seg == SEG_DATA && !u.is_library)
      warning(mn + " in DSEG: the start-up code clears the data section");
    if (operand.empty()) {
      error(mn + " needs a value");
      return;
    }
    for (const std::string &item : split_items(operand)) {
      if (num != ZN_DBYTE && item.size() >= 2 && item[0] == '\'' && item.back() == '\'' &&
          item.size() != 3) {
        for (size_t k = 1; k + 1 < item.size(); k++) {
          put(static_cast<int16_t>(static_cast<unsigned char>(item[k])));
          if (item[k] == '\'' && item[k + 1] == '\'') k++;  // '' stands for one quote
        }
        continue;
      }
      Expr e;
      if (!expr(item, e)) return;
      fix(num == ZN_DBYTE ? FIX_WORD : FIX_IMM8, e);
    }
    return;
  }
  if (num == ZN_DS) {
    Expr e;
    int32_t v = 0;
    if (!expr(operand, e)) return;
    if (!known_now(e, v) || v < 0 || v > 0x10000) {
      error("DS needs a size from 0 to 65536 known at this point");
      return;
    }
    reserve(static_cast<uint32_t>(v));
    return;
  }
  if (num == ZN_EXTERN || mn == "GLOBAL") {
    for (const std::string &n : split_items(operand)) {
      if (!valid_name(n)) {
        error("bad name " + n + " in " + mn);
        continue;
      }
      if (num == ZN_EXTERN) {
        u.externs.insert(n);
      } else if (u.exports.insert(n).second) {
        u.export_where[n] = {file, line};
      }
    }
    return;
  }
  if (has_label && (mn == "INCLUDE" || mn == "END")) warning("label on " + mn + " line");
  if (mn == "INCLUDE") {
    include(operand, depth);
  } else if (mn == "END") {
    if (!operand.empty() && file == 0) {
      if (expr(operand, u.entry)) {
        u.has_entry = true;
        u.entry_file = file;
        u.entry_line = line;
      }
    }
    stop_file = true;
  }
  // PAGE: a new listing page; nothing to assemble.
}

void Assembler::include(const std::string &operand, int depth) {
  std::string name = operand;
  if (name.size() >= 2 && (name[0] == '"' || name[0] == '\'') && name.back() == name[0])
    name = name.substr(1, name.size() - 2);
  if (name.empty()) {
    error("INCLUDE needs a file name");
    return;
  }
  std::vector<fs::path> tries;
  fs::path p(name);
  if (p.is_absolute()) {
    tries.push_back(p);
  } else {
    tries.push_back(fs::path(u.files[file]).parent_path() / p);
    for (const std::string &d : opt.include_dirs) tries.push_back(fs::path(d) / p);
  }
  std::error_code ec;
  fs::path found;
  for (const fs::path &t : tries)
    if (fs::is_regular_file(t, ec)) {
      found = t;
      break;
    }
  if (found.empty()) {
    error("cannot find INCLUDE file " + name);
    return;
  }
  if (ends_with_ci(name, ".LIB")) {
    std::string canon = fs::weakly_canonical(found, ec).string();
    if (ec) canon = found.string();
    for (const std::string &l : u.libraries)
      if (l == canon) return;
    u.libraries.push_back(canon);
    return;
  }
  if (depth + 1 >= MAX_INCLUDE_DEPTH) {
    error("INCLUDE nested more than " + std::to_string(MAX_INCLUDE_DEPTH - 1) + " levels");
    return;
  }
  std::string text;
  if (!read_text(found.string(), text)) {
    error("cannot read INCLUDE file " + found.string());
    return;
  }
  u.files.push_back(found.string());
  run(text, static_cast<int>(u.files.size()) - 1, depth + 1);
}

void Assembler::finish() {
  drop_beliefs();
  for (const std::string &n : u.exports) {
    if (u.syms.count(n)) continue;
    auto w = u.export_where[n];
    rep.error(u.files[w.first], w.second, "GLOBAL symbol " + n + " is not defined");
  }
}

}  // namespace

std::unique_ptr<Unit> assemble_unit(const Source &src, const Options &opt, Reporter &rep,
                                    bool is_library) {
  auto u = std::make_unique<Unit>();
  u->name = src.name;
  u->files.push_back(src.name);
  u->is_library = is_library;
  Assembler a(*u, opt, rep);
  a.run(src.text, 0, 0);
  a.finish();
  find_functions(*u);
  return u;
}

bool read_source_file(const std::string &path, std::string &text) { return read_text(path, text); }

}  // namespace tovasm
