#include "ui/pictures/picture_cache.h"

namespace corvane {
namespace {

QString BytesKey(const QString& address) {
  return QStringLiteral("b ") + address;
}

QString ImageKey(const QString& address, QSize box) {
  return QStringLiteral("i %1x%2 ").arg(box.width()).arg(box.height()) + address;
}

}  // namespace

void PictureCache::Put(Entry entry) {
  if (const auto found = index_.find(entry.key); found != index_.end()) {
    bytes_ -= found->second->cost;
    order_.erase(found->second);
    index_.erase(found);
  }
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

PictureCache::Entry* PictureCache::Find(const QString& key) {
  const auto found = index_.find(key);
  if (found == index_.end()) return nullptr;
  order_.splice(order_.begin(), order_, found->second);
  return &order_.front();
}

void PictureCache::PutBytes(const QString& address, const QByteArray& bytes) {
  Put({BytesKey(address), bytes, {}, static_cast<std::size_t>(bytes.size())});
}

void PictureCache::PutImage(const QString& address, QSize box, const QImage& image) {
  Put({ImageKey(address, box), {}, image, static_cast<std::size_t>(image.sizeInBytes())});
}

std::optional<QByteArray> PictureCache::Bytes(const QString& address) {
  const Entry* entry = Find(BytesKey(address));
  if (entry == nullptr) return std::nullopt;
  return entry->bytes;
}

std::optional<QImage> PictureCache::Image(const QString& address, QSize box) {
  const Entry* entry = Find(ImageKey(address, box));
  if (entry == nullptr) return std::nullopt;
  return entry->image;
}

}  // namespace corvane
