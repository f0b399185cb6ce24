// The link: places the sections of every unit, resolves names across units, fills in
// the values, and writes the image, the map and the listing.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <set>

#include "asmint.h"
#include "check.h"

namespace fs = std::filesystem;

namespace tovasm {

bool read_source_file(const std::string &path, std::string &text);

namespace {

// Names every unit may use without EXTERN: the debug hooks of the run-time library.
const std::set<std::string> implicit_externs = {"__dbg0", "__dbg1"};

std::string hex4(uint32_t v) {
  char b[8];
  snprintf(b, sizeof b, "$%04X", v & 0xFFFF);
  return b;
}

std::string canonical(const std::string &path) {
  std::error_code ec;
  if (!fs::exists(path, ec)) return "";
  fs::path c = fs::weakly_canonical(path, ec);
  return ec ? path : c.string();
}

class Linker {
 public:
  Linker(const Options &opt, Program &p) : opt(opt), p(p), rep{&p.diags, &p.errors} {}
  void run(const std::vector<Source> &srcs);

 private:
  const Options &opt;
  Program &p;
  Reporter rep;
  std::vector<std::unique_ptr<Unit>> us;
  std::map<std::string, int> by_path;              // canonical path -> unit
  std::map<std::string, int> global_def;           // exported name -> unit
  std::map<std::string, int32_t> linker_syms;      // section bounds

  void load_libraries();
  void place();
  void collect_globals();
  void check_overlap();
  void apply_fixups();
  void write_map();
  void write_listing();
  void place_beliefs();

