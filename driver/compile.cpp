// The command line, the files and the compile loop.
#include <cstdlib>
#include <cstring>

#include "driver/tovik.h"

SrcFile fnp[MAXDEPTH];
std::string fstr[MAXDEPTH];
FILE *errf;
FILE *soutf;
std::string rxf;
std::string cer;
std::string epath, opath, ipath;
uint8_t emode, omode;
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

void open_source(const char *src) {
  fprintf(stderr, "%s %s Compiler V%s  %s\n", company, cname, version, dateid);
  close_file(fnp[0].fp);
  fstr[0] = std::string(src) + "." + CiN;
  fnp[0] = SrcFile{};
  fnp[0].fp = fopen(fstr[0].c_str(), "r");
  if (!fnp[0].fp) {
    fprintf(stderr, "%s: %s.%s open failed\n", cname, src, CiN);
    throw Fatal{255};
  }
}

// Only the name that is compiled gets its files, so no earlier name's files are truncated.
void open_outputs(const char *src) {
  cer.clear();
  errf = stdout;
  if (!emode) {
    rxf = std::string(src) + "." + ReX;
  } else {
    std::string base = epath.empty() ? std::string(src) : epath + strip_drive(src);
    cer = base + "." + ErF;
    rxf = base + "." + ReX;
    errf = fopen(cer.c_str(), "w");
    if (!errf) {
      errf = stdout;
      cer.clear();
      fprintf(stderr, "Error Path Open error\n");
      throw Fatal{20};
    }
  }
  // -A with no directory names the current one, never the root of the file system
  std::string out = omode && !opath.empty() ? opath + "/" + src + "." + AsM : std::string(src) + "." + AsM;
  soutf = fopen(out.c_str(), "w");
  if (!soutf) {
    fprintf(stderr, "Output Path Open error\n");
    throw Fatal{20};
  }
}

// Options -D, -I, -O, -X and -Z act on the whole compilation; -A and -E on later names.
void command_line(int argc, char **argv, bool &named) {
  int last = 0;
  for (int i = 1; i < argc; i++)
    if (argv[i][0] != '-') last = i;
  for (int i = 1; i < argc; i++) {
    const char *a = argv[i];
    if (a[0] != '-') {
      named = true;
      open_source(a);
      if (i == last) open_outputs(a);
      continue;
    }
    switch (a[1]) {
      case 'A': case 'a':
        opath = option_text(a);
        omode = 1;
        break;
      case 'D': case 'd':
        if (a[2] == 0) cdb = 1;
        else cmacro(option_text(a));
        break;
      case 'E': case 'e':
        emode = 1;
        epath = option_text(a);
        break;
      case 'I': case 'i':
        ipath = option_text(a);
        break;
      case 'O': case 'o':
        spflg = 1;
        break;
      case 'X':
        debug = 2;
        break;
      case 'Z': case 'z':
        debug = 0;
        break;
      default:
        break;
    }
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

void start_up() {
  reset_all();
  objini();
  sinit(0);
  debug = 1;
  lbase = labelno;
  label_reset();
  lblink(-1);
}

void start_stream(FILE *src, const char *file, FILE *out, FILE *err) {
  start_up();
  fnp[0].fp = src;
  fstr[0] = file;
  soutf = out;
  errf = err;
  comment = 1;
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

int tovik_main(int argc, char **argv) {
  int status = 0;
  try {
    start_up();
    bool named = false;
    command_line(argc, argv, named);
    if (!named) {
      fnp[0] = SrcFile{};
      fnp[0].fp = stdin;
      fstr[0] = "stdin";
      errf = stderr;
      soutf = stdout;
      fprintf(stderr, "%s %s Compiler V%s %s \n", company, cname, version, dateid);
    }
    if (ipath.empty()) {
      const char *inc = getenv("INCLUDE");
      ipath = inc ? inc : "";
    }
    header();
    comment = 1;
    first_line();
    compile_loop();
  } catch (CompileEnd &e) {
    status = e.status;
  } catch (Fatal &f) {
    status = f.status;
  }
  for (int d = 0; d < MAXDEPTH; d++) close_file(fnp[d].fp);
  out_flush();
  close_file(errf);
  close_file(soutf);
  fflush(stdout);
  memfre();
  return status;
}
