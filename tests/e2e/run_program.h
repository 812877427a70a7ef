// Running a program of the tests' own (the built ballgame, a browser) in a
// directory, with its standard output and error caught and an alarm that
// ends it should it hang.
#pragma once

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace testing_support {

struct Ran {
  int status = -1;
  std::string out;
  std::string err;
};

// Runs `argv` in `dir` with standard output and error caught; a program
// still running after `seconds` is ended by its alarm.
inline Ran Run(const std::filesystem::path& dir, const std::vector<std::string>& argv,
               const std::filesystem::path& scratch, unsigned seconds = 30) {
  const std::filesystem::path outFile = scratch / "run.out", errFile = scratch / "run.err";
  pid_t pid = ::fork();
  if (pid == 0) {
    if (::chdir(dir.c_str()) != 0) ::_exit(126);
    int out = ::open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int err = ::open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::dup2(out, 1);
    ::dup2(err, 2);
    int devNull = ::open("/dev/null", O_RDONLY);
    ::dup2(devNull, 0);
    ::alarm(seconds);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    ::execv(args[0], args.data());
    ::_exit(127);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, FileBytes(outFile), FileBytes(errFile)};
}

}  // namespace testing_support
