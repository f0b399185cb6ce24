// Libraries are linked by need: a library unit's sections are cut into blocks, each
// beginning at a label that no instruction falls through to (in DSEG: at every label),
// and only the blocks that the other units reach, directly or through other blocks,
// stay in the image.
#include <algorithm>
#include <deque>
#include <set>

#include "asmint.h"

namespace tovasm {

namespace {

bool cut_seg(int seg) { return seg == SEG_CODE || seg == SEG_DATA; }

// RTS, RTI, BRA, JMP: nothing after them is reached by falling through.
bool ends_flow(int16_t op) {
  return op == 0x39 || op == 0x3B || op == 0x20 || op == 0x7E || op == 0x6E;
}

struct Block {
  int seg;
  uint32_t begin, end;
  bool keep = false;
  std::vector<size_t> fixups;  // indices into Unit::fixups
};

struct Lib {
  Unit *u;
  std::vector<Block> blocks;
  std::vector<size_t> first[3];  // per section: indices of its blocks, by address

  int block_of(int seg, uint32_t off) const {
    if (!cut_seg(seg)) return -1;
    const std::vector<size_t> &v = first[seg];
    auto it = std::upper_bound(v.begin(), v.end(), off,
                               [&](uint32_t o, size_t b) { return o < blocks[b].begin; });
    if (it == v.begin()) return -1;
    size_t b = *(it - 1);
    return off < blocks[b].end ? static_cast<int>(b) : -1;
  }
};

void cut(Lib &lib) {
  Unit &u = *lib.u;
  bool fell_through[3] = {false, false, false};  // the last bytes placed may run on
  std::vector<uint32_t> starts[3];
  for (const ListLine &l : u.list) {
    if (!cut_seg(l.seg)) continue;
    if (!l.label.empty() && (l.seg == SEG_DATA || !fell_through[l.seg]))
      starts[l.seg].push_back(l.offset);
    if (l.size == 0) continue;
    const std::vector<int16_t> &bytes = l.seg == SEG_CODE ? u.code : u.data;
    fell_through[l.seg] = l.kind != ListLine::INSN ? false
                          : l.offset < bytes.size() && !ends_flow(bytes[l.offset]);
  }
  for (int seg : {SEG_CODE, SEG_DATA}) {
    const uint32_t size = static_cast<uint32_t>((seg == SEG_CODE ? u.code : u.data).size());
    std::vector<uint32_t> &s = starts[seg];
    s.push_back(0);  // bytes before the first label: a block that always stays
    std::sort(s.begin(), s.end());
    s.erase(std::unique(s.begin(), s.end()), s.end());
    for (size_t k = 0; k < s.size() && s[k] < size; k++) {
      uint32_t end = k + 1 < s.size() ? std::min(s[k + 1], size) : size;
      Block b{seg, s[k], end, false, {}};
      lib.first[seg].push_back(lib.blocks.size());
      lib.blocks.push_back(b);
    }
  }
  for (size_t i = 0; i < u.fixups.size(); i++) {
    int b = lib.block_of(u.fixups[i].seg, u.fixups[i].offset);
    if (b >= 0) lib.blocks[b].fixups.push_back(i);
  }
}

class Need {
 public:
  explicit Need(std::vector<Lib> &libs) : libs(libs) {}

  void name(const std::string &n) {
    if (!globals.insert(n).second) return;
    for (size_t li = 0; li < libs.size(); li++)
      if (libs[li].u->exports.count(n) && libs[li].u->syms.count(n)) local(li, n, 0);
  }
  void expr(int li, const Expr &e, int depth) {  // li -1: a unit that is not a library
    for (const Atom &a : e.atoms) {
      if (a.kind != Atom::SYM) continue;
      if (li >= 0 && libs[li].u->syms.count(a.name)) local(li, a.name, depth + 1);
      else name(a.name);
    }
  }
  void run() {
    while (!work.empty()) {
      auto [li, bi] = work.front();
      work.pop_front();
      Unit &u = *libs[li].u;
      for (size_t f : libs[li].blocks[bi].fixups) expr(static_cast<int>(li), u.fixups[f].expr, 0);
    }
  }
  void keep(size_t li, size_t bi) {
    Block &b = libs[li].blocks[bi];
    if (b.keep) return;
    b.keep = true;
    work.push_back({li, bi});
  }

 private:
  std::vector<Lib> &libs;
  std::set<std::string> globals;
  std::deque<std::pair<size_t, size_t>> work;

