// The end-of-compilation report: undeclared functions, the .rex file, error counts, traces.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include "driver/tovik.h"
#include "harness.h"

namespace {

TEST(Report, UndeclaredFunctionsGoToTheRexFileAndExternLines) {
  Scratch s;
  std::string src = s.dir() + "/p.src", rex = s.dir() + "/p.rex", err = s.dir() + "/p.cer";
  start_stream(nullptr, "p.c", fopen(src.c_str(), "w"), fopen(err.c_str(), "w"));
  rxf = rex;
  // two functions called but never declared, chained through `fwd`
  int a = -1, b = -1;
  for (const char *n : {"alpha", "beta"}) {
    scopy(n);
    int slot = gsearch(0);
    (a < 0 ? a : b) = slot;
  }
  refptr = static_cast<i16>(b);
  ntable[b]->fwd = static_cast<i16>(a);
  ntable[a]->fwd = -1;
  mode = MODE_TOPTOKEN;
  int status = -1;
  try {
    Terror(E_ENDINPUT, "End ");
  } catch (CompileEnd &e) {
    status = e.status;
  }
  EXPECT_EQ(status, 0);
  EXPECT_EQ(s.read("p.rex"), "/** External referlence List **/\nextern\tbeta();\nextern\talpha();\n");
  EXPECT_EQ(s.read("p.src"), "\n\tEXTERN\t_beta\n\tEXTERN\t_alpha\n" + summary(0, 0, 0, 0, 0));
  EXPECT_EQ(s.read("p.cer"), "Warning No Declared Functions are founded!\n Following labels are changed to "
                             "external referlence.\n");
  reset_all();
}

TEST(Report, ThreeErrorsOnThreeLines) {
  Scratch s;
  s.write("p.c", ";\n$\n@\n`\n;\n");
  RunResult r = s.tovik({"p"});
  EXPECT_EQ(r.status, 3);
  EXPECT_EQ(r.out, "\nERROR Symbol Error '$' 36 \n in line 2\n\nERROR Symbol Error '@' 64 \n in line 3\n"
                   "\nERROR Symbol Error '`' 96 \n in line 4\n");
  EXPECT_NE(s.read("p.src").find(summary(0, 0, 0, 0, 3)), std::string::npos);
}

TEST(Report, ManyErrorsNeverWrapToSuccess) {
  Scratch s;
  std::string src = ";\n";
  for (int i = 0; i < 300; i++) src += "$\n";
  s.write("p.c", src + ";\n");
  EXPECT_EQ(s.tovik({"p"}).status, 254);
}

// More errors than a 16-bit count holds: the count stops at its top, never wraps to 0.
TEST(Report, ErrorCountPast16BitsStaysAFailure) {
  Scratch s;
  std::string src = ";\n";
  for (int i = 0; i < 32770; i++) src += "$\n";
  s.write("p.c", src);
  EXPECT_EQ(s.tovik({"p"}).status, 254);
  EXPECT_NE(s.read("p.src").find(";* Error count\t  32767\n\tEND\n"), std::string::npos);
}

TEST(Report, TraceSwitches) {
  Scratch s;
  s.write("p.c", ";\n$\n;\n");
  RunResult z = s.tovik({"-Z", "p"});
  EXPECT_NE(z.out.find("Gtline ;\n"), std::string::npos);
  EXPECT_NE(z.out.find(";*   0  64 \n\nERROR Symbol Error"), std::string::npos) << z.out;
  RunResult x = s.tovik({"-x", "p"});  // lower-case x is not -X
  EXPECT_EQ(x.out.find("Gtline"), std::string::npos);
}

}  // namespace

namespace {
// After an error the compile loop starts again on the first token of the next line.
TEST(Report, OneErrorOneMessage) {
  Scratch s;
  s.write("p.c", "int x = 5;\nint y;\nchar z;\n");
  RunResult r = s.tovik({"p"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out.find("ERROR"), r.out.rfind("ERROR")) << r.out;
  std::string out = s.read("p.src");
  EXPECT_NE(out.find("y:\n\tDS\t2\n"), std::string::npos) << out;
  EXPECT_NE(out.find("z:\n\tDS\t1\n"), std::string::npos) << out;
}
}  // namespace
