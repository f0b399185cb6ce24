// tovcc: compiles C units with tovik, optimizes every unit with zarvo, links them with
// the start-up unit and the run-time library through tovasm, and can run the image
// on tovsim.
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "beliefs.h"
#include "check.h"
#include "diag.h"
#include "hints.h"
#include "process.h"
#include "size.h"
#include "texts.h"

namespace fs = std::filesystem;
using tovcc::Redirect;
using tovcc::run_process;

namespace {

constexpr int kToolFailed = 1;
constexpr int kUsage = 2;

constexpr const char *kUsageText =
    "usage: tovcc [-I dir] [-Dname[=text]] [-O] [-X] [-Z] [-o prog.s19] [--no-opt]\n"
    "             [--no-peep] [-c|-S] [--run] [--max-cycles N] [-L dir] [-m prog.map]\n"
    "             [-l prog.lst] [--code ADDR] [--data ADDR] [--irq-every N] [--chip]\n"
    "             [--trace] [--profile FILE] [--stack-limit ADDR] [--size] [--save-temps]\n"
    "             [--check] [-w] [-v] file.c|file.src...\n";

constexpr const char *kHelpText =
    "Compiles each .c unit with tovik, rewrites its output with the peephole pass tovpeep\n"
    "(not with --no-peep or --no-opt), optimizes every unit with zarvo (not with --no-opt),\n"
    "links them with the start-up unit and 630X.LIB into an S19 image with tovasm and,\n"
    "with --run, runs it on tovsim. -I dir, -Idir and -I:dir go to tovik and tovasm; -D,\n"
    "-O, -X and -Z go to tovik. -c and -S write each C unit's name.src (after tovpeep and\n"
    "zarvo) and link nothing. Errors are reported as file:LINE: error: message with a hint\n"
    "line; the dialect's silent traps as file:LINE: warning: message (-w: none). The\n"
    "simulator's options need --run. With -O the image takes the compact library\n"
    "routines (small/630X.LIB).\n"
    "Exit status: 0; 1 when a tool failed or reported errors; 2 for a bad command line;\n"
    "with --run, the program's exit value.\n"
    "--check (or TOV_CHECK=1 in the environment): tovik writes what its code generator\n"
    "believes, tovasm records it beside the image (prog.chk) and, with --run, tovsim\n"
    "verifies it; a false belief ends the run with status 122.\n";

struct Config {
  std::vector<std::string> tovik_opts;
  std::vector<std::string> inputs;
  std::string out, map, list, libdir = tovcc::default_libdir(TOVCC_LIBDIR);
  std::vector<std::string> include_dirs;   // -I, absolute: for tovik and tovasm
  std::vector<std::string> include_shown;  // the same as the user wrote them
  std::vector<std::string> asm_opts;  // --code/--data
  std::vector<std::string> sim_opts;  // --max-cycles, --irq-every, --chip, --trace, --profile...
  std::string sim_opt_given;          // the first of them, for the message without --run
  bool optimize = true, peep = true, run = false, keep = false, verbose = false, size = false;
  bool warnings = true, compile_only = false, check = false;
  bool small_lib() const {
    for (const std::string &o : tovik_opts)
      if (o == "-O") return true;
    return false;
  }
};

// The signal that is to end tovcc once the temporary folder is removed; 0 for none.
volatile sig_atomic_t g_signal = 0;

// Remembers the signal and passes an interrupt on to the tool that runs (a Ctrl-C at a
// terminal reaches it already; a kill of tovcc alone does not).
void on_signal(int sig) {
  g_signal = sig;
  if (sig != SIGPIPE && tovcc::running_child > 0) kill(tovcc::running_child, sig);
}

std::string slurp(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void replace_all(std::string &s, const std::string &from, const std::string &to) {
  if (from.empty()) return;
  for (size_t p = s.find(from); p != std::string::npos; p = s.find(from, p + to.size()))
    s.replace(p, from.size(), to);
}

std::string absolute(const std::string &p) {
  std::error_code ec;
  fs::path a = fs::absolute(p, ec);
  return ec ? p : a.lexically_normal().string();
}

// A word as a POSIX shell reads it back.
std::string shell_word(const std::string &w) {
  if (!w.empty() && w.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                        "0123456789_./:=+,@%-") == std::string::npos)
    return w;
  std::string q = "'";
  for (char ch : w) q += ch == '\'' ? std::string("'\\''") : std::string(1, ch);
  return q + "'";
}

// A file moved into place: renamed, or copied where the folders are on two file systems.
bool put_in_place(const std::string &from, const std::string &to) {
  std::error_code ec;
  fs::rename(from, to, ec);
  if (!ec) return true;
  std::string part = to + ".part";
  fs::copy_file(from, part, fs::copy_options::overwrite_existing, ec);
  if (!ec) fs::rename(part, to, ec);
  if (ec) {
    fs::remove(part, ec);
    std::cerr << "tovcc: cannot write " << to << "\n";
    return false;
  }
  return true;
}

// The lines of a tool's messages without its banner and tovik's ";*" notes of its own
// tables (all kept with -v).
std::string without_banner(const std::string &text, bool verbose) {
  if (verbose) return text;
  std::istringstream in(text);
  std::string out;
  for (std::string l; std::getline(in, l);) {
    bool banner = l.find(" Compiler V") != std::string::npos || l.rfind("Zarvo: V", 0) == 0 ||
                  l.rfind("Optimize start <", 0) == 0 || l.rfind("Optimize succsess <", 0) == 0 ||
                  l.rfind(";*", 0) == 0;
    if (!banner) out += l + "\n";
  }
  return out;
}

// tovasm's "file:LINE: error: message" lines, each followed by its hint.
std::string with_hints(const std::string &text) {
  std::istringstream in(text);
  std::string out;
  static const std::string kError = ": error: ";
  for (std::string l; std::getline(in, l);) {
    out += l + "\n";
    size_t e = l.find(kError);
    if (e != std::string::npos && l.rfind("tovasm:", 0) != 0)
      out += tovcc::hint_line(tovcc::hint_for("tovasm", l.substr(e + kError.size())));
  }
  return out;
}

int count_lines(const std::string &text) {
  int n = 0;
  for (char ch : text) n += ch == '\n';
  return text.empty() || text.back() == '\n' ? n : n + 1;
}

class Driver {
 public:
  explicit Driver(const Config &c) : c(c) {}
  int go();
  ~Driver();

