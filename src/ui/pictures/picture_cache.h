// A least-recently-used store of pictures bounded in bytes: encoded bodies by address, decoded
// images by address and box. Not thread-safe: the picture loader uses it on the user-interface
// thread only.
#pragma once

#include <QByteArray>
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

  // Stores (or replaces) an entry and drops the least recently used ones until the total fits
  // the bound. An entry larger than the whole bound is not stored.
  void PutBytes(const QString& address, const QByteArray& bytes);
  void PutImage(const QString& address, QSize box, const QImage& image);

  // The entry, marked as just used; nullopt when absent.
  std::optional<QByteArray> Bytes(const QString& address);
  std::optional<QImage> Image(const QString& address, QSize box);

  std::size_t TotalBytes() const { return bytes_; }
  std::size_t Limit() const { return limit_; }

 private:
  struct Entry {
    QString key;
    QByteArray bytes;
    QImage image;
    std::size_t cost = 0;
  };
  using Order = std::list<Entry>;

  void Put(Entry entry);
  Entry* Find(const QString& key);

  std::size_t limit_;
  std::size_t bytes_ = 0;
  Order order_;  // most recently used first
  std::unordered_map<QString, Order::iterator> index_;
};

}  // namespace corvane
