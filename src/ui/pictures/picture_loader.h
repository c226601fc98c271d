// The process's picture loader: fetches pictures by address on the transfer engine (queued behind
// the pages, a bounded number at once, over reused connections, with the fetch settings of the
// text pages), decodes them off the user-interface thread at the size they are drawn, with a
// guard against decompression bombs, keeps the decoded pictures (not their bodies: a picture
// asked for at a new size is fetched again) in a cache bounded in bytes, and reports each one by
// a queued signal.
#pragma once

#include <QHash>
#include <QImage>
#include <QObject>
#include <QSet>
#include <QSize>
#include <QString>
#include <QThreadPool>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>

#include "net/fetch.h"
#include "net/transfer_engine.h"
#include "ui/pictures/picture_cache.h"
#include "ui/pictures/picture_decoder.h"

namespace corvane {

struct PictureLoaderSettings {
  std::size_t cache_bytes = 64u << 20;       // decoded pictures
  std::size_t max_picture_bytes = 8u << 20;  // a larger body fails (the fetch cap applies too)
  PictureLimits limits;                      // declared-size guard and own-size reduction
};

class PictureLoader : public QObject {
  Q_OBJECT
 public:
  // `engine` outlives the loader.
  PictureLoader(TransferEngine& engine, const FetchOptions& options, QObject* parent = nullptr);
  PictureLoader(TransferEngine& engine, const FetchOptions& options,
                const PictureLoaderSettings& settings, QObject* parent = nullptr);
  // Cancels every transfer and waits for running decodes; no signal follows.
  ~PictureLoader() override;
  PictureLoader(const PictureLoader&) = delete;
  PictureLoader& operator=(const PictureLoader&) = delete;

  // The picture of `address` reduced to fit `box` (an empty box: its own size, reduced to the
  // size limit), when the cache holds it (it then counts as just used); nullopt otherwise.
  std::optional<QImage> Cached(const QString& address, QSize box);

  // Asks for the picture of `address` for `box`, on behalf of `requester`. pictureReady or
  // pictureFailed follows, always queued, once per request key (address, box) however many
  // requesters share it. Only http and https addresses are fetched; any other fails.
  void Request(const QString& address, QSize box, const QObject* requester);

  // The fetch settings for the pictures asked for from now on (the picture body cap stays).
  void SetFetchOptions(const FetchOptions& options);

  // Forgets every request of `requester` (say, its page was replaced); a transfer that nobody
  // wants any more is dropped before it starts or while it runs.
  void Release(const QObject* requester);

  // Bytes held by the cache now, and its bound.
  std::size_t CacheBytes() const { return cache_.TotalBytes(); }
  std::size_t CacheLimit() const { return cache_.Limit(); }

 signals:
  void pictureReady(const QString& address, QSize box, const QImage& image);
  void pictureFailed(const QString& address, QSize box);

 private:
  using RequestKey = QPair<QString, QSize>;  // address, box
  struct Wanted {
    QSet<const QObject*> requesters;
    QString url;  // the prepared address while its transfer runs
  };
  struct Fetching {
    QSet<RequestKey> keys;  // the requests that wait on the body
    TransferId transfer = 0;
  };

  void StartDecode(const QString& address, QSize box, const QByteArray& bytes);
  void OnFetched(const QString& url, bool ok, const QByteArray& bytes);
  void OnDecoded(const QString& address, QSize box, const QImage& image);
  void Fail(const QString& address, QSize box);

  PictureLoaderSettings settings_;
  PictureCache cache_;
  // Requests waiting for their picture, and for each running transfer (by prepared address) the
  // requests that wait on its body.
  QHash<RequestKey, Wanted> wanted_;
  QHash<QString, Fetching> fetching_;
  QThreadPool decoders_;
  TransferEngine& engine_;
  FetchOptions options_;  // the fetch settings with the picture body cap
};

}  // namespace corvane
