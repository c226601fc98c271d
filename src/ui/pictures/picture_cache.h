// A least-recently-used store of decoded pictures by address and box, bounded in bytes. Not
// thread-safe: the picture loader uses it on the user-interface thread only.
#pragma once

#include <QImage>
#include <QSize>
#include <QString>
#include <cstddef>
#include <list>
#include <optional>
#include <unordered_map>

namespace corvane {

class PictureCache {
 public:
  explicit PictureCache(std::size_t limit_bytes) : limit_(limit_bytes) {}

  // Stores (or replaces) the picture of `address` for `box` and drops the least recently used
  // ones until the total fits the bound. A picture larger than the whole bound is not stored.
  void Put(const QString& address, QSize box, const QImage& image);

  // The picture, marked as just used; nullopt when absent.
  std::optional<QImage> Find(const QString& address, QSize box);

  std::size_t TotalBytes() const { return bytes_; }
  std::size_t Limit() const { return limit_; }

 private:
  struct Entry {
    QString key;
    QImage image;
    std::size_t cost = 0;
  };
  using Order = std::list<Entry>;

  std::size_t limit_;
  std::size_t bytes_ = 0;
  Order order_;  // most recently used first
  std::unordered_map<QString, Order::iterator> index_;
};

}  // namespace corvane
