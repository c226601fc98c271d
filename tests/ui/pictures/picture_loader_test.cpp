#include "ui/pictures/picture_loader.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <QBuffer>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <thread>

#include "net/fetch.h"
#include "net/transfer_engine.h"
#include "samplesite/sample_site.h"
#include "support/grid_test_support.h"
#include "support/loopback_server.h"
#include "ui/grid/result_grid.h"
#include "ui/pictures/picture_cache.h"
#include "ui/pictures/picture_decoder.h"

namespace corvane {
namespace {

using testing::ClosedLoopbackPort;
using testing::LoopbackServer;
using testing::MakeRecord;

// Runs `work` on a thread of its own and returns its result. JPEG decoding in the tests stays off
// the main thread as in the program: the leak checker's scan of the main thread's dynamic TLS
// can trip over the JPEG library's thread-local data when that thread used it.
template <typename Work>
auto OffMainThread(Work work) {
  decltype(work()) result;
  std::thread([&] { result = work(); }).join();
  return result;
}

// Runs the event loop until `done` holds; false after `ms` milliseconds without it.
bool WaitFor(const std::function<bool()>& done, int ms = 15'000) {
  QElapsedTimer timer;
  timer.start();
  while (!done()) {
    if (timer.elapsed() > ms) return false;
    QTest::qWait(5);
  }
  return true;
}

QByteArray Encode(const QImage& image, const char* format) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, format);
  return bytes;
}

void PutBigEndian(QByteArray& bytes, qsizetype at, quint32 value, int width) {
  for (int i = 0; i < width; ++i) {
    bytes[at + i] = static_cast<char>((value >> (8 * (width - 1 - i))) & 0xff);
  }
}

// A small PNG whose header declares width x height (its pixel data is the 8 x 8 original's).
QByteArray PngDeclaring(quint32 width, quint32 height) {
  QImage small(8, 8, QImage::Format_RGB32);
  small.fill(Qt::blue);
  QByteArray png = Encode(small, "PNG");
  // Signature (8), IHDR length (4), "IHDR" (4), width, height, ..., CRC over type and data.
  PutBigEndian(png, 16, width, 4);
  PutBigEndian(png, 20, height, 4);
  const auto* chunk = reinterpret_cast<const Bytef*>(png.constData() + 12);
  PutBigEndian(png, 29, static_cast<quint32>(crc32(0, chunk, 17)), 4);
  return png;
}

// A small JPEG whose frame header declares width x height.
QByteArray JpegDeclaring(quint16 width, quint16 height) {
  QImage small(8, 8, QImage::Format_RGB32);
  small.fill(Qt::blue);
  QByteArray jpeg = Encode(small, "JPEG");
  const qsizetype frame = jpeg.indexOf(QByteArray("\xff\xc0", 2));
  // Marker (2), length (2), precision (1), height (2), width (2).
  PutBigEndian(jpeg, frame + 5, height, 2);
  PutBigEndian(jpeg, frame + 7, width, 2);
  return jpeg;
}

// A GIF of one pixel, written by hand: Qt has no GIF writer. Header, a 1 x 1 screen with a
// two-colour table, black and white, one image of one pixel, its LZW data, the end.
QByteArray TinyGif() {
  static const unsigned char kBytes[] = {'G',  'I',  'F',  '8',  '9',  'a',  0x01, 0x00, 0x01,
                                         0x00, 0x80, 0x00, 0x00, 0x00, 0x00, 0x00, 0xff, 0xff,
                                         0xff, 0x2c, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x01,
                                         0x00, 0x00, 0x02, 0x02, 0x44, 0x01, 0x00, 0x3b};
  return QByteArray(reinterpret_cast<const char*>(kBytes), sizeof kBytes);
}

