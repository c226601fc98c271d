// The window registry: one row per window, found by its key, and a navigation button that opens
// its window from every search window.
#include <gtest/gtest.h>

#include <QPushButton>
#include <set>
#include <string>
#include <string_view>

#include "support/gui_test_support.h"
#include "ui/framework/unit_window.h"
#include "ui/program/window_registry.h"

namespace corvane {
namespace {

using testing_support::RecordingDesktop;

TEST(WindowRegistry, EveryWindowHasOneRowInIdOrderAndAKeyOfItsOwn) {
  // The registry rows must be in id order: row i has id i. EntryOf must return that very row,
  // which is why the addresses are compared. Keys must be unique, WindowIdFromKey must map each
  // key back to its id, and every key must appear in WindowKeys(). Unknown and empty keys are
  // refused.
  const std::span<const WindowEntry> rows = AllWindows();
  std::set<std::string_view> keys;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const WindowEntry& row = rows[i];
    SCOPED_TRACE(std::string(row.key));
    EXPECT_EQ(static_cast<std::size_t>(row.id), i) << "the window set keeps its windows by id";
    EXPECT_EQ(&EntryOf(row.id), &row);
    EXPECT_TRUE(keys.insert(row.key).second);
    WindowId found{};
    ASSERT_TRUE(WindowIdFromKey(row.key, &found));
    EXPECT_EQ(found, row.id);
    EXPECT_NE(WindowKeys().find(row.key), std::string::npos);
  }
  WindowId ignored{};
  EXPECT_FALSE(WindowIdFromKey("nosuch", &ignored));
  EXPECT_FALSE(WindowIdFromKey("", &ignored));
}

// Every pair of a source window and a target window with a strip button is tried on a fresh
// desktop. Only the four search windows may have the button. A click must open the target while
// the source stays open.
TEST(WindowRegistry, EachNavigationButtonOpensItsWindowFromEveryWindowThatHasIt) {
  // The windows that carry the navigation strip: the four search windows, no other.
  const auto has_strip = [](WindowId id) {
    return id == WindowId::kTaobao || id == WindowId::kCoupon1 || id == WindowId::kCoupon2 ||
           id == WindowId::kPicks;
  };
  for (const WindowEntry& from : AllWindows()) {
    for (const WindowEntry& to : AllWindows()) {
      if (to.strip_button.empty()) continue;
      SCOPED_TRACE(std::string(from.key) + " -> " + std::string(to.key));
      RecordingDesktop desktop;
      UnitWindow* window = desktop.Windows().Open(from.id);
      ASSERT_NE(window, nullptr);
      const bool has_button = window->units().Find(to.strip_button) != nullptr;
      ASSERT_EQ(has_button, has_strip(from.id));
      if (!has_button) continue;
      window->Require<QPushButton>(to.strip_button)->click();
      EXPECT_NE(desktop.Windows().Find(to.id), nullptr);
      EXPECT_NE(desktop.Windows().Find(from.id), nullptr) << "the window clicked on stays open";
    }
  }
}

}  // namespace
}  // namespace corvane
