#include "ui/search/background_task.h"

namespace corvane::background {
namespace {

// A child of the owner that receives the results posted for it. Its destructor closes the
// channel before the object goes, so no worker posts to it later; what was posted before, Qt
// drops with the object, and so the owner's deliveries never run once it is gone.
class Receiver : public QObject {
 public:
  explicit Receiver(QObject* owner) : QObject(owner), channel_(std::make_shared<Channel>()) {
    channel_->receiver = this;
  }
  ~Receiver() override {
    const std::lock_guard lock(channel_->mutex);
    channel_->receiver = nullptr;
  }
  const std::shared_ptr<Channel>& channel() const { return channel_; }

 private:
  std::shared_ptr<Channel> channel_;
};

}  // namespace

std::shared_ptr<Channel> ChannelOf(QObject* owner) {
  for (QObject* child : owner->children()) {
    if (auto* receiver = dynamic_cast<Receiver*>(child)) return receiver->channel();
  }
  return (new Receiver(owner))->channel();
}

}  // namespace corvane::background
