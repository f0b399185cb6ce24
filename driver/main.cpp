#include <cstdio>
#include <cstring>

#include "driver/driver.h"

namespace {

const char *const usage =
    "usage: tovik [options] [name ...]\n"
    "Compiles name.c into name.src (with several names only the last is compiled);\n"
    "with no name reads standard input and writes standard output.\n"
    "  -A[:]dir          output of later names goes to dir/name.src\n"
    "  -D[:]name[=text]  defines a macro (text 1 when omitted)\n"
    "  -D                every function entry calls __dbg0\n"
    "  -E[:][dir]        errors of later names go to dirname.cer\n"
    "  -I[:]dir          include directory (default: $INCLUDE)\n"
    "  -O                code for size instead of speed\n"
    "  -X                trace comments of the stack and transfer helpers\n"
    "  -Z                every trace comment\n"
    "  --help            this text\n"
    "  --version         the compiler's name and version\n"
    "Exit status: 0, the number of errors (up to 254), 255 source not found, 20 a file not created.\n";

}  // namespace

int main(int argc, char **argv) {
  for (int i = 1; i < argc; i++) {
    if (strcmp(argv[i], "--help") == 0) {
      fputs(usage, stdout);
      return 0;
    }
    if (strcmp(argv[i], "--version") == 0) {
      printf("%s %s Compiler V%s  %s\n", company, cname, version, dateid);
      return 0;
    }
  }
  return tovik_main(argc, argv);
}
