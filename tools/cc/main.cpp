// tovcc: compiles C units with tovik, optimizes every unit with zarvo, links them with
// the start-up unit and the run-time library through tovasm, and can run the image
// on tovsim.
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

#include "diag.h"
#include "process.h"
#include "size.h"

namespace fs = std::filesystem;
using tovcc::Redirect;
using tovcc::run_process;

namespace {

constexpr int kToolFailed = 1;
constexpr int kUsage = 2;

constexpr const char *kUsageText =
    "usage: tovcc [tovik options] [-o prog.s19] [--no-opt] [--no-peep] [--run] [--max-cycles N]\n"
    "             [-L dir] [-m prog.map] [-l prog.lst] [--code ADDR] [--data ADDR]\n"
    "             [--irq-every N] [--chip] [--trace] [--profile FILE] [--stack-limit ADDR]\n"
    "             [--size] [--save-temps] [-v] file.c|file.src...\n";

constexpr const char *kHelpText =
    "Compiles each .c unit with tovik, rewrites its output with the peephole pass tovpeep\n"
    "(not with --no-peep or --no-opt), optimizes every unit with zarvo (not with --no-opt),\n"
    "links them with the start-up unit and 630X.LIB into an S19 image with tovasm and,\n"
    "with --run, runs it on tovsim. -I dir, -Idir and -I:dir go to tovik and tovasm; other\n"
    "single-dash options (-D, -O, -X, -Z ...) go to tovik as they are; with -O the image\n"
    "takes the compact library routines (small/630X.LIB). Errors are reported\n"
    "as file:LINE: error: message.\n"
    "Exit status: 0; 1 when a tool failed or reported errors; 2 for a bad command line;\n"
    "with --run, the program's exit value.\n";

struct Config {
  std::vector<std::string> tovik_opts;
  std::vector<std::string> inputs;
  std::string out, map, list, libdir = tovcc::default_libdir(TOVCC_LIBDIR);
  std::vector<std::string> include_dirs;  // -I, absolute: for tovik and tovasm
  std::vector<std::string> asm_opts;  // --code/--data
  std::vector<std::string> sim_opts;  // --max-cycles, --irq-every, --chip, --trace, --profile...
  bool optimize = true, peep = true, run = false, keep = false, verbose = false, size = false;
  bool small_lib() const {
    for (const std::string &o : tovik_opts)
      if (o == "-O") return true;
    return false;
  }
};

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

  std::string tool(const std::string &name);
  int step(const std::vector<std::string> &argv, const std::string &cwd, Redirect r,
           const std::string &what);
  bool compile(const std::string &src, const std::string &dir, std::string &out);
  bool optimize(std::string src, const std::string &dir, const std::string &label,
                std::string &out);
  bool peephole(std::string src, const std::string &dir, const std::string &label,
                std::string &out);
  void show(const std::string &path);
};

Driver::~Driver() {
  if (tmp.empty()) return;
  if (c.keep) {
    std::cerr << "tovcc: intermediate files kept in " << tmp << "\n";
    return;
  }
  std::error_code ec;
  fs::remove_all(tmp, ec);
}

std::string Driver::tool(const std::string &name) {
  std::string t = tovcc::find_tool(name);
  if (t.empty()) std::cerr << "tovcc: cannot find " << name << " next to tovcc or on PATH\n";
  return t;
}

// Prints a tool's captured messages with the temporary names replaced.
void Driver::show(const std::string &path) {
  std::string text = tovcc::map_messages(slurp(path), lines);
  for (const auto &[from, to] : names) replace_all(text, from, to);
  std::cerr << text;
}

