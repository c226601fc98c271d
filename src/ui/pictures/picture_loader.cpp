#include "ui/pictures/picture_loader.h"

#include <QMetaObject>
#include <utility>

#include "net/request_address.h"
#include "ui/framework/qt_text.h"
#include "ui/framework/worker_call.h"

namespace corvane {
namespace {

// The fetch settings with the picture body cap applied.
FetchOptions PictureFetchOptions(FetchOptions options, const PictureLoaderSettings& settings) {
  if (options.max_body_bytes == 0 || options.max_body_bytes > settings.max_picture_bytes) {
    options.max_body_bytes = settings.max_picture_bytes;
  }
  return options;
}

bool IsWebAddress(const QString& address) {
  const QString trimmed = address.trimmed();
  return trimmed.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) ||
         trimmed.startsWith(QLatin1String("https://"), Qt::CaseInsensitive);
}

bool IsSuccess(const FetchResult& result) {
  return result.error == FetchError::kNone && result.status >= 200 && result.status < 300 &&
         !result.body.empty();
}

}  // namespace

PictureLoader::PictureLoader(TransferEngine& engine, const FetchOptions& options, QObject* parent)
    : PictureLoader(engine, options, PictureLoaderSettings{}, parent) {}

PictureLoader::PictureLoader(TransferEngine& engine, const FetchOptions& options,
                             const PictureLoaderSettings& settings, QObject* parent)
    : QObject(parent),
      settings_(settings),
      cache_(settings.cache_bytes),
      engine_(engine),
      options_(PictureFetchOptions(options, settings)) {
  // Decoding is short work; two threads keep up with the transfers on a small machine.
  decoders_.setMaxThreadCount(2);
}

void PictureLoader::SetFetchOptions(const FetchOptions& options) {
  options_ = PictureFetchOptions(options, settings_);
}

PictureLoader::~PictureLoader() {
  for (const Fetching& fetching : std::as_const(fetching_)) engine_.Cancel(fetching.transfer);
  decoders_.waitForDone();
}

std::optional<QImage> PictureLoader::Cached(const QString& address, QSize box) {
  return cache_.Find(address, box);
}

void PictureLoader::Request(const QString& address, QSize box, const QObject* requester) {
  const RequestKey key(address, box);
  if (auto found = wanted_.find(key); found != wanted_.end()) {
    found->requesters.insert(requester);  // merged with the request already under way
    return;
  }
  Wanted& wanted = wanted_[key];
  wanted.requesters.insert(requester);

  if (const std::optional<QImage> image = cache_.Find(address, box)) {
    const QImage ready = *image;
    QMetaObject::invokeMethod(
        this, [this, address, box, ready] { OnDecoded(address, box, ready); },
        Qt::QueuedConnection);
    return;
  }
  const std::optional<std::string> url =
      IsWebAddress(address) ? PrepareAddress(ToText(address)) : std::nullopt;
  if (!url) {
    QMetaObject::invokeMethod(
        this, [this, address, box] { Fail(address, box); }, Qt::QueuedConnection);
    return;
  }
  wanted.url = QString::fromStdString(*url);
  Fetching& fetching = fetching_[wanted.url];
  // One transfer per address however many boxes and requesters wait for it.
  if (fetching.keys.isEmpty()) {
    // The engine's thread hands the body to this thread, unless this object is gone by then.
    struct Body {
      bool ok = false;
      QByteArray bytes;
    };
    auto body = AnswerOn<Body>(
        this, [this, url = wanted.url](const Body& got) { OnFetched(url, got.ok, got.bytes); });
    fetching.transfer = engine_.Start(
        *url, options_,
        [body](FetchResult result) {
          const bool ok = IsSuccess(result);
          Fulfil(*body, Body{ok, ok ? QByteArray::fromStdString(result.body) : QByteArray()});
        },
        TransferPriority::kPicture);
  }
  fetching.keys.insert(key);
}

void PictureLoader::Release(const QObject* requester) {
  for (auto it = wanted_.begin(); it != wanted_.end();) {
    it->requesters.remove(requester);
    if (it->requesters.isEmpty()) {
      const RequestKey key = it.key();
      const QString url = it->url;
      it = wanted_.erase(it);
      if (auto fetching = fetching_.find(url); fetching != fetching_.end()) {
        fetching->keys.remove(key);
        if (fetching->keys.isEmpty()) {
          engine_.Cancel(fetching->transfer);
          fetching_.erase(fetching);
        }
      }
    } else {
      ++it;
    }
  }
}

void PictureLoader::OnFetched(const QString& url, bool ok, const QByteArray& bytes) {
  const QSet<RequestKey> keys = fetching_.take(url).keys;
  // The body goes once its pictures are decoded: a product picture's body is many times the
  // picture the grid draws from it (an 800 x 800 JPEG of 200 KB fitted to a row 24 pixels high
  // is 2.3 KB drawn); kept, ten pages of them filled the cache's 64 MB.
  for (const RequestKey& key : keys) {
    const auto& [address, box] = key;
    if (!wanted_.contains(key)) continue;
    if (!ok) {
      Fail(address, box);
      continue;
    }
    StartDecode(address, box, bytes);
  }
}

void PictureLoader::StartDecode(const QString& address, QSize box, const QByteArray& bytes) {
  const PictureLimits limits = settings_.limits;
  decoders_.start([this, address, box, bytes, limits] {
    QImage image = DecodePicture(bytes, box, limits);
    // The destructor waits for this task before the object goes, so `this` is alive here.
    QMetaObject::invokeMethod(
        this, [this, address, box, image = std::move(image)] { OnDecoded(address, box, image); },
        Qt::QueuedConnection);
  });
}

void PictureLoader::OnDecoded(const QString& address, QSize box, const QImage& image) {
  if (image.isNull()) {
    Fail(address, box);
    return;
  }
  cache_.Put(address, box, image);
  if (wanted_.remove(RequestKey(address, box)) > 0) emit pictureReady(address, box, image);
}

void PictureLoader::Fail(const QString& address, QSize box) {
  if (wanted_.remove(RequestKey(address, box)) > 0) emit pictureFailed(address, box);
}

}  // namespace corvane
