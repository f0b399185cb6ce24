// The command line, the files and the compile loop.
#include <cstdlib>
#include <cstring>

#include "codegen/codegen.h"
#include "decl/decl.h"
#include "driver/driver.h"
#include "lexer/lexer.h"
#include "output/output.h"
#include "preproc/preproc.h"

SrcFile fnp[MAXDEPTH];
std::string fstr[MAXDEPTH];
FILE *errf;
FILE *soutf;
std::string rxf;
std::string cer;
std::string ipath;
i16 cdb;
i16 spflg;
i16 debug;
i16 mode;
const char *const cname = "TOVIK for 6301/3";
const char *const version = "3.06c MSDOS";
const char *const company = "Bratel-SOFT";
const char *const dateid = "Mar 14 1992";
const char *const makerid = "TVK-6301";

namespace {

struct Fatal { int status; };

// Text of an option: from the third character, or the fourth after ":".
const char *option_text(const char *arg) {
  const char *t = arg + 2;
  return *t == ':' ? t + 1 : t;
}

// A DOS drive prefix ("A:") has no meaning once a directory is put before the name.
std::string strip_drive(const std::string &n) {
  if (n.size() >= 2 && n[1] == ':' && alpha(static_cast<unsigned char>(n[0]))) return n.substr(2);
  return n;
}

void close_file(FILE *&f) {
  if (f && f != stdout && f != stderr && f != stdin) fclose(f);
  f = nullptr;
}

// The command line read: the options and the streams of the name compiled.
struct Invocation {
  CompileOptions opt;
  FILE *in = nullptr;
  std::string file;
  FILE *out = nullptr;
  FILE *err = stdout;
  std::string epath, opath;                // directories from -E and -A
  bool emode = false, omode = false;       // -E / -A given
};

void open_source(Invocation &v, const char *src) {
  fprintf(stderr, "%s %s Compiler V%s  %s\n", company, cname, version, dateid);
  close_file(v.in);
  v.file = std::string(src) + "." + CiN;
  v.in = fopen(v.file.c_str(), "r");
  if (!v.in) {
    fprintf(stderr, "%s: %s.%s open failed\n", cname, src, CiN);
    throw Fatal{255};
  }
}

// Only the name that is compiled gets its files, so no earlier name's files are truncated.
void open_outputs(Invocation &v, const char *src) {
  v.opt.error_file.clear();
  v.err = stdout;
  if (!v.emode) {
    v.opt.rex_file = std::string(src) + "." + ReX;
  } else {
    std::string base = v.epath.empty() ? std::string(src) : v.epath + strip_drive(src);
    v.opt.error_file = base + "." + ErF;
    v.opt.rex_file = base + "." + ReX;
    v.err = fopen(v.opt.error_file.c_str(), "w");
    if (!v.err) {
      v.err = stdout;
      v.opt.error_file.clear();
      fprintf(stderr, "Error Path Open error\n");
      throw Fatal{20};
    }
  }
  // -A with no directory names the current one, never the root of the file system
  std::string out = v.omode && !v.opath.empty() ? v.opath + "/" + src + "." + AsM : std::string(src) + "." + AsM;
  v.out = fopen(out.c_str(), "w");
  if (!v.out) {
    fprintf(stderr, "Output Path Open error\n");
    throw Fatal{20};
  }
}

// Options -D, -I, -O, -X and -Z act on the whole compilation; -A and -E on later names.
void command_line(int argc, char **argv, Invocation &v) {
  int last = 0;
  for (int i = 1; i < argc; i++)
    if (argv[i][0] != '-') last = i;
  for (int i = 1; i < argc; i++) {
    const char *a = argv[i];
    if (a[0] != '-') {
      open_source(v, a);
      if (i == last) open_outputs(v, a);
      continue;
    }
    switch (a[1]) {
      case 'A': case 'a':
        v.opath = option_text(a);
        v.omode = true;
        break;
      case 'D': case 'd':
        if (a[2] == 0) v.opt.entry_hook = true;
        else v.opt.defines.push_back(option_text(a));
        break;
      case 'E': case 'e':
        v.emode = true;
        v.epath = option_text(a);
        break;
      case 'I': case 'i':
        v.opt.include_dir = option_text(a);
        break;
      case 'O': case 'o':
        v.opt.size = true;
        break;
      case 'X':
        v.opt.trace = 2;
        break;
      case 'Z': case 'z':
        v.opt.trace = 0;
        break;
      default:
        break;
    }
  }
  if (last == 0) {
    v.in = stdin;
    v.file = "stdin";
    v.err = stderr;
    v.out = stdout;
    fprintf(stderr, "%s %s Compiler V%s %s \n", company, cname, version, dateid);
  }
  if (v.opt.include_dir.empty()) {
    const char *inc = getenv("INCLUDE");
    v.opt.include_dir = inc ? inc : "";
  }
}

}  // namespace

void release_locals() {
  for (int s = LOCAL_BASE; s < NSLOTS; s++) {
    if (!ntable[s]) continue;
    ntable[s]->sc = SC_FREE;
    ntable[s]->yobi = -9;
    ntable[s]->lnk = 0;
  }
}

void first_line() {
  try {
    gtline();
    getch(0);
  } catch (Resume &) {
    // an error on the first line was reported; the loop starts on the next one
  }
}

void start_stream(FILE *src, const char *file, FILE *out, FILE *err) {
  reset_all();
  fnp[0].fp = src;
  fstr[0] = file;
  soutf = out;
  errf = err;
}

void compile_loop() {
  for (;;) {
    release_locals();
    for (;;) {
      try {
        mode = MODE_TOPTOKEN;
        gettoken(0);
        mode = 1;
        args = 0;
        decl();
        break;
      } catch (Resume &) {
        // resume on the first token of the line that replaced the abandoned one
        codegen_abandon();
      }
    }
  }
}

int compile_stream(FILE *in, const char *file, const CompileOptions &opt, FILE *out, FILE *err,
                   const std::function<void()> &body) {
  start_stream(in, file, out, err);
  int status = 0;
  try {
    spflg = opt.size;
    debug = static_cast<i16>(opt.trace);
    cdb = opt.entry_hook;
    for (const std::string &d : opt.defines) cmacro(d.c_str());
    ipath = opt.include_dir;
    rxf = opt.rex_file;
    cer = opt.error_file;
    header();
    first_line();
    if (body) body();
    else compile_loop();
  } catch (CompileEnd &e) {
    status = e.status;
  } catch (Resume &) {
    // an error of a -D text comes before line 1: there is no line to resume on
    status = exit_status(errcnt ? errcnt : 1);
  }
  for (int d = 0; d < MAXDEPTH; d++) close_file(fnp[d].fp);
  out_flush();
  if (errf == soutf) errf = nullptr;
  close_file(errf);
  close_file(soutf);
  errf = stdout;
  fflush(stdout);
  memfre();
  return status;
}

int tovik_main(int argc, char **argv) {
  Invocation v;
  try {
    command_line(argc, argv, v);
  } catch (Fatal &f) {
    close_file(v.in);
    close_file(v.err);
    close_file(v.out);
    fflush(stdout);
    return f.status;
  }
  return compile_stream(v.in, v.file.c_str(), v.opt, v.out, v.err);
}
