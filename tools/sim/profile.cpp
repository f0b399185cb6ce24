// Function symbols from the link map, and the profiler: a shadow call stack kept from
// the calls, returns and interrupts of the run, with cycles per function and per path.
#include "profile.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <sstream>

namespace tovsim {

namespace {

constexpr uint8_t kBsr = 0x8D, kJsrDir = 0x9D, kJsrIdx = 0xAD, kJsrExt = 0xBD;
constexpr uint8_t kRts = 0x39, kRti = 0x3B, kSwi = 0x3F, kTxs = 0x35;
constexpr uint8_t kLdsImm = 0x8E, kLdsDir = 0x9E, kLdsIdx = 0xAE, kLdsExt = 0xBE;

bool hex_word(const std::string& s, uint16_t& v) {
  if (s.size() < 2 || s.size() > 5 || s[0] != '$') return false;
  unsigned x = 0;
  for (size_t i = 1; i < s.size(); i++) {
    char c = s[i];
    int d = c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10
            : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
    if (d < 0) return false;
    x = x * 16 + d;
  }
  if (x > 0xFFFF) return false;
  v = static_cast<uint16_t>(x);
  return true;
}

std::string hex4(uint16_t v) {
  char b[8];
  std::snprintf(b, sizeof b, "$%04X", v);
  return b;
}

uint64_t key(uint64_t a, uint64_t b) { return a << 32 | b; }

}  // namespace

const FunctionSym* SymbolMap::find(uint16_t addr) const {
  auto it = std::upper_bound(functions.begin(), functions.end(), addr,
                             [](uint16_t a, const FunctionSym& f) { return a < f.addr; });
  if (it == functions.begin()) return nullptr;
  --it;
  return static_cast<uint32_t>(addr - it->addr) < it->size ? &*it : nullptr;
}

std::string SymbolMap::name_at(uint16_t addr) const {
  const FunctionSym* f = find(addr);
  return f ? shown_name(f->name) : hex4(addr);
}

std::string shown_name(const std::string& label) {
  if (label.size() > 1 && label[0] == '_' && label[1] != '_') return label.substr(1);
  return label;
}

bool parse_map(const std::string& text, SymbolMap& out, std::string& err) {
  std::istringstream in(text);
  std::string line, part;
  int n = 0;
  while (std::getline(in, line)) {
    n++;
    if (line.empty()) {
      part.clear();
      continue;
    }
    if (line[0] != ' ') {
      part = line;
      continue;
    }
    std::istringstream f(line);
    std::string addr, name;
    uint16_t a = 0;
    if (part.rfind("Functions", 0) == 0) {
      unsigned long code = 0, data = 0, direct = 0;
      if (!(f >> addr >> code >> data >> direct >> name) || !hex_word(addr, a)) {
        err = "line " + std::to_string(n) + ": bad function line";
        return false;
      }
      out.functions.push_back({a, static_cast<uint32_t>(std::min(code, 0x10000ul)), name});
    } else if (part.rfind("Linker symbols", 0) == 0) {
      if (!(f >> addr >> name) || !hex_word(addr, a)) {
        err = "line " + std::to_string(n) + ": bad linker symbol line";
        return false;
      }
      if (name == "__dsegbeg") out.dseg_begin = a;
      if (name == "__dsegend") out.dseg_end = a;
    }
  }
  std::stable_sort(out.functions.begin(), out.functions.end(),
                   [](const FunctionSym& x, const FunctionSym& y) { return x.addr < y.addr; });
  return true;
}

// ---- profiler ----------------------------------------------------------

int Profiler::id(const std::string& name) {
  auto [it, added] = ids_.try_emplace(name, static_cast<int>(names_.size()));
  if (added) names_.push_back(name);
  return it->second;
}

int Profiler::func_at(uint16_t addr) { return id(syms_.name_at(addr)); }

int Profiler::child(int node, int func) {
  auto it = children_.find(key(node, func));
  if (it != children_.end()) return it->second;
  if (nodes_[node].depth >= kMaxDepth || nodes_.size() >= kMaxNodes) {
    paths_cut_ |= nodes_.size() >= kMaxNodes;
    return node;
  }
  nodes_.push_back({node, func, nodes_[node].depth + 1});
  int n = static_cast<int>(nodes_.size()) - 1;
  children_[key(node, func)] = n;
  return n;
}

Profiler::Stat& Profiler::stat(int func, int ctx) { return stats_[key(func, ctx)]; }

void Profiler::start(const Cpu& cpu) {
  names_.clear();
  ids_.clear();
  nodes_.assign(1, Node{-1, -1, 0});
  children_.clear();
  stack_.clear();
  stats_.clear();
  std::fill(std::begin(clock_), std::end(clock_), 0);
  cycles_ = 0;
  paths_cut_ = false;
  push(func_at(cpu.pc), cpu.sp, nullptr);
}

// An interrupt starts a path of its own, under the name of its request.
void Profiler::push(int func, uint16_t sp, const char* request) {
  int ctx = stack_.empty() ? 0 : stack_.back().ctx;
  int node = stack_.empty() ? 0 : stack_.back().node;
  if (request) {
    ctx = std::min(ctx + 1, kContexts - 1);
    node = child(0, id(std::string("<") + request + ">"));
  }
  node = child(node, func);
  Stat& s = stat(func, ctx);
  stack_.push_back({func, sp, node, ctx, &s});
  s.calls++;
  if (s.active++ == 0) s.since = clock_[ctx];
}

void Profiler::pop() {
  const Frame f = stack_.back();
  stack_.pop_back();
  Stat& s = *f.stat;
  if (--s.active == 0) s.total += clock_[f.ctx] - s.since;
}

void Profiler::charge(uint64_t n) {
  const Frame& f = stack_.back();
  f.stat->self += n;
  nodes_[f.node].self += n;
  clock_[f.ctx] += n;
  cycles_ += n;
}

void Profiler::stepped(const Cpu& cpu, const StepInfo& info) {
  if (stack_.empty()) start(cpu);
  const uint64_t n = cpu.cycles - info.cycles_before;
  if (info.kind == StepKind::Interrupt) {
    push(func_at(cpu.pc), cpu.sp, info.request);
    charge(n);
    return;
  }
  charge(n);
  if (info.kind != StepKind::Instruction) return;
  switch (info.opcode) {
    case kBsr: case kJsrDir: case kJsrIdx: case kJsrExt:
      push(func_at(cpu.pc), cpu.sp, nullptr);
      return;
    case kSwi:
      push(func_at(cpu.pc), cpu.sp, "SWI");
      return;
    case kRts: case kRti:
      if (stack_.size() > 1) pop();
      break;
    case kTxs: case kLdsImm: case kLdsDir: case kLdsIdx: case kLdsExt:
      break;
    default:
      // A routine may take its return address off and put another one on (the frame
      // routines of the size mode do): its frame lasts until its RTS.
      return;
  }
  // A frame whose return address is no longer on the stack has ended, however it left.
  while (stack_.size() > 1 && stack_.back().entry_sp < cpu.sp) pop();
}

std::vector<Profiler::Row> Profiler::rows() const {
  std::map<std::pair<bool, int>, Row> merged;
  for (const auto& [k, s] : stats_) {
    int func = static_cast<int>(k >> 32), ctx = static_cast<int>(k & 0xFFFFFFFF);
    Row& r = merged[{ctx > 0, func}];
    r.name = names_[func];
    r.interrupt = ctx > 0;
    r.calls += s.calls;
    r.self += s.self;
    r.total += s.total + (s.active ? clock_[ctx] - s.since : 0);
  }
  std::vector<Row> out;
  for (auto& [k, r] : merged) out.push_back(r);
  std::sort(out.begin(), out.end(), [](const Row& a, const Row& b) {
    if (a.interrupt != b.interrupt) return !a.interrupt;
    if (a.self != b.self) return a.self > b.self;
    if (a.total != b.total) return a.total > b.total;
    return a.name < b.name;
  });
  return out;
}

std::string Profiler::table() const {
  std::string t;
  char b[160];
  auto share = [&](uint64_t v) { return cycles_ ? 100.0 * static_cast<double>(v) / cycles_ : 0.0; };
  std::snprintf(b, sizeof b, "tovsim: profile of %llu cycles\n%8s %12s %6s %12s %6s  %s\n",
                static_cast<unsigned long long>(cycles_), "calls", "self", "self%", "total",
                "total%", "function");
  t += b;
  bool apart = false;
  for (const Row& r : rows()) {
    if (r.interrupt && !apart) {
      t += "interrupts, counted apart:\n";
      apart = true;
    }
    std::snprintf(b, sizeof b, "%8llu %12llu %5.1f%% %12llu %5.1f%%  %s\n",
                  static_cast<unsigned long long>(r.calls), static_cast<unsigned long long>(r.self),
                  share(r.self), static_cast<unsigned long long>(r.total), share(r.total),
                  r.name.c_str());
    t += b;
  }
  if (paths_cut_)
    t += "tovsim: profile: more than " + std::to_string(kMaxNodes) +
         " call paths; the later new ones are counted in their callers\n";
  return t;
}

std::string Profiler::folded() const {
  std::vector<std::string> lines;
  std::vector<int> path;
  for (size_t i = 1; i < nodes_.size(); i++) {
    if (nodes_[i].self == 0) continue;
    path.clear();
    for (int n = static_cast<int>(i); n > 0; n = nodes_[n].parent) path.push_back(nodes_[n].func);
    std::string l;
    for (auto it = path.rbegin(); it != path.rend(); ++it) {
      if (!l.empty()) l += ';';
      l += names_[*it];
    }
    lines.push_back(l + " " + std::to_string(nodes_[i].self));
  }
  if (nodes_[0].self) lines.push_back("[paths cut] " + std::to_string(nodes_[0].self));
  std::sort(lines.begin(), lines.end());
  std::string out;
  for (const std::string& l : lines) out += l + "\n";
  return out;
}

}  // namespace tovsim