int Driver::step(const std::vector<std::string> &argv, const std::string &cwd, Redirect r,
                 const std::string &what) {
  if (c.verbose) {
    std::cerr << "tovcc:";
    for (const std::string &a : argv) std::cerr << " " << a;
    std::cerr << "\n";
  }
  int st = run_process(argv, cwd, r);
  if (st == -1 || st == 127) std::cerr << "tovcc: cannot run " << argv[0] << "\n";
  else if (st != 0 && !what.empty()) std::cerr << "tovcc: " << what << " failed (status " << st << ")\n";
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
  argv.insert(argv.end(), c.tovik_opts.begin(), c.tovik_opts.end());
  argv.push_back("-A:" + dir);
  argv.push_back("-E:" + dir + "/");
  argv.push_back(stem);
  std::string log = dir + "/tovik.log", said = dir + "/tovik.out", msgs = dir + "/messages.txt";
  std::string cwd = p.parent_path().empty() ? "." : p.parent_path().string();
  std::string cer = dir + "/" + stem + ".cer", kept = dir + "/errors.kept";
  // tovik removes its error file when it counted no errors; a second name keeps the file
  // and what it says about include files that could not be opened
  std::ofstream(cer).close();
  std::error_code ec;
  fs::create_hard_link(cer, kept, ec);
  int st = step(argv, cwd, {"", said, log}, "");
  out = dir + "/" + stem + ".src";
  names.push_back({out, stem + ".src (from " + src + ")"});
  const char *env = std::getenv("INCLUDE");
  std::string ipath = !c.include_dirs.empty() ? c.include_dirs.back() : env ? env : "";
  tovcc::CompilerReport r = tovcc::compiler_report(slurp(ec ? cer : kept), src, cwd, ipath);
  std::ofstream(msgs) << r.text;
  if (st != 0 || r.errors || c.verbose) {
    show(log);
    show(said);
    show(msgs);
  }
  if (st != 0 || r.errors) {
    std::cerr << "tovcc: tovik " << src << " failed (status " << st;
    if (r.missing) std::cerr << ", " << r.missing << " include file(s) not found";
    std::cerr << ")\n";
    return false;
  }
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
  int st = step({zarvo}, "", {src, out, log}, "");
  if (st != 0 || c.verbose) show(log);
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
  int st = step(argv, "", {src, out, log}, "");
  if (st != 0 || c.verbose) show(log);
  if (st != 0) {
    std::cerr << "tovcc: tovpeep " << label << " failed (status " << st << ")\n";
    return false;
  }
  return true;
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
      std::cerr << "tovcc: cannot find " << in << "\n";
      return kToolFailed;
    }
    if (ext == ".c") {
      if (!compile(in, dir, unit)) return kToolFailed;
      if (c.optimize && c.peep &&
          !peephole(unit, dir, fs::path(in).stem().string() + ".src", unit))
        return kToolFailed;
    } else if (ext != ".src" && ext != ".asm" && ext != ".s") {
      std::cerr << "tovcc: " << in << ": not a .c or .src file\n";
      return kUsage;
    }
    std::string written = unit;
    if (c.optimize && !optimize(unit, dir, ext == ".c" ? fs::path(in).stem().string() + ".src" : in,
                                unit))
      return kToolFailed;
    units.push_back(unit);
    if (unit != in) lines[unit] = tovcc::unit_lines(in, written, unit, ext == ".c");
    shown[unit] = in;
    // INCLUDE lines of a unit find their files next to the original source.
    std::string srcdir = fs::path(absolute(in)).parent_path().string();
    asm_argv.push_back("-I");
    asm_argv.push_back(srcdir);
  }

  std::string tovasm = tool("tovasm");
  if (tovasm.empty()) return kToolFailed;
  std::string out = c.out;
  if (out.empty())
    out = c.run ? tmp + "/prog.s19" : fs::path(c.inputs[0]).stem().string() + ".s19";
  std::vector<std::string> argv = {tovasm};
  // For code size (-O) the compact set of the library routines, found first.
  if (c.small_lib()) argv.insert(argv.end(), {"-I", c.libdir + "/small"});
  argv.insert(argv.end(), {"-I", c.libdir});
  argv.insert(argv.end(), asm_argv.begin(), asm_argv.end());
  for (const std::string &d : c.include_dirs) argv.insert(argv.end(), {"-I", d});
  argv.insert(argv.end(), c.asm_opts.begin(), c.asm_opts.end());
  // The map always: --size reads it, and tovsim takes its functions and data segment.
  std::string map = c.map.empty() ? tmp + "/prog.map" : c.map;
  argv.insert(argv.end(), {"-m", map});
  if (!c.list.empty()) argv.insert(argv.end(), {"-l", c.list});
  argv.insert(argv.end(), {"-o", out});
  argv.insert(argv.end(), units.begin(), units.end());
  std::string log = tmp + "/tovasm.log";
  int st = step(argv, "", {"", "", log}, "");
  show(log);  // the assembler's own messages, then the summary
  if (st != 0) {
    std::cerr << "tovcc: tovasm";
    for (const std::string &in : c.inputs) std::cerr << " " << in;
    std::cerr << " failed (status " << st << ")\n";
    return kToolFailed;
  }
  if (c.size) std::cout << tovcc::size_report(slurp(map), shown);
  if (!c.run) return 0;

  std::string tovsim = tool("tovsim");
  if (tovsim.empty()) return kToolFailed;
  argv = {tovsim};
  argv.insert(argv.end(), c.sim_opts.begin(), c.sim_opts.end());
  argv.insert(argv.end(), {"--map", map, out});
  std::cout.flush();
  st = step(argv, "", {}, "");
  return st < 0 ? kToolFailed : st;
}

int usage(const std::string &why) {
  std::cerr << "tovcc: " << why << "\n" << kUsageText;
  return kUsage;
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
    } else if (a == "--max-cycles" || a == "--irq-every") {
      if (!value(v)) return usage(a + " needs a number");
      c.sim_opts.insert(c.sim_opts.end(), {a, v});
    } else if (a == "--profile" || a == "--stack-limit") {
      if (!value(v)) return usage(a + (a == "--profile" ? " needs a file name" : " needs an address"));
      c.sim_opts.insert(c.sim_opts.end(), {a, v});
    } else if (a == "--size") {
      c.size = true;
    } else if (a == "--chip" || a == "--trace") {
      c.sim_opts.push_back(a);
    } else if (a == "--code" || a == "--data") {
      if (!value(v)) return usage(a + " needs an address");
      c.asm_opts.insert(c.asm_opts.end(), {a, v});
    } else if (a.size() >= 2 && a[0] == '-' && a[1] == '-') {
      return usage("unknown option " + a);
    } else if (a.size() >= 2 && a[0] == '-' && (a[1] == 'I' || a[1] == 'i')) {
      // -I dir, -Idir and -I:dir alike. tovik runs in the source's directory, so the
      // directory is made absolute; tovasm gets it too.
      std::string dir = a.substr(a.size() > 2 && a[2] == ':' ? 3 : 2);
      if (dir.empty() && !value(dir)) return usage("-I needs a directory");
      c.include_dirs.push_back(absolute(dir));
      c.tovik_opts.push_back("-I:" + c.include_dirs.back());
    } else if (a.size() >= 2 && a[0] == '-') {
      c.tovik_opts.push_back(a);  // passed to tovik as it is
    } else {
      c.inputs.push_back(a);
    }
  }
  if (c.inputs.empty()) return usage("no input files");
  c.libdir = absolute(c.libdir);
  Driver d(c);
  return d.go();
}