  bool eval(int ui, const Expr &e, int32_t &v, std::string &err, int depth);
  bool sym_value(int ui, const std::string &name, int32_t &v, std::string &err, int depth);
  bool may_import(const Unit &u, const std::string &name) const;
};

void Linker::run(const std::vector<Source> &srcs) {
  for (const Source &s : srcs) {
    std::string c = canonical(s.name);
    if (!c.empty() && by_path.count(c)) continue;  // the same file twice
    bool lib = s.name.size() > 4 && (s.name.substr(s.name.size() - 4) == ".LIB" ||
                                     s.name.substr(s.name.size() - 4) == ".lib");
    us.push_back(assemble_unit(s, opt, rep, lib));
    if (!c.empty()) by_path[c] = static_cast<int>(us.size()) - 1;
  }
  load_libraries();
  link_by_need(us);
  place();
  collect_globals();
  check_overlap();
  apply_fixups();
  place_beliefs();
  write_map();
  write_listing();
}

// Every .LIB file that a unit includes becomes one unit of the link, however many include it.
void Linker::load_libraries() {
  for (size_t i = 0; i < us.size(); i++) {
    for (const std::string &lib : us[i]->libraries) {
      if (by_path.count(lib)) continue;
      std::string text;
      if (!read_source_file(lib, text)) {
        rep.error(lib, 0, "cannot read library");
        by_path[lib] = -1;
        continue;
      }
      us.push_back(assemble_unit({lib, text}, opt, rep, true));
      by_path[lib] = static_cast<int>(us.size()) - 1;
    }
  }
}

void Linker::place() {
  uint32_t code = opt.code, data = opt.data;
  for (auto &u : us) {
    u->base[SEG_CODE] = static_cast<uint16_t>(code);
    u->base[SEG_DATA] = static_cast<uint16_t>(data);
    code += static_cast<uint32_t>(u->code.size());
    data += static_cast<uint32_t>(u->data.size());
    if (code > 0x10000) {
      rep.error(u->name, 0, "CSEG placed from " + hex4(opt.code) + " passes $FFFF");
      code = 0x10000;
    }
    if (data > 0x10000) {
      rep.error(u->name, 0, "DSEG placed from " + hex4(opt.data) + " passes $FFFF");
      data = 0x10000;
    }
  }
  linker_syms["__csegbeg"] = opt.code;
  linker_syms["__csegend"] = static_cast<int32_t>(code);
  linker_syms["__dsegbeg"] = opt.data;
  linker_syms["__dsegend"] = static_cast<int32_t>(data);
}

void Linker::collect_globals() {
  for (size_t i = 0; i < us.size(); i++) {
    for (const std::string &n : us[i]->exports) {
      if (!us[i]->syms.count(n)) continue;  // reported by the unit
      auto it = global_def.find(n);
      auto w = us[i]->export_where[n];
      if (it != global_def.end()) {
        rep.error(us[i]->files[w.first], w.second,
                  "GLOBAL symbol " + n + " is also defined in " + us[it->second]->name);
        continue;
      }
      if (linker_syms.count(n)) {
        rep.error(us[i]->files[w.first], w.second, "GLOBAL symbol " + n + " is a linker name");
        continue;
      }
      global_def[n] = static_cast<int>(i);
    }
  }
  for (auto &[n, ui] : global_def) {
    int32_t v = 0;
    std::string err;
    if (sym_value(ui, n, v, err, 0))
      p.globals[n] = static_cast<uint16_t>(v);
  }
}

bool Linker::may_import(const Unit &u, const std::string &name) const {
  if (u.externs.count(name) || implicit_externs.count(name)) return true;
  for (const std::string &lib : u.libraries) {
    auto it = by_path.find(lib);
    if (it != by_path.end() && it->second >= 0 && us[it->second]->exports.count(name)) return true;
  }
  return false;
}

bool Linker::sym_value(int ui, const std::string &name, int32_t &v, std::string &err,
                       int depth) {
  Unit &u = *us[ui];
  auto it = u.syms.find(name);
  if (it != u.syms.end()) {
    Symbol &s = it->second;
    if (s.kind == Symbol::LABEL) {
      v = (s.seg == SEG_ABS ? 0 : u.base[s.seg]) + s.offset;
      return true;
    }
    if (s.resolving) {
      err = "EQU " + name + " refers to itself";
      return false;
    }
    s.resolving = 1;
    bool ok = eval(ui, s.expr, v, err, depth + 1);
    s.resolving = 0;
    return ok;
  }
  if (!may_import(u, name)) {
    err = "undefined symbol " + name;
    return false;
  }
  auto g = global_def.find(name);
  if (g != global_def.end()) return sym_value(g->second, name, v, err, depth + 1);
  auto l = linker_syms.find(name);
  if (l != linker_syms.end()) {
    v = l->second;
    return true;
  }
  err = "undefined external symbol " + name;
  return false;
}

bool Linker::eval(int ui, const Expr &e, int32_t &v, std::string &err, int depth) {
  if (depth > 100) {
    err = "symbols refer to each other too deeply";
    return false;
  }
  int64_t sum = 0;
  for (const Atom &a : e.atoms) {
    int32_t x = a.value;
    if (a.kind == Atom::HERE) {
      x = (a.seg == SEG_ABS ? 0 : us[ui]->base[a.seg]) + a.value;
    } else if (a.kind == Atom::SYM) {
      if (!sym_value(ui, a.name, x, err, depth)) return false;
    }
    sum += a.sign * static_cast<int64_t>(x);
  }
  if (sum > INT32_MAX || sum < INT32_MIN) {
    err = "value out of range";
    return false;
  }
  v = static_cast<int32_t>(sum);
  return true;
}

// One owner per address: sections of different units and absolute bytes must not meet.
void Linker::check_overlap() {
  std::vector<int> owner(65536, -1);
  auto claim = [&](uint32_t a, int ui) {
    if (owner[a] == -1) {
      owner[a] = ui;
      return;
    }
    if (owner[a] == -2) return;  // told already
    const int other = owner[a];
    rep.error(us[ui]->name, 0,
              "address " + hex4(a) + " is used by " + us[other]->name + " and " + us[ui]->name);
    for (uint32_t b = 0; b < 65536; b++)
      if (owner[b] == other || owner[b] == ui) owner[b] = -2;
  };
  for (size_t i = 0; i < us.size(); i++) {
    const Unit &u = *us[i];
    for (int s : {SEG_CODE, SEG_DATA}) {
      const std::vector<int16_t> &bytes = s == SEG_CODE ? u.code : u.data;
      for (uint32_t k = 0; k < bytes.size() && u.base[s] + k < 65536; k++)
        claim(u.base[s] + k, static_cast<int>(i));
    }
    for (uint32_t a = 0; a < u.abs.size(); a++)
      if (u.abs[a] != -2) claim(a, static_cast<int>(i));
  }
  for (const auto &u : us) {
    for (uint32_t k = 0; k < u->code.size() && u->base[SEG_CODE] + k < 65536; k++)
      if (u->code[k] >= 0) p.image[u->base[SEG_CODE] + k] = u->code[k];
    for (uint32_t k = 0; k < u->data.size() && u->base[SEG_DATA] + k < 65536; k++)
      if (u->data[k] >= 0) p.image[u->base[SEG_DATA] + k] = u->data[k];
    for (uint32_t a = 0; a < u->abs.size(); a++)
      if (u->abs[a] >= 0) p.image[a] = u->abs[a];
  }
}

void Linker::apply_fixups() {
  for (size_t i = 0; i < us.size(); i++) {
    Unit &u = *us[i];
    for (const Fixup &f : u.fixups) {
      const std::string &file = u.files[f.file];
      int32_t v = 0;
      std::string err;
      if (!eval(static_cast<int>(i), f.expr, v, err, 0)) {
        rep.error(file, f.line, err);
        continue;
      }
      uint32_t base = f.seg == SEG_ABS ? 0 : u.base[f.seg];
      uint32_t at = base + f.offset;
      if (at > 0xFFFF || (f.kind == FIX_WORD && at + 1 > 0xFFFF)) continue;  // reported
      switch (f.kind) {
        case FIX_IMM8:
          if (v > 255 || v < -128)
            rep.warning(file, f.line, "value " + std::to_string(v) + " truncated to 8 bits (" +
                                          std::to_string(v & 0xFF) + ")");
          p.image[at] = static_cast<int16_t>(v & 0xFF);
          break;
        case FIX_DIR8:
          if (v < 0 || v > 255) {
            rep.error(file, f.line, "direct address " + hex4(static_cast<uint32_t>(v)) +
                                        " is outside the direct page");
            break;
          }
          p.image[at] = static_cast<int16_t>(v);
          break;
        case FIX_IDX8:
          if (v < 0 || v > 255) {
            rep.error(file, f.line, "index offset " + std::to_string(v) + " is not from 0 to 255");
            break;
          }
          p.image[at] = static_cast<int16_t>(v);
          break;
        case FIX_WORD:
          if (v > 0xFFFF || v < -32768)
            rep.warning(file, f.line, "value " + std::to_string(v) + " truncated to 16 bits");
          p.image[at] = static_cast<int16_t>((v >> 8) & 0xFF);
          p.image[at + 1] = static_cast<int16_t>(v & 0xFF);
          break;
        case FIX_REL8: {
          int32_t d = v - static_cast<int32_t>(base + f.next);
          if (d < -128 || d > 127) {
            rep.error(file, f.line, "branch out of range (" + std::to_string(d) +
                                        " bytes): zarvo lengthens it (drop --no-opt)");
            break;
          }
          p.image[at] = static_cast<int16_t>(d & 0xFF);
          break;
        }
      }
    }
  }
  for (size_t i = 0; i < us.size(); i++) {
    if (!us[i]->has_entry) continue;
    int32_t v = 0;
    std::string err;
    if (eval(static_cast<int>(i), us[i]->entry, v, err, 0)) {
      if (p.entry && *p.entry != static_cast<uint16_t>(v))
        rep.error(us[i]->files[us[i]->entry_file], us[i]->entry_line,
                  "a second END gives another entry address");
      else
        p.entry = static_cast<uint16_t>(v);
    } else {
      rep.error(us[i]->files[us[i]->entry_file], us[i]->entry_line, err);
    }
  }
  if (!p.entry && p.image[0xFFFE] >= 0 && p.image[0xFFFF] >= 0)
    p.entry = static_cast<uint16_t>(p.image[0xFFFE] << 8 | p.image[0xFFFF]);
}

// The belief points at the addresses the link gave their sections.
void Linker::place_beliefs() {
  for (const auto &u : us) {
    auto addr = [&](int seg, uint32_t off) {
      return static_cast<uint16_t>((seg == SEG_ABS ? 0 : u->base[seg]) + off);
    };
    for (const UnitBelief &b : u->beliefs)
      p.beliefs.push_back({addr(b.seg, b.offset), b.via_seg < 0 ? -1 : addr(b.via_seg, b.via_offset),
                           b.items, u->files[b.file], b.line});
  }
}

void Linker::write_map() {
  std::string &m = p.map;
  char b[256];
  m += "tovasm link map\n\nSections\n";
  snprintf(b, sizeof b, "  %-32s %-22s %-22s\n", "unit", "CSEG", "DSEG");
  m += b;
  for (const auto &u : us) {
    auto range = [&](int s, size_t n) {
      char r[40];
      snprintf(r, sizeof r, "$%04X-$%04X %5zu", u->base[s],
               static_cast<unsigned>((u->base[s] + (n ? n - 1 : 0)) & 0xFFFF), n);
      return std::string(n ? r : "-");
    };
    snprintf(b, sizeof b, "  %-32s %-22s %-22s\n", u->name.c_str(),
             range(SEG_CODE, u->code.size()).c_str(), range(SEG_DATA, u->data.size()).c_str());
    m += b;
  }
  m += "\nUnit sizes (code, data, direct page)\n";
  for (const auto &u : us) {
    snprintf(b, sizeof b, "  %6u %6zu %6u  %s\n", code_bytes(*u), u->data.size(), u->direct,
             u->name.c_str());
    m += b;
  }
  m += "\nAbsolute\n";
  for (const auto &u : us) {
    for (uint32_t a = 0; a < u->abs.size();) {
      if (u->abs[a] == -2) {
        a++;
        continue;
      }
      uint32_t e = a;
      while (e < u->abs.size() && u->abs[e] != -2) e++;
      snprintf(b, sizeof b, "  $%04X-$%04X %5u  %s\n", a, e - 1, e - a, u->name.c_str());
      m += b;
      a = e;
    }
  }
  m += "\nGlobal symbols\n";
  std::vector<std::pair<uint16_t, std::string>> by_addr;
  for (auto &[n, v] : p.globals) by_addr.push_back({v, n});
  std::sort(by_addr.begin(), by_addr.end());
  for (auto &[v, n] : by_addr) {
    snprintf(b, sizeof b, "  $%04X  %-24s %s\n", v, n.c_str(), us[global_def[n]]->name.c_str());
    m += b;
  }
  m += "\nFunctions (address, code, data, direct page)\n";
  for (const auto &u : us) {
    for (const Function &f : u->functions) {
      uint32_t a = (f.seg == SEG_ABS ? 0 : u->base[f.seg]) + f.offset;
      snprintf(b, sizeof b, "  $%04X %6u %6u %6u  %-24s %s\n", a & 0xFFFF, f.code, f.data,
               f.direct, f.name.c_str(), u->name.c_str());
      m += b;
    }
  }
  bool libs = false;
  for (const auto &u : us) libs |= u->is_library;
  if (libs) {
    // Each library: the code bytes linked of all it holds, then the routines left out.
    m += "\nLibraries linked by need (code bytes linked, of all)\n";
    for (const auto &u : us) {
      if (!u->is_library) continue;
      uint32_t all = u->unlinked.empty() && u->full_code == 0 ? code_bytes(*u) : u->full_code;
      snprintf(b, sizeof b, "  %6u %6u  %s\n", code_bytes(*u), all, u->name.c_str());
      m += b;
      std::string line = "    left out:";
      for (const std::string &n : u->unlinked) {
        if (line.size() + n.size() > 78) {
          m += line + "\n";
          line = "    left out:";
        }
        line += " " + n;
      }
      if (!u->unlinked.empty()) m += line + "\n";
    }
  }
  m += "\nLinker symbols\n";
  for (auto &[n, v] : linker_syms) {
    snprintf(b, sizeof b, "  $%04X  %s\n", static_cast<unsigned>(v) & 0xFFFF, n.c_str());
    m += b;
  }
  m += p.entry ? "\nEntry " + hex4(*p.entry) + "\n" : "\nEntry none\n";
}

// Address, bytes, cycles of an instruction, line number, text; on an echo line of the C
// source the bytes and cycles of its code; after each function its bytes and the cycles
// of its instructions taken once.
void Linker::write_listing() {
  std::string &l = p.listing;
  char b[96];
  for (const auto &u : us) {
    l += "==== " + u->name + "\n";
    size_t fn = 0;
    const std::vector<Cost> costs = echo_costs(*u);
    for (size_t i = 0; i < u->list.size(); i++) {
      const ListLine &ll = u->list[i];
      std::string head(34, ' ');
      if (costs[i].bytes > 0) {
        snprintf(b, sizeof b, "%9u bytes%15s%3u ", costs[i].bytes, "", costs[i].cycles);
        head = b;
      }
      if (ll.size > 0 && ll.seg >= 0) {
        uint32_t a = (ll.seg == SEG_ABS ? 0 : u->base[ll.seg]) + ll.offset;
        snprintf(b, sizeof b, "%04X ", a & 0xFFFF);
        std::string h = b;
        for (uint32_t k = 0; k < ll.size && k < 8; k++) {
          int16_t v = a + k < 65536 ? p.image[a + k] : -1;
          if (v < 0) snprintf(b, sizeof b, " --");
          else snprintf(b, sizeof b, " %02X", v);
          h += b;
        }
        if (ll.size > 8) h += " ..";
        h += std::string(h.size() < 30 ? 30 - h.size() : 1, ' ');
        if (ll.kind == ListLine::INSN) snprintf(b, sizeof b, "%3u ", line_cycles(*u, ll));
        else snprintf(b, sizeof b, "    ");
        head = h + b;
      }
      snprintf(b, sizeof b, "%5d ", ll.line);
      l += head + b + ll.text + "\n";
      while (fn < u->functions.size() && u->functions[fn].end <= i + 1) {
        const Function &f = u->functions[fn++];
        snprintf(b, sizeof b, "---- %s: %u bytes, %u cycles\n", f.name.c_str(), f.code, f.cycles);
        l += b;
      }
    }
  }
}

}  // namespace

Program build(const std::vector<Source> &units, const Options &opt) {
  Program p;
  Linker l(opt, p);
  l.run(units);
  return p;
}

Program build_files(const std::vector<std::string> &paths, const Options &opt) {
  std::vector<Source> srcs;
  Program bad;
  for (const std::string &path : paths) {
    std::string text;
    if (!read_source_file(path, text)) {
      bad.diags.push_back({path, 0, false, "cannot read file"});
      bad.errors++;
      continue;
    }
    srcs.push_back({path, text});
  }
  if (bad.errors) return bad;
  return build(srcs, opt);
}

std::string Program::s19() const { return to_s19(image, entry.value_or(0)); }

std::string Program::check_file() const {
  tovsim::BeliefFile f;
  f.image = tovsim::image_hash(s19());
  for (const BeliefRecord &b : beliefs) {
    tovsim::BeliefPoint pt;
    pt.at = b.at;
    pt.via = b.via;
    std::string err;
    tovsim::parse_belief_items(b.items, pt.items, err);  // read from the line already
    pt.where = b.file + ":" + std::to_string(b.line);
    f.points.push_back(std::move(pt));
  }
  return tovsim::write_beliefs(f);
}

std::string to_s19(const std::vector<int16_t> &image, uint16_t entry) {
  std::string out;
  char b[8];
  auto record = [&](const char *type, uint32_t addr, const std::vector<uint8_t> &data) {
    unsigned count = static_cast<unsigned>(data.size()) + 3;
    unsigned sum = count + (addr >> 8 & 0xFF) + (addr & 0xFF);
    snprintf(b, sizeof b, "%02X", count);
    out += std::string(type) + b;
    snprintf(b, sizeof b, "%04X", addr & 0xFFFF);
    out += b;
    for (uint8_t d : data) {
      snprintf(b, sizeof b, "%02X", d);
      out += b;
      sum += d;
    }
    snprintf(b, sizeof b, "%02X", ~sum & 0xFF);
    out += std::string(b) + "\n";
  };
  for (uint32_t a = 0; a < image.size();) {
    if (image[a] < 0) {
      a++;
      continue;
    }
    std::vector<uint8_t> data;
    uint32_t start = a;
    while (a < image.size() && image[a] >= 0 && data.size() < 16)
      data.push_back(static_cast<uint8_t>(image[a++]));
    record("S1", start, data);
  }
  record("S9", entry, {});
  return out;
}

}  // namespace tovasm