TEST(PictureDecoderTest, RefusesWhatIsNoPictureOrDeclaresTooManyPixels) {
  OffMainThread([] {
    const PictureLimits limits;  // 4096 x 4096 pixels at most
    struct Case {
      const char* name;
      QByteArray bytes;
    };
    const Case refused[] = {
        {"empty", {}},
        {"html", "<html><body>not found</body></html>"},
        {"png declaring 100000 x 100000", PngDeclaring(100'000, 100'000)},
        {"png declaring 5000 x 5000", PngDeclaring(5000, 5000)},
        {"jpeg declaring 65000 x 65000", JpegDeclaring(65'000, 65'000)},
        {"truncated png", Encode(QImage(8, 8, QImage::Format_RGB32), "PNG").left(20)},
    };
    for (const Case& c : refused)
      EXPECT_TRUE(DecodePicture(c.bytes, {}, limits).isNull()) << c.name;

    // The guard counts declared pixels: a real picture one pixel row over the limit is refused.
    QImage square(100, 100, QImage::Format_RGB32);
    square.fill(Qt::green);
    const PictureLimits small{100 * 99, 1024};
    EXPECT_TRUE(DecodePicture(Encode(square, "PNG"), {}, small).isNull());
    EXPECT_TRUE(DecodePicture(Encode(square, "JPEG"), {20, 20}, small).isNull());
    EXPECT_EQ(DecodePicture(Encode(square.copy(0, 0, 100, 99), "PNG"), {}, small).size(),
              QSize(100, 99));

    QImage wide(300, 100, QImage::Format_RGB32);
    wide.fill(Qt::red);
    EXPECT_EQ(DecodePicture(Encode(wide, "PNG"), {}, limits).size(), QSize(300, 100));
    EXPECT_EQ(DecodePicture(Encode(wide, "JPEG"), {60, 24}, limits).size(), QSize(60, 20));
    EXPECT_EQ(DecodePicture(Encode(wide, "PNG"), {600, 600}, limits).size(), QSize(300, 100))
        << "never enlarged";
    EXPECT_EQ(DecodePicture(Encode(wide, "PNG"), {}, PictureLimits{4096 * 4096, 150}).size(),
              QSize(150, 50));
    // The formats product pictures come in decode; a body in any other is refused unread.
    for (const char* format : {"PNG", "JPEG", "WEBP"}) {
      EXPECT_EQ(DecodePicture(Encode(wide, format), {60, 24}, limits).size(), QSize(60, 20))
          << format;
    }
    EXPECT_EQ(DecodePicture(TinyGif(), {}, limits).size(), QSize(1, 1)) << "GIF";
    for (const char* format : {"BMP", "PPM", "TIFF", "ICO", "XPM"}) {
      const QByteArray body = Encode(wide, format);
      EXPECT_FALSE(body.isEmpty()) << format << " could not be written";
      EXPECT_TRUE(DecodePicture(body, {60, 24}, limits).isNull()) << format;
    }
    EXPECT_TRUE(DecodePicture("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"9\"/>", {}, limits)
                    .isNull())
        << "SVG";
    return 0;
  });
}

TEST(PictureCacheTest, StaysWithinItsBoundDroppingTheLeastRecentlyUsed) {
  const QImage picture(10, 25, QImage::Format_RGB32);  // 1 000 bytes
  PictureCache cache(3000);
  cache.Put("a", {10, 25}, picture);
  cache.Put("b", {10, 25}, picture);
  cache.Put("c", {10, 25}, picture);
  ASSERT_TRUE(cache.Find("a", {10, 25}));  // a is now the most recently used
  cache.Put("d", {10, 25}, picture);
  EXPECT_FALSE(cache.Find("b", {10, 25}));
  EXPECT_TRUE(cache.Find("a", {10, 25}));
  EXPECT_EQ(cache.TotalBytes(), 3000u);
  cache.Put("huge", {}, QImage(50, 25, QImage::Format_RGB32));
  EXPECT_FALSE(cache.Find("huge", {}));
  EXPECT_EQ(cache.TotalBytes(), 3000u);
  cache.Put("a", {10, 25}, QImage(1, 10, QImage::Format_RGB32));  // replaced, not added
  EXPECT_EQ(cache.TotalBytes(), 2040u);
  // Another box of the same address is another entry.
  EXPECT_FALSE(cache.Find("a", {}));
  cache.Put("a", {}, QImage(10, 10, QImage::Format_RGB32));
  EXPECT_TRUE(cache.Find("a", {10, 25}));
  EXPECT_EQ(cache.TotalBytes(), 2440u);
}

class PictureLoaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(site_.Start());
    grid_.resize(894, 488);
    grid_.show();
  }

  std::string Base() const { return site_.BaseUrl(); }
  QString Picture(int n, int id, const char* type = "jpg") const {
    return QString::fromStdString(Base()) +
           QStringLiteral("/img/p%1-%2.%3").arg(n).arg(id).arg(type);
  }
  // The picture the loader gives for `address` in the grid's picture box, decoded here.
  QImage Expected(const QString& address, const ResultGrid& grid) const {
    const std::string bytes = FetchRaw(address.toStdString()).body;
    const QSize box(grid.columnWidth(0), grid.Settings().row_height);
    return OffMainThread([&] { return DecodePicture(QByteArray::fromStdString(bytes), box, {}); });
  }
  static QImage Shown(const ResultGrid& grid, int row) {
    return testing::CellOf(grid, row, Field::kImageUrl)
        .data(RecordModel::kPictureRole)
        .value<QPixmap>()
        .toImage();
  }
  static bool AllShown(const ResultGrid& grid, const std::vector<int>& rows) {
    return std::all_of(rows.begin(), rows.end(),
                       [&grid](int row) { return testing::HasPicture(grid, row); });
  }
  int Requests(const std::string& path) const {
    const auto log = site_.RequestLog();
    return static_cast<int>(std::count(log.begin(), log.end(), path));
  }

  SampleSite site_;
  TransferEngine engine_;
  ResultGrid grid_{GridSettings{}};
};

TEST_F(PictureLoaderTest, FillsPicturesInAsTheyArriveAndLeavesFailedCellsEmpty) {
  PictureLoader loader(engine_, FetchOptions{});
  grid_.SetPictureLoader(&loader);
  QSignalSpy failed(&loader, &PictureLoader::pictureFailed);
  const QString closed =
      QStringLiteral("http://127.0.0.1:%1/img/p1-1.jpg").arg(ClosedLoopbackPort());
  const std::vector<ProductRecord> records = {
      MakeRecord(1, Picture(1, 11)),
      MakeRecord(2, Picture(2, 12, "png")),
      MakeRecord(3, QString::fromStdString(Base()) + "/img/none.jpg"),  // 404
      MakeRecord(4, QString::fromStdString(Base()) + "/item?id=4"),     // an HTML page
      MakeRecord(5, closed),
      MakeRecord(6, QStringLiteral("file:///etc/hostname")),
      MakeRecord(7, QString()),
      MakeRecord(8, Picture(3, 13)),
  };
  grid_.ShowRecords(records);
  // Rows are usable before any picture arrives.
  EXPECT_EQ(grid_.RecordCount(), 8);
  testing::Click(grid_, Qt::LeftButton, 1, 1);
  EXPECT_EQ(grid_.CurrentRecord()->second, records[1]);

  ASSERT_TRUE(WaitFor([&] { return AllShown(grid_, {0, 1, 7}) && failed.count() == 4; }));
  ASSERT_TRUE(WaitFor([&] { return engine_.Pending() == 0; }));  // nothing more can come
  for (const int row : {2, 3, 4, 5, 6}) EXPECT_FALSE(testing::HasPicture(grid_, row)) << row;
  for (const int row : {0, 1, 7}) {
    EXPECT_EQ(Shown(grid_, row), Expected(ToQString(records[row][Field::kImageUrl]), grid_)) << row;
  }
  EXPECT_EQ(Shown(grid_, 0).height(), grid_.Settings().row_height) << "fitted to the row";
}

TEST_F(PictureLoaderTest, MergesRequestsForOneAddress) {
  PictureLoader loader(engine_, FetchOptions{});
  site_.SetLatency(std::chrono::milliseconds(100));
  ResultGrid other{GridSettings{}};
  grid_.SetPictureLoader(&loader);
  other.SetPictureLoader(&loader);
  const std::vector<ProductRecord> records = {
      MakeRecord(1, Picture(4, 1)), MakeRecord(2, Picture(4, 1)), MakeRecord(3, Picture(5, 2))};
  grid_.ShowRecords(records);
  other.ShowRecords(records);
  ASSERT_TRUE(WaitFor([&] { return AllShown(grid_, {0, 1, 2}) && AllShown(other, {0, 1, 2}); }));
  EXPECT_EQ(Requests("/img/p4-1.jpg"), 1);
  EXPECT_EQ(Requests("/img/p5-2.jpg"), 1);

  // Shown again: from the cache, no request.
  grid_.ShowRecords(records);
  EXPECT_TRUE(AllShown(grid_, {0, 1, 2}));
  EXPECT_EQ(Requests("/img/p4-1.jpg"), 1);
}

