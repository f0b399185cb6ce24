// tovasm: assembles the units given and links them into one S19 image.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "asm.h"

namespace {

constexpr const char *kUsage =
    "usage: tovasm [-I dir]... [-o prog.s19] [-m prog.map] [-l prog.lst] [--code ADDR] "
    "[--data ADDR]\n              [--check] [--beliefs FILE] file.src...\n";
constexpr const char *kHelp =
    "Assembles the units and links them into one S-record image.\n"
    "  -I dir, -Idir, -I:dir  where INCLUDE files are looked for (then the library folder)\n"
    "  -o prog.s19            the image (default: the first file's name with .s19)\n"
    "  -m prog.map            the link map\n"
    "  -l prog.lst            the listing\n"
    "  --code ADDR            where CSEG starts (default $8000)\n"
    "  --data ADDR            where DSEG starts (default $0100)\n"
    "  --check                the ;@ belief lines to prog.chk beside the image, for tovsim --check\n"
    "  --beliefs FILE         the same to FILE\n"
    "  --help, --version      this text; the version\n"
    "Exit status: 0, 1 after errors, 2 for a bad command line.\n";
constexpr const char *kVersion = "1.0";

// ADDR: decimal, $hex or 0xhex, 0 to $FFFF.
bool parse_addr(const std::string &s, uint16_t &out) {
  std::string d = s;
  int base = 10;
  if (d.size() > 1 && d[0] == '$') {
    d = d.substr(1);
    base = 16;
  } else if (d.size() > 2 && d[0] == '0' && (d[1] == 'x' || d[1] == 'X')) {
    d = d.substr(2);
    base = 16;
  }
  if (d.empty() || d.size() > 6) return false;
  unsigned long v = 0;
  for (char c : d) {
    int x = (c >= '0' && c <= '9') ? c - '0' : (c >= 'a' && c <= 'f') ? c - 'a' + 10
            : (c >= 'A' && c <= 'F') ? c - 'A' + 10 : 99;
    if (x >= base) return false;
    v = v * base + x;
  }
  if (v > 0xFFFF) return false;
  out = static_cast<uint16_t>(v);
  return true;
}

// The run-time library's folder, searched after every -I: the installed one beside this
// program when it is there, else the source tree's.
std::string library_dir() {
  std::error_code ec;
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    std::filesystem::path d = (self.parent_path() / TOVASM_RELLIB).lexically_normal();
    if (std::filesystem::is_regular_file(d / "630X.LIB", ec)) return d.string();
  }
  return TOVASM_LIBDIR;
}

int usage(const std::string &why) {
  std::cerr << "tovasm: " << why << "\n" << kUsage;
  return 2;
}

bool write_file(const std::string &path, const std::string &text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
  out.close();
  if (!out) {
    std::cerr << "tovasm: cannot write " << path << "\n";
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char **argv) {
  tovasm::Options opt;
  std::string out, map, list, beliefs;
  std::vector<std::string> files;
  for (int i = 1; i < argc; i++) {
    std::string a = argv[i];
    auto next = [&](std::string &dst) {
      if (i + 1 >= argc) return false;
      dst = argv[++i];
      return true;
    };
    std::string v;
    if (a == "--help") {
      std::cout << kUsage << kHelp;
      return 0;
    } else if (a == "--version") {
      std::cout << "tovasm " << kVersion << "\n";
      return 0;
    } else if (a == "-I" || a == "-I:") {
      if (!next(v)) return usage("-I needs a directory");
      opt.include_dirs.push_back(v);
    } else if (a.size() > 2 && a.rfind("-I", 0) == 0) {
      opt.include_dirs.push_back(a.substr(a[2] == ':' ? 3 : 2));  // -Idir and -I:dir alike
    } else if (a == "-o") {
      if (!next(out)) return usage("-o needs a file name");
    } else if (a == "-m") {
      if (!next(map)) return usage("-m needs a file name");
    } else if (a == "-l") {
      if (!next(list)) return usage("-l needs a file name");
    } else if (a == "--beliefs") {
      if (!next(beliefs)) return usage("--beliefs needs a file name");
      opt.beliefs = true;
    } else if (a == "--check") {
      opt.beliefs = true;
    } else if (a == "--code" || a == "--data") {
      uint16_t addr = 0;
      if (!next(v) || !parse_addr(v, addr)) return usage(a + " needs an address from 0 to $FFFF");
      (a == "--code" ? opt.code : opt.data) = addr;
    } else if (!a.empty() && a[0] == '-') {
      return usage("unknown option " + a);
    } else {
      files.push_back(a);
    }
  }
  if (files.empty()) return usage("no input files");
  opt.include_dirs.push_back(library_dir());
  if (out.empty()) out = std::filesystem::path(files[0]).replace_extension(".s19").string();
  if (opt.beliefs && beliefs.empty())
    beliefs = std::filesystem::path(out).replace_extension(".chk").string();

  tovasm::Program p = tovasm::build_files(files, opt);
  for (const tovasm::Diag &d : p.diags) std::cerr << d.text() << "\n";
  bool ok = p.ok();
  if (!map.empty()) ok = write_file(map, p.map) && ok;
  if (!list.empty()) ok = write_file(list, p.listing) && ok;
  if (!p.ok()) {
    std::error_code ec;
    std::filesystem::remove(out, ec);  // no stale image after a failed build
    if (!beliefs.empty()) std::filesystem::remove(beliefs, ec);
    return 1;
  }
  if (!p.entry)
    std::cerr << "tovasm: warning: the program has no entry point (no END address, no reset "
                 "vector at $FFFE): link the start-up unit crt0.src\n";
  if (!write_file(out, p.s19())) return 1;
  if (!beliefs.empty() && !write_file(beliefs, p.check_file())) return 1;
  return ok ? 0 : 1;
}
