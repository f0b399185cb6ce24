#include "run.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace testrun {

std::string slurp(const std::string &path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

void spit(const std::string &path, const std::string &text) {
  std::ofstream(path, std::ios::binary) << text;
}

std::string scratch_dir(const std::string &prefix) {
  const char *tmp = std::getenv("TMPDIR");
  std::string tmpl = std::string(tmp && *tmp ? tmp : "/tmp") + "/" + prefix + "XXXXXX";
  return mkdtemp(tmpl.data()) ? tmpl : std::string();
}

Outcome run(const std::string &dir, const std::string &command, const std::string &in,
            const std::string &out_path) {
  // the captured streams live beside the folder, so the program sees only its own files
  std::string cap = scratch_dir("testrun-");
  spit(cap + "/in", in);
  std::string out = out_path.empty() ? cap + "/out" : out_path;
  std::string cmd = "cd '" + dir + "' && " + command + " <'" + cap + "/in' >'" + out + "' 2>'" + cap + "/err'";
  int rc = std::system(cmd.c_str());
  Outcome o;
  o.status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  if (out_path.empty()) o.out = slurp(cap + "/out");
  o.err = slurp(cap + "/err");
  std::error_code ec;
  std::filesystem::remove_all(cap, ec);
  return o;
}

}  // namespace testrun
