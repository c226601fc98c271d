// The transfers that one piece of work started (a window's search, its look-ups), cancelled
// together when that work is over or replaced.
#pragma once

#include <memory>
#include <string>

#include "net/transfer_engine.h"

namespace corvane {

class TransferScope {
 public:
  explicit TransferScope(TransferEngine& engine);
  // Cancels every transfer of the scope still under way.
  ~TransferScope();
  TransferScope(const TransferScope&) = delete;
  TransferScope& operator=(const TransferScope&) = delete;

  // TransferEngine::Start, the transfer belonging to this scope until it ends.
  TransferId Start(std::string address, FetchOptions options, TransferEngine::Done done,
                   TransferPriority priority = TransferPriority::kPage);
  // Cancels every transfer of the scope still under way; the scope can start others afterwards.
  void CancelAll();

  TransferEngine& engine() const { return engine_; }

 private:
  struct Members;
  TransferEngine& engine_;
  std::shared_ptr<Members> members_;  // shared with the Done wrappers, which may outlive us
};

}  // namespace corvane
