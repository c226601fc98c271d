// Load: looks up every coupon of a page of 44 rows, then searches, pages and opens and closes
// the search windows at random (fixed seed) against the sample site with latency and faults on,
// for CORVANE_LOAD_SECONDS (default 20) seconds. Every round ends with all windows closed. Checks
// the windows come back from every request, that closing them frees every widget, and that
// neither the bytes in use nor resident memory grow from the first rounds to the last.
#include <gtest/gtest.h>
#include <malloc.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "samplesite/page_generators.h"
#include "support/gui_test_support.h"
#include "support/in_process_demo.h"
#include "ui/grid/result_grid.h"
#include "ui/pictures/picture_loader.h"
#include "ui/search/search_band_units.h"
#include "ui/windows/coupon/coupon_window.h"
#include "ui/windows/taobao/taobao_units.h"
#include "ui/windows/taobao/taobao_window.h"

// AddressSanitizer's: returns the free memory its allocator holds to the system. Absent (null)
// from a build without it.
extern "C" void __sanitizer_purge_allocator() __attribute__((weak));
// AddressSanitizer's: bytes in blocks allocated and not yet freed.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes() __attribute__((weak));

namespace corvane {
namespace {

using testing_support::RecordingDesktop;
using testing_support::WaitFor;

// VmRSS of this process in KiB, after the allocator gave its free memory back to the system (so
// that what is left is what the program holds); 0 when it cannot be read.
long ResidentKib() {
  if (__sanitizer_purge_allocator != nullptr) __sanitizer_purge_allocator();
  malloc_trim(0);
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.starts_with("VmRSS:")) return std::atol(line.c_str() + 6);
  }
  return 0;
}

// Bytes of heap blocks in use (allocated and not freed), in KiB: what the program keeps,
// however the allocator lays it out.
long LiveHeapKib() {
  if (__sanitizer_get_current_allocated_bytes != nullptr) {
    return static_cast<long>(__sanitizer_get_current_allocated_bytes() / 1024);
  }
  const struct mallinfo2 heap = mallinfo2();
  return static_cast<long>((heap.uordblks + heap.hblkhd) / 1024);
}

// The second and the last quarter of `values` (at least one value each when there are four).
struct Quarters {
  std::vector<long> second;
  std::vector<long> last;
};
Quarters SecondAndLastQuarters(const std::vector<long>& values) {
  const auto quarter = static_cast<std::ptrdiff_t>(values.size() / 4);
  return {{values.begin() + quarter, values.begin() + 2 * quarter},
          {values.end() - quarter, values.end()}};
}

void PrintRounds(const char* what, const std::vector<long>& values) {
  std::cout << "load: " << what << " per round (KiB):";
  for (const long kib : values) std::cout << ' ' << kib;
  std::cout << "\n";
}

int LoadSeconds() {
  const char* text = std::getenv("CORVANE_LOAD_SECONDS");
  const int seconds = text ? std::atoi(text) : 0;
  return seconds > 0 ? seconds : 20;
}

constexpr WindowId kSearchWindows[] = {WindowId::kTaobao, WindowId::kCoupon1, WindowId::kCoupon2};
constexpr Misbehaviour kFaults[] = {Misbehaviour::kNone,        Misbehaviour::kNone,
                                    Misbehaviour::kNone,        Misbehaviour::kCutOff,
                                    Misbehaviour::kServerError, Misbehaviour::kNotFound,
                                    Misbehaviour::kSlowDrip,    Misbehaviour::kWrongCharset,
                                    Misbehaviour::kNotAPicture, Misbehaviour::kPictureBomb};
const char* const kKeywords[] = {"连衣裙", "手机", "耳机", "sports shoes", "茶叶"};

