#include "net/transfer_scope.h"

#include <mutex>
#include <unordered_set>
#include <utility>

namespace corvane {

// The ids under way; a transfer's Done (on the engine's thread) takes its own id out.
struct TransferScope::Members {
  std::mutex mutex;
  std::unordered_set<TransferId> ids;
};

TransferScope::TransferScope(TransferEngine& engine)
    : engine_(engine), members_(std::make_shared<Members>()) {}

TransferScope::~TransferScope() {
  CancelAll();
}

TransferId TransferScope::Start(std::string address, FetchOptions options,
                                TransferEngine::Done done, TransferPriority priority) {
  // The lock is held across Start so that a transfer that ends at once finds its id there.
  const std::lock_guard lock(members_->mutex);
  auto own_id = std::make_shared<TransferId>(0);
  const TransferId id = engine_.Start(
      std::move(address), std::move(options),
      [members = members_, own_id, done = std::move(done)](FetchResult result) {
        {
          const std::lock_guard lock(members->mutex);
          members->ids.erase(*own_id);
        }
        done(std::move(result));
      },
      priority);
  *own_id = id;
  members_->ids.insert(id);
  return id;
}

void TransferScope::CancelAll() {
  std::unordered_set<TransferId> ids;
  {
    const std::lock_guard lock(members_->mutex);
    ids.swap(members_->ids);
  }
  for (TransferId id : ids) engine_.Cancel(id);
}

}  // namespace corvane
