/*
 * Keeps decoded pictures in a list ordered by last use, with a hash index into it, and evicts from
 * the list's tail until the byte total fits.
 */
#include "ui/pictures/picture_cache.h"

namespace corvane {
namespace {

QString Key(const QString& address, QSize box) {
  // The box size leads the key, so one address at 24x24 and at 48x48 makes two separate entries.
  return QStringLiteral("%1x%2 ").arg(box.width()).arg(box.height()) + address;
}

}  // namespace

void PictureCache::Put(const QString& address, QSize box, const QImage& image) {
  Entry entry{Key(address, box), image, static_cast<std::size_t>(image.sizeInBytes())};
  if (const auto found = index_.find(entry.key); found != index_.end()) {
    bytes_ -= found->second->cost;
    order_.erase(found->second);
    index_.erase(found);
  }
  // This runs after the old entry is removed, so an oversized replacement leaves the address
  // uncached.
  if (entry.cost > limit_) return;
  while (!order_.empty() && bytes_ + entry.cost > limit_) {
    bytes_ -= order_.back().cost;
    index_.erase(order_.back().key);
    order_.pop_back();
  }
  bytes_ += entry.cost;
  order_.push_front(std::move(entry));
  index_[order_.front().key] = order_.begin();
}

std::optional<QImage> PictureCache::Find(const QString& address, QSize box) {
  const auto found = index_.find(Key(address, box));
  if (found == index_.end()) return std::nullopt;
  // splice moves the node without invalidating the iterator held in index_.
  order_.splice(order_.begin(), order_, found->second);
  return order_.front().image;
}

}  // namespace corvane