 private:
  const Config &c;
  std::string tmp;
  std::vector<std::pair<std::string, std::string>> names;  // temp path -> what to call it
  std::map<std::string, tovcc::LineMap> lines;  // unit given to tovasm -> the user's lines
  std::map<std::string, std::string> shown;  // unit given to tovasm -> its input file
  std::vector<std::vector<tovcc::DirectVar>> direct;  // of each C unit, in link order
  std::vector<std::string> tovik_opts;  // as given, and the one include folder tovik takes

  std::string include_folder();

  std::string tool(const std::string &name);
  int step(const std::vector<std::string> &argv, const std::string &cwd, Redirect r);
  bool compile(const std::string &src, const std::string &dir, std::string &out);
  bool optimize(std::string src, const std::string &dir, const std::string &label,
                std::string &out);
  bool peephole(std::string src, const std::string &dir, const std::string &label,
                std::string &out);
  void show(const std::string &text);
  void warn(const std::vector<tovcc::Warning> &ws);
  std::string named(std::string text, bool map);
  enum class Named { None, Map, Listing };
  bool deliver(const std::string &from, const std::string &to, Named kind);
  void remove_stale(const std::vector<std::string> &paths);
  bool delivered = false;  // the image, map and listing are in place
  int link(const std::vector<std::string> &units, const std::vector<std::string> &asm_argv);
};

Driver::~Driver() {
  if (tmp.empty()) return;
  if (c.keep && !g_signal) {
    std::cerr << "tovcc: intermediate files kept in " << tmp << "\n";
    return;
  }
  std::error_code ec;
  fs::remove_all(tmp, ec);
}

// tovik takes one include folder: with several -I it gets one that holds every file and
// folder of them, the first -I that has a name giving it.
std::string Driver::include_folder() {
  if (c.include_dirs.size() == 1) return c.include_dirs[0];
  std::string merged = tmp + "/include";
  std::error_code ec;
  fs::create_directory(merged, ec);
  for (const std::string &d : c.include_dirs)
    for (const auto &e : fs::directory_iterator(d, ec))
      fs::create_symlink(e.path(), merged + "/" + e.path().filename().string(), ec);
  return merged;
}

std::string Driver::tool(const std::string &name) {
  std::string t = tovcc::find_tool(name);
  if (t.empty()) std::cerr << "tovcc: cannot find " << name << " next to tovcc or on PATH\n";
  return t;
}

// Prints a tool's captured messages with the temporary names replaced.
void Driver::show(const std::string &text) {
  std::string t = text;
  for (const auto &[from, to] : names) replace_all(t, from, to);
  std::cerr << t;
}

void Driver::warn(const std::vector<tovcc::Warning> &ws) {
  if (!c.warnings) return;
  for (const tovcc::Warning &w : ws) std::cerr << tovcc::warning_text(w);
}

// Runs a tool; with -v the command is shown first as a shell runs it again. A signal
// that is to end tovcc makes the step fail.
int Driver::step(const std::vector<std::string> &argv, const std::string &cwd, Redirect r) {
  if (c.verbose) {
    std::string cmd;
    for (const std::string &a : argv) cmd += (cmd.empty() ? "" : " ") + shell_word(a);
    if (!r.in.empty()) cmd += " < " + shell_word(r.in);
    if (!r.in.empty() && !r.out.empty()) cmd += " > " + shell_word(r.out);
    if (!cwd.empty()) cmd = "(cd " + shell_word(cwd) + " && " + cmd + ")";
    std::cerr << "tovcc: " << cmd << "\n";
  }
  if (g_signal) return -1;
  int st = run_process(argv, cwd, r);
  if (g_signal) return -1;
  if (st == -1 || st == 127) std::cerr << "tovcc: cannot run " << argv[0] << "\n";
  return st;
}

// tovik writes name.src into the directory given with -A and its messages into the -E
// directory; it runs in the source's directory so that its #include lines find their files.
bool Driver::compile(const std::string &src, const std::string &dir, std::string &out) {
  std::string tovik = tool("tovik");
  if (tovik.empty()) return false;
  fs::path p(src);
  std::string stem = p.stem().string();
  std::vector<std::string> argv = {tovik};
  argv.insert(argv.end(), tovik_opts.begin(), tovik_opts.end());
  argv.push_back("-A:" + dir);
  argv.push_back("-E:" + dir + "/");
  argv.push_back(stem);
  std::string log = dir + "/tovik.log", said = dir + "/tovik.out";
  std::string cwd = p.parent_path().empty() ? "." : p.parent_path().string();
  std::string cer = dir + "/" + stem + ".cer", kept = dir + "/errors.kept";
  // tovik removes its error file when it counted no errors; a second name keeps the file
  // and what it says about include files that could not be opened
  std::ofstream(cer).close();
  std::error_code ec;
  fs::create_hard_link(cer, kept, ec);
  if (c.verbose) std::cerr << "tovcc: mkdir -p " << shell_word(dir) << "\n";
  int st = step(argv, cwd, {"", said, log});
  if (g_signal) return false;  // stopped: nothing more to say
  out = dir + "/" + stem + ".src";
  names.push_back({out, stem + ".src (from " + src + ")"});
  tovcc::CompilerReport r = tovcc::compiler_report(
      without_banner(slurp(ec ? cer : kept), c.verbose) + without_banner(slurp(said), c.verbose) +
          without_banner(slurp(log), c.verbose),
      src, cwd, c.include_dirs, c.include_shown);
  if (st != 0 && r.errors == 0 && r.ended_inside) {
    // the source ended inside a function or a declaration: the last line is the place
    std::string msg = tovcc::kEndsInside;
    r.text += src + ":" + std::to_string(count_lines(slurp(src))) + ": error: " + msg + "\n" +
              tovcc::hint_line(tovcc::hint_for("tovcc", msg));
    r.errors++;
  }
  // after a good compilation tovik's other lines (its note of undeclared functions) as before
  if (st != 0 || r.errors || c.verbose) show(r.text);
  if (st != 0 || r.errors) {
    std::cerr << "tovcc: tovik " << src << " failed (status " << st;
    if (r.missing) std::cerr << ", " << r.missing << " include file(s) not found";
    std::cerr << ")\n";
    return false;
  }
  std::vector<std::string> dirs = c.include_dirs, as = c.include_shown;
  if (const char *env = std::getenv("INCLUDE"); dirs.empty() && env && *env) dirs = as = {env};
  tovcc::UnitCheck u = tovcc::check_unit(src, cwd, dirs, as);
  warn(u.warnings);
  tovcc::direct_addresses(slurp(out), u.direct);
  direct.push_back(u.direct);
  return true;
}

// zarvo as a filter: the text on standard input, the result on standard output.
bool Driver::optimize(std::string src, const std::string &dir, const std::string &label,
                      std::string &out) {
  std::string zarvo = tool("zarvo");
  if (zarvo.empty()) return false;
  out = dir + "/" + fs::path(src).stem().string() + ".opt.src";
  names.push_back({out, label + " (after zarvo)"});
  std::string log = dir + "/zarvo.log";
  int st = step({zarvo}, "", {src, out, log});
  if (g_signal) return false;
  if (st != 0 || c.verbose) show(without_banner(slurp(log), c.verbose));
  if (st != 0) {
    std::cerr << "tovcc: zarvo " << label << " failed (status " << st << ")\n";
    return false;
  }
  return true;
}

// tovpeep as a filter between tovik and zarvo; -O keeps it to rewrites that cost no bytes.
bool Driver::peephole(std::string src, const std::string &dir, const std::string &label,
                      std::string &out) {
  std::string peep = tool("tovpeep");
  if (peep.empty()) return false;
  out = dir + "/" + fs::path(src).stem().string() + ".peep.src";
  names.push_back({out, label + " (after tovpeep)"});
  std::string log = dir + "/tovpeep.log";
  std::vector<std::string> argv = {peep};
  if (c.small_lib()) argv.push_back("-O");
  int st = step(argv, "", {src, out, log});
  if (st != 0 || c.verbose) show(slurp(log));
  if (st != 0) {
    std::cerr << "tovcc: tovpeep " << label << " failed (status " << st << ")\n";
    return false;
  }
  return true;
}

// Where the CSEG column of a row of the map's table of sections begins: "$XXXX-$XXXX "
// or "- " after a blank; npos when the line has none.
size_t cseg_column(const std::string &l) {
  auto hex4 = [&](size_t k) {
    if (k + 5 > l.size() || l[k] != '$') return false;
    for (size_t j = k + 1; j < k + 5; j++)
      if (!isdigit(static_cast<unsigned char>(l[j])) && (l[j] < 'A' || l[j] > 'F')) return false;
    return true;
  };
  for (size_t p = 3; p < l.size(); p++) {
    if (l[p - 1] != ' ') continue;
    if (l.compare(p, 2, "- ") == 0) return p;
    if (hex4(p) && p + 11 < l.size() && l[p + 5] == '-' && hex4(p + 6) && l[p + 11] == ' ') return p;
  }
  return std::string::npos;
}

// A map or listing with each unit named as the user gave it. The map's table of
// sections is laid out again, its unit column as wide as its longest name.
std::string Driver::named(std::string text, bool map) {
  if (!map) {
    for (const auto &[unit, as] : shown) replace_all(text, "==== " + unit + "\n", "==== " + as + "\n");
    return text;
  }
  constexpr size_t kUnitColumn = 32;  // the unit column as tovasm writes it
  auto as_shown = [&](const std::string &unit) {
    auto it = shown.find(unit);
    return it == shown.end() ? unit : it->second;
  };
  std::istringstream in(text);
  std::string out, header;
  std::vector<std::pair<std::string, std::string>> rows;  // unit, the columns after it
  bool sections = false;
  auto flush = [&] {
    size_t width = kUnitColumn;
    for (const auto &r : rows) width = std::max(width, r.first.size());
    auto pad = [&](const std::string &s) { return s + std::string(width - s.size(), ' '); };
    std::string columns = header.size() > kUnitColumn + 3 ? header.substr(kUnitColumn + 3) : "";
    if (!header.empty()) out += "  " + pad("unit") + " " + columns + "\n";
    for (const auto &r : rows) out += "  " + pad(r.first) + " " + r.second + "\n";
    rows.clear();
    header.clear();
  };
  for (std::string l; std::getline(in, l);) {
    size_t field = std::string::npos;
    if (l == "Sections") {
      sections = true;
    } else if (sections && l.rfind("  unit ", 0) == 0) {
      header = l;
      continue;
    } else if (sections && (field = cseg_column(l)) != std::string::npos) {
      size_t e = field;
      while (e > 2 && l[e - 1] == ' ') e--;
      rows.push_back({as_shown(l.substr(2, e - 2)), l.substr(field)});
      continue;
    } else if (sections) {
      flush();
      sections = false;
    }
    for (const auto &[unit, as] : shown)
      if (l.size() > unit.size() && l.compare(l.size() - unit.size() - 1, std::string::npos, " " + unit) == 0)
        l = l.substr(0, l.size() - unit.size()) + as;
    out += l + "\n";
  }
  if (sections) flush();
  return out;
}

// An output of the build put where the user asked for it; a map or a listing names the
// units as the user gave them.
bool Driver::deliver(const std::string &from, const std::string &to, Named kind) {
  if (c.verbose) std::cerr << "tovcc: mv " << shell_word(from) << " " << shell_word(to) << "\n";
  if (kind != Named::None) {
    std::string text = named(slurp(from), kind == Named::Map);
    std::ofstream(from, std::ios::binary | std::ios::trunc) << text;
  }
  return put_in_place(from, to);
}

// What an earlier build left where this one would have written.
void Driver::remove_stale(const std::vector<std::string> &paths) {
  for (const std::string &p : paths) {
    std::error_code ec;
    if (!p.empty() && fs::is_regular_file(p, ec)) fs::remove(p, ec);
  }
}

int Driver::go() {
  char templ[] = "/tmp/tovcc.XXXXXX";
  const char *tmpdir = std::getenv("TMPDIR");
  std::string base = std::string(tmpdir && *tmpdir ? tmpdir : "/tmp") + "/tovcc.XXXXXX";
  std::vector<char> buf(base.begin(), base.end());
  buf.push_back(0);
  char *made = mkdtemp(buf.data());
  if (!made) made = mkdtemp(templ);
  if (!made) {
    std::cerr << "tovcc: cannot make a temporary directory\n";
    return kToolFailed;
  }
  tmp = made;

  // where this build writes: a failed build leaves none of them from an earlier one
  std::vector<std::string> outputs;
  std::string image = c.out;
  if (c.compile_only) {
    for (const std::string &in : c.inputs)
      outputs.push_back(!c.out.empty() ? c.out : fs::path(in).stem().string() + ".src");
  } else {
    if (image.empty() && !c.run && !c.size) image = fs::path(c.inputs[0]).stem().string() + ".s19";
    outputs = {image, c.map, c.list};
    if (c.check && !image.empty()) outputs.push_back(fs::path(image).replace_extension(".chk").string());
  }

  tovik_opts = c.tovik_opts;
  if (!c.include_dirs.empty()) tovik_opts.push_back("-I:" + include_folder());
  std::vector<std::string> units = {c.libdir + "/crt0.src"};
  std::vector<std::string> asm_argv;
  int n = 0;
  for (const std::string &in : c.inputs) {
    std::string dir = tmp + "/" + std::to_string(++n);
    fs::create_directory(dir);
    std::string ext = fs::path(in).extension().string();
    std::string unit = in;
    std::error_code ec;
    if (!fs::is_regular_file(in, ec)) {
      std::cerr << "tovcc: cannot find " << in;
      if (ext.empty() && fs::is_regular_file(in + ".c", ec)) std::cerr << " (did you mean " << in << ".c?)";
      std::cerr << "\n";
      remove_stale(outputs);
      return kToolFailed;
    }
    if (ext == ".c") {
      if (!compile(in, dir, unit)) {
        remove_stale(outputs);
        return kToolFailed;
      }
      if (c.optimize && c.peep &&
          !peephole(unit, dir, fs::path(in).stem().string() + ".src", unit)) {
        remove_stale(outputs);
        return kToolFailed;
      }
    } else if (ext != ".src" && ext != ".asm" && ext != ".s") {
      std::cerr << "tovcc: " << in << ": not a .c or .src file\n";
      return kUsage;
    } else if (c.compile_only) {
      std::cerr << "tovcc: " << in << ": -c and -S take C units only\n";
      return kUsage;
    }
    std::string written = unit;
    if (c.optimize && !optimize(unit, dir, ext == ".c" ? fs::path(in).stem().string() + ".src" : in,
                                unit)) {
      remove_stale(outputs);
      return kToolFailed;
    }
    if (c.compile_only) {
      if (!put_in_place(unit, outputs[n - 1])) return kToolFailed;
      continue;
    }
    units.push_back(unit);
    if (unit != in) lines[unit] = tovcc::unit_lines(in, written, unit, ext == ".c");
    shown[unit] = in;
    // INCLUDE lines of a unit find their files next to the original source.
    std::string srcdir = fs::path(absolute(in)).parent_path().string();
    asm_argv.push_back("-I");
    asm_argv.push_back(srcdir);
  }
  warn(tovcc::direct_warnings(direct));
  if (c.compile_only) return 0;
  int st = link(units, asm_argv);
  // a program that ran and ended with a value other than 0 keeps what the build wrote
  if (st != 0 && !delivered) remove_stale(outputs);
  return st;
}

int Driver::link(const std::vector<std::string> &units, const std::vector<std::string> &asm_argv) {
  std::string tovasm = tool("tovasm");
  if (tovasm.empty()) return kToolFailed;
  std::string out = tmp + "/prog.s19", map = tmp + "/prog.map", list = tmp + "/prog.lst";
  std::vector<std::string> argv = {tovasm};
  // For code size (-O) the compact set of the library routines, found first.
  if (c.small_lib()) argv.insert(argv.end(), {"-I", c.libdir + "/small"});
  argv.insert(argv.end(), {"-I", c.libdir});
  argv.insert(argv.end(), asm_argv.begin(), asm_argv.end());
  for (const std::string &d : c.include_dirs) argv.insert(argv.end(), {"-I", d});
  argv.insert(argv.end(), c.asm_opts.begin(), c.asm_opts.end());
  // The map always: --size reads it, and tovsim takes its functions and data segment.
  argv.insert(argv.end(), {"-m", map});
  if (!c.list.empty()) argv.insert(argv.end(), {"-l", list});
  argv.insert(argv.end(), {"-o", out});
  std::string chk = fs::path(out).replace_extension(".chk").string();
  if (c.check) argv.insert(argv.end(), {"--beliefs", chk});
  argv.insert(argv.end(), units.begin(), units.end());
  std::string log = tmp + "/tovasm.log";
  int st = step(argv, "", {"", "", log});
  if (g_signal) return kToolFailed;
  // the assembler's own messages, then the summary
  show(with_hints(tovcc::map_messages(slurp(log), lines)));
  if (st != 0) {
    std::cerr << "tovcc: tovasm";
    for (const std::string &in : c.inputs) std::cerr << " " << in;
    std::cerr << " failed (status " << st << ")\n";
    return kToolFailed;
  }
  if (c.check) {
    std::string named = tovcc::map_beliefs(slurp(chk), lines);
    std::ofstream(chk, std::ios::binary) << named;
  }
  std::string image = !c.out.empty() ? c.out
                      : c.run || c.size ? ""
                                        : fs::path(c.inputs[0]).stem().string() + ".s19";
  if (c.size) std::cout << tovcc::size_report(slurp(map), shown);
  if (!c.list.empty() && !deliver(list, c.list, Named::Listing)) return kToolFailed;
  std::string named_map = c.map.empty() ? map : c.map;
  if (!c.map.empty() && !deliver(map, c.map, Named::Map)) return kToolFailed;
  std::string ran = out;
  if (!image.empty()) {
    if (!deliver(out, image, Named::None)) return kToolFailed;
    ran = image;
    // the beliefs go beside the image, where tovsim --check looks for them
    std::string beside = fs::path(image).replace_extension(".chk").string();
    if (c.check && !deliver(chk, beside, Named::None)) return kToolFailed;
    if (c.check) chk = beside;
  }
  delivered = true;
  if (!c.run) return 0;

  std::string tovsim = tool("tovsim");
  if (tovsim.empty()) return kToolFailed;
  argv = {tovsim};
  argv.insert(argv.end(), c.sim_opts.begin(), c.sim_opts.end());
  if (c.check) argv.insert(argv.end(), {"--beliefs", chk});
  argv.insert(argv.end(), {"--map", named_map, ran});
  std::cout.flush();
  st = step(argv, "", {});
  return st < 0 ? kToolFailed : st;
}

int usage(const std::string &why) {
  std::cerr << "tovcc: " << why << "\n" << kUsageText;
  return kUsage;
}

// N of --max-cycles and --irq-every, ADDR of the others: decimal, $hex or 0xhex.
bool number(const std::string &s, unsigned long long limit) {
  std::string d = s;
  int base = 10;
  if (d.size() > 1 && d[0] == '$') d = d.substr(1), base = 16;
  else if (d.size() > 2 && d[0] == '0' && (d[1] == 'x' || d[1] == 'X')) d = d.substr(2), base = 16;
  if (d.empty()) return false;
  unsigned long long v = 0;
  for (char ch : d) {
    int x = isdigit(static_cast<unsigned char>(ch)) ? ch - '0'
            : isxdigit(static_cast<unsigned char>(ch)) ? tolower(ch) - 'a' + 10 : 99;
    if (x >= base || v > (limit - x) / base) return false;
    v = v * base + x;
  }
  return true;
}

}  // namespace