class Load {
 public:
  Load() {
    FetchOptions& fetch = desktop_.context.config.fetch;
    fetch.connect_timeout_ms = 1'000;
    fetch.total_timeout_ms = 2'000;
    fetch.max_body_bytes = 2u << 20;
    site_ = StartInProcessDemoSite(desktop_.context.config);
    // A small cache: it is full after the first rounds and its bound then holds memory flat.
    PictureLoaderSettings settings;
    settings.cache_bytes = 4u << 20;
    pictures_ =
        std::make_unique<PictureLoader>(desktop_.engine, desktop_.context.config.fetch, settings);
    desktop_.context.pictures = pictures_.get();
  }
  ~Load() {
    desktop_.windows.reset();
    RecordingDesktop::Settle();
  }

  SampleSite* site() { return site_.get(); }
  WindowSet& windows() { return desktop_.Windows(); }

  static bool Busy(QWidget* window) {
    if (auto* taobao = qobject_cast<TaobaoWindow*>(window)) return taobao->busy();
    if (auto* coupon = qobject_cast<CouponWindow*>(window)) return coupon->busy();
    return false;
  }
  static ResultGrid* Grid(QWidget* window) {
    if (auto* taobao = qobject_cast<TaobaoWindow*>(window)) return taobao->grid();
    return qobject_cast<CouponWindow*>(window)->grid();
  }
  static QString Status(QWidget* window) {
    return window->findChild<QLabel*>(ToQString(band_units::kStatus))->text();
  }
  // Clicks `button` on `window`; false when the window stays busy for 20 s.
  static bool Press(QWidget* window, std::string_view button) {
    window->findChild<QPushButton*>(ToQString(button))->click();
    return WaitFor([window] { return !Busy(window); });
  }
  static void SetKeyword(QWidget* window, const char* keyword) {
    window->findChild<QLineEdit*>(ToQString(band_units::kKeyword))
        ->setText(QString::fromUtf8(keyword));
  }
  // Looks up the coupons of every row of the Taobao window; false when it does not finish.
  static bool LookUpAll(TaobaoWindow* window) {
    for (QAction* action : window->RequireMenu(taobao_units::kPriceMenu)->actions()) {
      if (action->text() == ToQString(taobao_units::kLookUpAll)) action->trigger();
    }
    return QTest::qWaitFor([window] { return Status(window).contains(QStringLiteral("查询完成")); },
                           60'000);
  }
  bool WaitUntilDelivered() { return testing_support::WaitUntilDelivered(desktop_.engine); }
  std::size_t Messages() const { return desktop_.messages.size(); }
  void CloseAll() {
    for (const WindowId id : kSearchWindows) {
      if (QWidget* window = windows().Find(id)) window->close();
    }
  }

 private:
  RecordingDesktop desktop_;
  std::unique_ptr<SampleSite> site_;
  std::unique_ptr<PictureLoader> pictures_;
};

TEST(LoadTest, RandomSearchesPagingAndWindowsKeepMemoryBounded) {
  Load load;
  ASSERT_NE(load.site(), nullptr);
  const qsizetype widgets_before = QApplication::allWidgets().size();
  load.site()->SetLatency(std::chrono::milliseconds(20));

  auto* taobao = qobject_cast<TaobaoWindow*>(load.windows().Open(WindowId::kTaobao));
  ASSERT_NE(taobao, nullptr);
  ASSERT_TRUE(Load::Press(taobao, band_units::kSearch));
  // A page of 44 entries, the promoted ones among them not shown.
  const int rows = Load::Grid(taobao)->RecordCount();
  ASSERT_EQ(rows, kProductSearchPageSize - kProductSearchPromoted);
  ASSERT_TRUE(Load::LookUpAll(taobao));
  EXPECT_EQ(Load::Status(taobao), QStringLiteral("全部商品优惠券查询完成：%1 件商品").arg(rows));

  std::mt19937 random(20261213);
  auto pick = [&random](int count) {
    return std::uniform_int_distribution<int>(0, count - 1)(random);
  };
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(LoadSeconds());
  std::vector<long> rss;
  std::vector<long> live;
  int steps = 0;
  while (std::chrono::steady_clock::now() < end || rss.size() < 4) {
    for (int i = 0; i < 12; ++i, ++steps) {
      load.site()->SetMisbehaviour(kFaults[pick(std::size(kFaults))]);
      const WindowId id = kSearchWindows[pick(std::size(kSearchWindows))];
      QWidget* window = load.windows().Find(id);
      if (window == nullptr) window = load.windows().Open(id);
      ASSERT_NE(window, nullptr);
      switch (pick(6)) {
        case 0:
        case 1:
          Load::SetKeyword(window, kKeywords[pick(std::size(kKeywords))]);
          ASSERT_TRUE(Load::Press(window, band_units::kSearch));
          break;
        case 2:
          ASSERT_TRUE(Load::Press(window, band_units::kNext));
          break;
        case 3:
          ASSERT_TRUE(Load::Press(window, band_units::kPrevious));
          break;
        case 4:
          if (auto* tb = qobject_cast<TaobaoWindow*>(window); tb && Load::Grid(tb)->RecordCount()) {
            load.site()->SetMisbehaviour(Misbehaviour::kNone);
            ASSERT_TRUE(Load::LookUpAll(tb));
          }
          break;
        default:
          // Closed while a request may still run.
          window->findChild<QPushButton*>(ToQString(band_units::kSearch))->click();
          window->close();
          break;
      }
      RecordingDesktop::Settle();
    }
    load.site()->SetMisbehaviour(Misbehaviour::kNone);
    // Late answers and pictures arrive before the windows close.
    ASSERT_TRUE(load.WaitUntilDelivered());
    load.CloseAll();
    // Every widget of the closed windows goes with them.
    ASSERT_TRUE(WaitFor([&] {
      RecordingDesktop::Settle();
      return QApplication::allWidgets().size() == widgets_before;
    })) << QApplication::allWidgets().size()
        << " widgets left, " << widgets_before << " before";
    live.push_back(LiveHeapKib());
    rss.push_back(ResidentKib());
  }
  ASSERT_GT(rss.front(), 0);
  std::cout << "load: " << LoadSeconds() << " s, " << rss.size() << " rounds, " << steps
            << " steps, VmRSS first round " << rss.front() << " KiB, last round " << rss.back()
            << " KiB, heap in use first round " << live.front() << " KiB, last round "
            << live.back() << " KiB, messages " << load.Messages() << "\n";
  PrintRounds("VmRSS", rss);
  PrintRounds("heap in use", live);
  // The first rounds warm up (fonts, thread pools, the picture cache, the pattern engines'
  // caches), so the second quarter of the run is the reference for the last. What the program
  // keeps is the heap in use: it may grow by the bounded caches still filling, never by a round's
  // worth of anything. A round can end while an answer is still being read, so the least of
  // each quarter is compared: what is kept raises every later round.
  const Quarters live_quarters = SecondAndLastQuarters(live);
  const long live_settled = std::ranges::min(live_quarters.second);
  const long live_last = std::ranges::min(live_quarters.last);
  EXPECT_LE(live_last, live_settled + live_settled / 4 + 2048)
      << "heap in use: settled " << live_settled << " KiB, last " << live_last << " KiB";
  // Resident memory also holds what the allocator keeps for reuse; the sanitizers' allocator
  // keeps free blocks per thread and per block size, and it settles only slowly, so this bound
  // catches gross growth only.
  const Quarters rss_quarters = SecondAndLastQuarters(rss);
  const long rss_settled = std::ranges::max(rss_quarters.second);
  const long rss_last = std::ranges::max(rss_quarters.last);
  EXPECT_LE(rss_last, rss_settled + rss_settled / 2)
      << "resident: settled " << rss_settled << " KiB, last " << rss_last << " KiB";
}

}  // namespace
}  // namespace corvane
