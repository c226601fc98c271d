// A body saved to disk while it arrives: written into a hidden temporary file beside its target
// and moved onto the target in one step only when the caller says the body is good, so that a
// failed, cancelled or empty download never leaves a partial file nor replaces a good one.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace corvane {

class BodyFile {
 public:
  // Creates the temporary file in the target's folder. Returns nullptr when it cannot be made,
  // with the reason in `error`.
  static std::unique_ptr<BodyFile> Create(const std::string& target, std::string* error);
  // Removes the temporary file unless Commit moved it onto the target.
  ~BodyFile();
  BodyFile(const BodyFile&) = delete;
  BodyFile& operator=(const BodyFile&) = delete;

  // Appends `bytes`. False when the file system refused them (the reason in error()); the file
  // then takes nothing more.
  bool Write(std::string_view bytes);
  // Empties the file, to start a body again (an answer that turned out to be a redirect).
  bool Restart();

  // Flushes the file to disk and renames it onto the target, replacing an older file there.
  // Returns false with the reason in error() when any step fails; the target is then untouched
  // and the temporary file removed. A file that already failed never commits.
  bool Commit();
  // Removes the temporary file now (a body the caller does not want); nothing commits afterwards.
  void Discard();

  const std::string& target() const { return target_; }
  std::size_t size() const { return size_; }
  // Why a step failed; empty while none has.
  const std::string& error() const { return error_; }

 private:
  BodyFile(std::string target, std::string temp, int fd);
  bool Fail(std::string_view step, int error_number);

  std::string target_;
  std::string temp_;
  int fd_ = -1;
  std::size_t size_ = 0;
  bool committed_ = false;
  std::string error_;
};

}  // namespace corvane
