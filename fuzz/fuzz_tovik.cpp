// tovik on arbitrary source text, in-process through the one start of a compilation.
// The first byte chooses the options: 1 -O, 2 -Z, 4 -X, 8 bare -D, 16 the first line
// of the rest is the text of a -D option.
#include <cstdint>
#include <cstdio>
#include <string>

#include "driver/tovik.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size == 0) return 0;
  const int flags = data[0];
  std::string src(reinterpret_cast<const char *>(data) + 1, size - 1);
  std::string define;
  if (flags & 16) {
    size_t nl = src.find('\n');
    define = src.substr(0, nl);
    src.erase(0, nl == std::string::npos ? src.size() : nl + 1);
    if (define.find('\0') != std::string::npos) return 0;  // an argv string has no NUL
  }
  FILE *in = fmemopen(src.data(), src.size() ? src.size() : 1, "r");
  if (src.empty()) fclose(in), in = fopen("/dev/null", "r");
  CompileOptions opt;
  opt.size = flags & 1;
  opt.trace = flags & 4 ? 2 : flags & 2 ? 0 : 1;
  opt.entry_hook = flags & 8;
  if (flags & 16) opt.defines.push_back(define);
  compile_stream(in, "fuzz.c", opt, fopen("/dev/null", "w"), fopen("/dev/null", "w"));
  return 0;
}