TEST_F(PictureLoaderTest, PicturesOfAnOlderPageNeverLandOnANewerOne) {
  PictureLoader loader(engine_, FetchOptions{});
  site_.SetLatency(std::chrono::milliseconds(150));
  grid_.SetPictureLoader(&loader);
  ResultGrid witness{GridSettings{}};
  witness.SetPictureLoader(&loader);
  const std::vector<ProductRecord> older = {
      MakeRecord(1, Picture(1, 1)), MakeRecord(2, Picture(2, 2)), MakeRecord(3, Picture(3, 3))};
  QSignalSpy failed(&loader, &PictureLoader::pictureFailed);
  grid_.ShowRecords(older);
  witness.ShowRecords(older);
  // The newer page: row 1 has no picture, row 2 one that fails, row 3 another picture.
  const std::vector<ProductRecord> newer = {
      MakeRecord(11), MakeRecord(12, QString::fromStdString(Base()) + "/img/none.jpg"),
      MakeRecord(13, Picture(6, 6))};
  grid_.ShowRecords(newer);
  ASSERT_TRUE(WaitFor([&] { return AllShown(witness, {0, 1, 2}) && AllShown(grid_, {2}); }));
  ASSERT_TRUE(WaitFor([&] { return failed.count() == 1; }));  // the failing picture's answer too
  EXPECT_FALSE(testing::HasPicture(grid_, 0));
  EXPECT_FALSE(testing::HasPicture(grid_, 1));
  EXPECT_EQ(Shown(grid_, 2), Expected(Picture(6, 6), grid_));

  // A rewritten row gets its new picture, and only that one.
  ProductRecord changed = newer[0];
  changed[Field::kImageUrl] = ToText(Picture(7, 7));
  grid_.RewriteRow(0, changed);
  ASSERT_TRUE(WaitFor([&] { return AllShown(grid_, {0}); }));
  EXPECT_EQ(Shown(grid_, 0), Expected(Picture(7, 7), grid_));
}

TEST_F(PictureLoaderTest, KeepsPicturesAtTheSizeTheyAreDrawnNotTheirBodies) {
  PictureLoader loader(engine_, FetchOptions{});
  grid_.SetPictureLoader(&loader);
  const std::vector<ProductRecord> records = {MakeRecord(1, Picture(6, 21)),
                                              MakeRecord(2, Picture(7, 22, "png"))};
  grid_.ShowRecords(records);
  ASSERT_TRUE(WaitFor([&] { return AllShown(grid_, {0, 1}); }));
  // The 80 x 80 pictures fitted to the row, and nothing else: no body stays.
  std::size_t drawn = 0;
  for (const int row : {0, 1}) {
    ASSERT_LT(Shown(grid_, row).height(), 80) << row;
    drawn += static_cast<std::size_t>(Shown(grid_, row).sizeInBytes());
  }
  EXPECT_EQ(loader.CacheBytes(), drawn);

  // Asked for at another size (a narrower picture column), a picture is fetched again.
  grid_.setColumnWidth(0, 12);
  ASSERT_TRUE(WaitFor([&] {
    const QImage shown = Shown(grid_, 0);
    return !shown.isNull() && shown.width() <= 12;
  }));
  EXPECT_EQ(Requests("/img/p6-21.jpg"), 2);
}

TEST_F(PictureLoaderTest, CacheStaysWithinItsBound) {
  PictureLoaderSettings settings;
  settings.cache_bytes = 5'000;  // room for two pictures fitted to a row: 24 x 24, 2 304 bytes
  PictureLoader loader(engine_, FetchOptions{}, settings);
  std::size_t most = 0;
  QObject::connect(&loader, &PictureLoader::pictureReady,
                   [&] { most = std::max(most, loader.CacheBytes()); });
  grid_.SetPictureLoader(&loader);
  std::vector<ProductRecord> records;
  for (int k = 0; k < 8; ++k) records.push_back(MakeRecord(k, Picture(k, 100 + k)));
  grid_.ShowRecords(records);
  ASSERT_TRUE(WaitFor([&] { return AllShown(grid_, {0, 1, 2, 3, 4, 5, 6, 7}); }));
  EXPECT_GT(most, 0u);
  EXPECT_LE(most, settings.cache_bytes);
  EXPECT_LE(loader.CacheBytes(), loader.CacheLimit());
}

