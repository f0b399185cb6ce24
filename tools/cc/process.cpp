#include "process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;

namespace tovcc {

volatile pid_t running_child = 0;

namespace {

bool executable(const fs::path &p) {
  std::error_code ec;
  return fs::is_regular_file(p, ec) && access(p.c_str(), X_OK) == 0;
}

// In the child: points fd at the file, or leaves it when path is empty.
bool redirect(int fd, const std::string &path, int flags) {
  if (path.empty()) return true;
  int f = open(path.c_str(), flags, 0644);
  if (f < 0) return false;
  if (dup2(f, fd) < 0) return false;
  close(f);
  return true;
}

}  // namespace

int run_process(const std::vector<std::string> &argv, const std::string &cwd, const Redirect &r) {
  std::vector<char *> args;
  for (const std::string &a : argv) args.push_back(const_cast<char *>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    signal(SIGPIPE, SIG_DFL);
    if ((!cwd.empty() && chdir(cwd.c_str()) != 0) || !redirect(0, r.in, O_RDONLY) ||
        !redirect(1, r.out, O_WRONLY | O_CREAT | O_TRUNC) ||
        !redirect(2, r.err, O_WRONLY | O_CREAT | O_TRUNC))
      _exit(127);
    execv(args[0], args.data());
    _exit(127);
  }
  running_child = pid;
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) {
      running_child = 0;
      return -1;
    }
  }
  running_child = 0;
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

std::string find_tool(const std::string &name) {
  std::error_code ec;
  fs::path self = fs::read_symlink("/proc/self/exe", ec);
  if (!ec && executable(self.parent_path() / name)) return (self.parent_path() / name).string();
  const char *path = std::getenv("PATH");
  if (!path) return "";
  std::string p = path;
  size_t pos = 0;
  while (pos <= p.size()) {
    size_t e = p.find(':', pos);
    std::string part = p.substr(pos, e == std::string::npos ? std::string::npos : e - pos);
    fs::path dir = part.empty() ? fs::path(".") : fs::path(part);  // an empty entry is "."
    if (executable(dir / name)) return (dir / name).string();
    if (e == std::string::npos) break;
    pos = e + 1;
  }
  return "";
}

#ifndef TOVCC_RELLIB
#define TOVCC_RELLIB "../share/tovik"
#endif

std::string default_libdir(const std::string &built_in) {
  std::error_code ec;
  fs::path self = fs::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    fs::path d = (self.parent_path() / TOVCC_RELLIB).lexically_normal();
    if (fs::is_regular_file(d / "630X.LIB", ec)) return d.string();
  }
  return built_in;
}

}  // namespace tovcc
