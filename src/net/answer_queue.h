// Many transfers on the transfer engine, their answers handed to the one thread that waits for
// them, in order of arrival: the engine's thread only passes them on, and the waiting thread
// reads (parses) them and may start more transfers as it goes.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>

#include "net/transfer_scope.h"

namespace corvane {

class AnswerQueue {
 public:
  struct Answer {
    std::size_t tag;  // what Start was given
    FetchResult result;
  };

  explicit AnswerQueue(TransferEngine& engine);
  // Cancels every transfer still under way.
  ~AnswerQueue();
  AnswerQueue(const AnswerQueue&) = delete;
  AnswerQueue& operator=(const AnswerQueue&) = delete;

  // Queues a GET of `address` on the engine at `priority`; its answer comes out of Next with `tag`.
  void Start(std::string address, FetchOptions options, std::size_t tag,
             TransferPriority priority = TransferPriority::kPage);
  // The next answer to arrive, waiting for it; nullopt once every transfer started has been
  // handed out.
  std::optional<Answer> Next();

 private:
  struct Shared;
  std::shared_ptr<Shared> shared_;  // shared with the transfers' Done, which may outlive us
  TransferScope scope_;             // destroyed first: nothing is delivered afterwards
};

}  // namespace corvane