int main(int argc, char **argv) {
  Config c;
  for (int i = 1; i < argc; i++) {
    std::string a = argv[i];
    auto value = [&](std::string &dst) {
      if (i + 1 >= argc) return false;
      dst = argv[++i];
      return true;
    };
    std::string v;
    if (a == "--help") {
      std::cout << kUsageText << kHelpText;
      return 0;
    } else if (a == "--version") {
      std::cout << "tovcc 1.0\n";
      return 0;
    } else if (a == "-o") {
      if (!value(c.out)) return usage("-o needs a file name");
    } else if (a == "-m") {
      if (!value(c.map)) return usage("-m needs a file name");
    } else if (a == "-l") {
      if (!value(c.list)) return usage("-l needs a file name");
    } else if (a == "-L" || a == "--lib") {
      if (!value(c.libdir)) return usage(a + " needs a directory");
    } else if (a == "--no-opt") {
      c.optimize = false;
    } else if (a == "--no-peep") {
      c.peep = false;
    } else if (a == "--run") {
      c.run = true;
    } else if (a == "--save-temps") {
      c.keep = true;
    } else if (a == "-v") {
      c.verbose = true;
    } else if (a == "-w") {
      c.warnings = false;
    } else if (a == "-c" || a == "-S") {
      c.compile_only = true;
    } else if (a == "--max-cycles" || a == "--irq-every") {
      if (!value(v) || !number(v, ~0ULL) || (a == "--irq-every" && number(v, 0)))
        return usage(a + (a == "--irq-every" ? " needs a number above 0" : " needs a number"));
      c.sim_opts.insert(c.sim_opts.end(), {a, v});
      if (c.sim_opt_given.empty()) c.sim_opt_given = a;
    } else if (a == "--profile") {
      if (!value(v)) return usage(a + " needs a file name");
      c.sim_opts.insert(c.sim_opts.end(), {a, v});
      if (c.sim_opt_given.empty()) c.sim_opt_given = a;
    } else if (a == "--stack-limit" || a == "--code" || a == "--data") {
      if (!value(v) || !number(v, 0xFFFF)) return usage(a + " needs an address from 0 to $FFFF");
      auto &opts = a == "--stack-limit" ? c.sim_opts : c.asm_opts;
      opts.insert(opts.end(), {a, v});
      if (a == "--stack-limit" && c.sim_opt_given.empty()) c.sim_opt_given = a;
    } else if (a == "--size") {
      c.size = true;
    } else if (a == "--check") {
      c.check = true;
    } else if (a == "--chip" || a == "--trace") {
      c.sim_opts.push_back(a);
      if (c.sim_opt_given.empty()) c.sim_opt_given = a;
    } else if (a.size() >= 2 && a[0] == '-' && a[1] == '-') {
      return usage("unknown option " + a);
    } else if (a.size() >= 2 && a[0] == '-' && (a[1] == 'I' || a[1] == 'i')) {
      // -I dir, -Idir and -I:dir alike. tovik runs in the source's directory, so the
      // directory is made absolute; tovasm gets it too.
      std::string dir = a.substr(a.size() > 2 && a[2] == ':' ? 3 : 2);
      if (dir.empty() && !value(dir)) return usage("-I needs a directory");
      c.include_shown.push_back(dir);
      c.include_dirs.push_back(absolute(dir));
    } else if ((a.size() >= 2 && a[0] == '-' && a[1] == 'D') || a == "-O" || a == "-X" ||
               a == "-Z") {
      c.tovik_opts.push_back(a);
    } else if (a.size() >= 2 && a[0] == '-') {
      return usage("unknown option " + a);
    } else {
      c.inputs.push_back(a);
    }
  }
  if (c.inputs.empty()) return usage("no input files");
  // The checking mode: tovik reads TOV_CHECK, and it is set for every tool it runs.
  const char *check = std::getenv("TOV_CHECK");
  if (check && std::string(check) == "1") c.check = true;
  if (c.check) setenv("TOV_CHECK", "1", 1);
  if (!c.sim_opt_given.empty() && !c.run) return usage(c.sim_opt_given + " needs --run");
  if (c.compile_only && (c.run || c.size || !c.map.empty() || !c.list.empty()))
    return usage("-c and -S link nothing: no --run, --size, -m or -l");
  if (c.compile_only && !c.out.empty() && c.inputs.size() > 1)
    return usage("-o with -c or -S takes one unit");
  // an output over an input would lose it: written on success, removed on failure
  for (const std::string *o : {&c.out, &c.map, &c.list})
    for (const std::string &in : c.inputs)
      if (!o->empty() && absolute(*o) == absolute(in))
        return usage(*o + " is an input: it would be overwritten");
  c.libdir = absolute(c.libdir);
  struct sigaction sa = {};
  sa.sa_handler = on_signal;
  sigemptyset(&sa.sa_mask);
  for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) {
    struct sigaction was = {};
    // a background job keeps ignoring Ctrl-C and hang-ups, as its shell set it up
    if (sigaction(sig, nullptr, &was) == 0 && was.sa_handler == SIG_IGN && sig != SIGPIPE &&
        sig != SIGTERM)
      continue;
    sigaction(sig, &sa, nullptr);
  }
  int st;
  {
    Driver d(c);
    st = d.go();
  }
  if (g_signal) {
    // the temporary folder is gone: end as the signal would have ended tovcc
    signal(g_signal, SIG_DFL);
    raise(g_signal);
  }
  return st;
}
