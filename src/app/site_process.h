// A sample site program run as a child process: started with its standard input on a pipe that
// only this process holds, so that the child ends when this process does, killed or not.
#pragma once

#include <sys/types.h>

#include <memory>
#include <string>
#include <vector>

namespace corvane {

class SiteProcess {
 public:
  // Starts `program` with `arguments` and reads the lines it prints when it serves: its base
  // address, then "certificate: PATH" with --tls. Returns the running child, or nullptr after
  // writing why to `error` (the program cannot be run, ended, or said nothing within 20 s).
  static std::unique_ptr<SiteProcess> Start(const std::string& program,
                                            const std::vector<std::string>& arguments,
                                            std::string* error);
  ~SiteProcess();  // ends the child and waits for it (at most 2 s, then kills it)
  SiteProcess(const SiteProcess&) = delete;
  SiteProcess& operator=(const SiteProcess&) = delete;

  pid_t pid() const { return pid_; }
  // "https://127.0.0.1:PORT" (or http), as the child printed it.
  const std::string& base_url() const { return base_url_; }
  // The certificate file the child serves with (a client trusts it); empty without one.
  const std::string& certificate_file() const { return certificate_file_; }

 private:
  SiteProcess() = default;

  pid_t pid_ = -1;
  int input_ = -1;   // the write end of the child's standard input: closing it ends the child
  int output_ = -1;  // the read end of the child's standard output
  std::string base_url_;
  std::string certificate_file_;
};

}  // namespace corvane