  void local(size_t li, const std::string &n, int depth) {
    if (depth > 100) return;
    Symbol &s = libs[li].u->syms.at(n);
    if (s.kind == Symbol::EQU) {
      expr(static_cast<int>(li), s.expr, depth);
      return;
    }
    int b = libs[li].block_of(s.seg, static_cast<uint32_t>(s.offset));
    if (b >= 0) keep(li, static_cast<size_t>(b));
  }
};

// The new offset of off in seg once the blocks not kept are gone.
struct Shift {
  const Lib &lib;
  uint32_t operator()(int seg, uint32_t off) const {
    if (!cut_seg(seg)) return off;
    uint32_t gone = 0;
    for (size_t b : lib.first[seg]) {
      const Block &bl = lib.blocks[b];
      if (bl.begin >= off) break;
      if (!bl.keep) gone += std::min(bl.end, off) - bl.begin;
    }
    return off - gone;
  }
};

void shift_expr(const Shift &sh, Expr &e) {
  for (Atom &a : e.atoms)
    if (a.kind == Atom::HERE && cut_seg(a.seg))
      a.value = static_cast<int32_t>(sh(a.seg, static_cast<uint32_t>(a.value)));
}

bool plain_line(const std::string &text) {  // a comment, a blank line or a GLOBAL line
  size_t i = text.find_first_not_of(" \t");
  return i == std::string::npos || text[i] == ';' || text[i] == '*' ||
         text.compare(i, 6, "GLOBAL") == 0;
}

void compact(Lib &lib) {
  Unit &u = *lib.u;
  Shift sh{lib};
  u.full_code = code_bytes(u);
  // symbols
  for (auto it = u.syms.begin(); it != u.syms.end();) {
    Symbol &s = it->second;
    if (s.kind == Symbol::LABEL && cut_seg(s.seg)) {
      int b = lib.block_of(s.seg, static_cast<uint32_t>(s.offset));
      if (b >= 0 && !lib.blocks[b].keep) {
        if (u.exports.erase(it->first)) u.unlinked.push_back(it->first);
        it = u.syms.erase(it);
        continue;
      }
      s.offset = static_cast<int32_t>(sh(s.seg, static_cast<uint32_t>(s.offset)));
    } else if (s.kind == Symbol::EQU) {
      shift_expr(sh, s.expr);
    }
    ++it;
  }
  // fixups
  std::vector<Fixup> fx;
  for (Fixup &f : u.fixups) {
    int b = lib.block_of(f.seg, f.offset);
    if (b >= 0 && !lib.blocks[b].keep) continue;
    if (f.kind == FIX_REL8) f.next = sh(f.seg, f.next);
    f.offset = sh(f.seg, f.offset);
    shift_expr(sh, f.expr);
    fx.push_back(std::move(f));
  }
  u.fixups = std::move(fx);
  // listing lines: comments and GLOBAL lines go with the block that follows them
  std::vector<ListLine> kept;
  std::vector<ListLine> pending;
  for (ListLine &l : u.list) {
    int b = l.size > 0 || !l.label.empty() ? lib.block_of(l.seg, l.offset) : -1;
    if (b < 0 && plain_line(l.text) && l.size == 0) {
      pending.push_back(l);
      continue;
    }
    const bool gone = b >= 0 && !lib.blocks[b].keep;
    if (!gone) {
      for (ListLine &p : pending) kept.push_back(std::move(p));
      kept.push_back(std::move(l));
    }
    pending.clear();
  }
  for (ListLine &p : pending) kept.push_back(std::move(p));
  for (ListLine &l : kept)
    if (l.seg >= 0) l.offset = sh(l.seg, l.offset);
  u.list = std::move(kept);
  // bytes
  for (int seg : {SEG_CODE, SEG_DATA}) {
    std::vector<int16_t> &bytes = seg == SEG_CODE ? u.code : u.data;
    std::vector<int16_t> out;
    for (size_t b : lib.first[seg]) {
      const Block &bl = lib.blocks[b];
      if (bl.keep) out.insert(out.end(), bytes.begin() + bl.begin, bytes.begin() + bl.end);
    }
    bytes = std::move(out);
  }
  std::sort(u.unlinked.begin(), u.unlinked.end());
  find_functions(u);
}

}  // namespace

void link_by_need(std::vector<std::unique_ptr<Unit>> &us) {
  std::vector<Lib> libs;
  for (auto &u : us)
    if (u->is_library) libs.push_back({u.get(), {}, {}});
  if (libs.empty()) return;
  for (Lib &l : libs) cut(l);
  Need need(libs);
  for (auto &u : us) {
    if (u->is_library) continue;
    for (const Fixup &f : u->fixups) need.expr(-1, f.expr, 0);
    for (const auto &[n, s] : u->syms)
      if (s.kind == Symbol::EQU) need.expr(-1, s.expr, 0);
    if (u->has_entry) need.expr(-1, u->entry, 0);
  }
  for (size_t li = 0; li < libs.size(); li++) {
    Unit &u = *libs[li].u;
    for (size_t bi = 0; bi < libs[li].blocks.size(); bi++)
      if (libs[li].blocks[bi].begin == 0 && !u.list.empty()) {
        // bytes before the first label of a section are kept: nothing names them
        bool labelled = false;
        for (const ListLine &l : u.list)
          if (!l.label.empty() && l.seg == libs[li].blocks[bi].seg && l.offset == 0) labelled = true;
        if (!labelled) need.keep(li, bi);
      }
    for (const Fixup &f : u.fixups)  // absolute bytes are always there
      if (f.seg == SEG_ABS) need.expr(static_cast<int>(li), f.expr, 0);
    if (u.has_entry) need.expr(static_cast<int>(li), u.entry, 0);
  }
  need.run();
  for (Lib &l : libs) {
    bool all = std::all_of(l.blocks.begin(), l.blocks.end(), [](const Block &b) { return b.keep; });
    if (!all) compact(l);
  }
}

}  // namespace tovasm
