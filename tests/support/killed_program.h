// A program run as a child of the test with its output in files, so that the test can kill it
// with SIGKILL at a moment of its choosing (the crash tests of the price history).
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

extern char** environ;

namespace corvane::testing_support {

class ChildProgram {
 public:
  // Starts `arguments` (the program first) with `environment` ("NAME=value") added to this
  // process's, its standard output and error going to `out` and `err`. running() is false when
  // it could not be started.
  ChildProgram(const std::vector<std::string>& arguments,
               const std::vector<std::string>& environment, const std::string& out,
               const std::string& err) {
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
      argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    std::vector<std::string> names = environment;
    std::vector<char*> envp;
    for (char** e = environ; *e != nullptr; ++e) {
      const std::string entry = *e;
      bool replaced = false;
      for (const std::string& added : environment) {
        replaced = replaced ||
                   entry.substr(0, entry.find('=') + 1) == added.substr(0, added.find('=') + 1);
      }
      if (!replaced) names.push_back(entry);
    }
    for (std::string& entry : names) envp.push_back(entry.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (::posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
  }
  ~ChildProgram() {
    Kill();
    Wait();
  }
  ChildProgram(const ChildProgram&) = delete;
  ChildProgram& operator=(const ChildProgram&) = delete;

  bool running() const { return pid_ > 0 && !ended_; }
  // True when it has ended (and was reaped).
  bool Ended() {
    if (running() && ::waitpid(pid_, &status_, WNOHANG) == pid_) ended_ = true;
    return ended_;
  }
  void Kill() {
    if (running() && !Ended()) ::kill(pid_, SIGKILL);
  }
  // Waits for the end; true when the program ended by itself with exit code 0.
  bool Wait() {
    if (running() && ::waitpid(pid_, &status_, 0) == pid_) ended_ = true;
    return ended_ && WIFEXITED(status_) && WEXITSTATUS(status_) == 0;
  }
  bool Killed() const { return ended_ && WIFSIGNALED(status_) && WTERMSIG(status_) == SIGKILL; }

 private:
  pid_t pid_ = -1;
  int status_ = 0;
  bool ended_ = false;
};

}  // namespace corvane::testing_support