TEST_F(PictureLoaderTest, RefusesADecompressionBombAndHonoursTheBodyCap) {
  const QByteArray bomb = PngDeclaring(60'000, 60'000);
  const std::string big(64 * 1024, 'x');
  LoopbackServer server([&](httplib::Server& s) {
    s.Get("/bomb.png", [&](const httplib::Request&, httplib::Response& response) {
      response.set_content(bomb.toStdString(), "image/png");
    });
    s.Get("/big.jpg", [&](const httplib::Request&, httplib::Response& response) {
      response.set_content(big, "image/jpeg");
    });
  });
  PictureLoaderSettings settings;
  settings.max_picture_bytes = 16 * 1024;
  PictureLoader loader(engine_, FetchOptions{}, settings);
  QSignalSpy failed(&loader, &PictureLoader::pictureFailed);
  grid_.SetPictureLoader(&loader);
  grid_.ShowRecords({MakeRecord(1, QString::fromStdString(server.Url("/bomb.png"))),
                     MakeRecord(2, QString::fromStdString(server.Url("/big.jpg"))),
                     MakeRecord(3, Picture(1, 1))});
  ASSERT_TRUE(WaitFor([&] { return failed.count() == 2 && AllShown(grid_, {2}); }));
  EXPECT_FALSE(testing::HasPicture(grid_, 0));
  EXPECT_FALSE(testing::HasPicture(grid_, 1));
}

TEST_F(PictureLoaderTest, FetchesAtOnceAndReusesConnectionsForTheNextPage) {
  const std::string jpeg = FetchRaw(Picture(2, 1).toStdString()).body;
  ASSERT_FALSE(jpeg.empty());
  std::mutex mutex;
  std::condition_variable changed;
  std::set<int> ports;  // client ports seen, one per connection
  int in_flight = 0;
  int most_in_flight = 0;
  constexpr int kSideBySide = 3;
  auto server = std::make_unique<httplib::Server>();
  server->set_keep_alive_max_count(100);
  LoopbackServer pictures(std::move(server), [&](httplib::Server& s) {
    s.Get(R"(/p/\d+\.jpg)", [&](const httplib::Request& request, httplib::Response& response) {
      std::unique_lock lock(mutex);
      ports.insert(request.remote_port);
      most_in_flight = std::max(most_in_flight, ++in_flight);
      changed.notify_all();
      // Each answer waits until kSideBySide requests have been in flight together; the 10 s
      // only guard against a loader that fetches one at a time (the check below then fails).
      changed.wait_for(lock, std::chrono::seconds(10),
                       [&] { return most_in_flight >= kSideBySide; });
      --in_flight;
      response.set_content(jpeg, "image/jpeg");
    });
  });
  PictureLoader loader(engine_, FetchOptions{});
  grid_.SetPictureLoader(&loader);
  const auto page = [&](int first) {
    std::vector<ProductRecord> records;
    for (int k = first; k < first + 6; ++k) {
      records.push_back(
          MakeRecord(k, QString::fromStdString(pictures.Url("/p/" + std::to_string(k) + ".jpg"))));
    }
    return records;
  };
  grid_.ShowRecords(page(0));
  ASSERT_TRUE(WaitFor([&] { return AllShown(grid_, {0, 1, 2, 3, 4, 5}); }));
  std::set<int> first_ports;
  {
    const std::lock_guard lock(mutex);
    first_ports = ports;
    EXPECT_GE(most_in_flight, kSideBySide) << "the pictures of a page are fetched side by side";
  }
  grid_.ShowRecords(page(100));
  ASSERT_TRUE(WaitFor([&] { return AllShown(grid_, {0, 1, 2, 3, 4, 5}); }));
  const std::lock_guard lock(mutex);
  EXPECT_EQ(ports, first_ports) << "the next page goes over the same connections";
}

TEST_F(PictureLoaderTest, GoesAwaySafelyWhileTransfersRun) {
  site_.SetLatency(std::chrono::milliseconds(300));
  auto loader = std::make_unique<PictureLoader>(engine_, FetchOptions{});
  auto grid = std::make_unique<ResultGrid>(GridSettings{});
  grid->SetPictureLoader(loader.get());
  grid_.SetPictureLoader(loader.get());
  // As many pictures as may run at once on one host (the rest would wait for their places).
  constexpr int kPictures = 4;
  std::vector<ProductRecord> records;
  for (int k = 0; k < kPictures; ++k) records.push_back(MakeRecord(k, Picture(k, 200 + k)));
  grid->ShowRecords(records);
  grid_.ShowRecords(records);
  // The transfers are at the site, which holds each for its latency.
  ASSERT_TRUE(WaitFor([&] {
    int asked = 0;
    for (const std::string& target : site_.RequestLog()) asked += target.starts_with("/img/");
    return asked == kPictures;
  }));
  grid.reset();  // a grid closes first
  QCoreApplication::processEvents();
  loader.reset();  // then the loader, with transfers still running
  ASSERT_TRUE(WaitFor([&] { return engine_.Pending() == 0; }));
  QCoreApplication::processEvents();
  EXPECT_FALSE(testing::HasPicture(grid_, 0));
}

}  // namespace
}  // namespace corvane
