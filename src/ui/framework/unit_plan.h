// Windows as data: the unit table of a window (units, popup menus, window settings), from which
// one builder makes every window. Texts in these tables are UTF-8.
#pragma once

#include <span>
#include <string_view>
#include <vector>

namespace corvane {

enum class UnitKind { kButton, kLabel, kEdit, kRadio, kShape, kGrid };
enum class Align { kLeft, kCenter };

// Events a unit binds; a handler can only be bound to an event that its unit's table row names.
enum UnitEvent : unsigned {
  kNoEvent = 0,
  kClicked = 1,         // button, menu item
  kContentChanged = 2,  // edit box
  kLeftPressed = 4,     // label
  kRightPressed = 8,    // grid
};

// Window events a window binds.
enum WindowEvent : unsigned {
  kCreated = 1,
  kSizeChanged = 2,
  kAboutToBeDestroyed = 4,
};

struct Rgb {
  int r = 0;
  int g = 0;
  int b = 0;
};
inline constexpr Rgb kBlack{0, 0, 0};
inline constexpr Rgb kBlue{0, 0, 255};
inline constexpr Rgb kRed{255, 0, 0};

// One unit of a window. Positions are pixels from the top-left corner of the container's inner
// area; the container is a shape box of the same window, or the window when empty.
struct UnitPlan {
  std::string_view name = {};
  UnitKind kind = UnitKind::kLabel;
  std::string_view container = {};
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  std::string_view text = {};
  int font_px = 0;  // character height in pixels; 0: the default user-interface font
  bool bold = false;
  Rgb color = kBlack;  // text colour
  Align align = Align::kLeft;
  bool word_wrap = false;
  bool border = false;  // a single-line border (labels)
  bool visible = true;
  bool enabled = true;
  bool checked = false;
  bool hand_pointer = false;
  unsigned events = kNoEvent;
  bool added = false;  // a unit this program adds to the window's original layout
};

// A popup menu under a title item that is never shown; "-" is a separator.
struct MenuPlan {
  std::string_view title;
  std::span<const std::string_view> items;
  // Items this program adds to the menu's original ones, after them.
  std::span<const std::string_view> added_items = {};
};

// The property of a built menu item (QAction) that is true for an added item.
inline constexpr char kAddedProperty[] = "added";

enum class Placement { kMaximized, kCentred };

struct WindowPlan {
  std::string_view title;  // begins with a space
  int width = 0;           // outer size, frame and title bar included
  int height = 0;
  Placement placement = Placement::kCentred;
  bool sizable = false;  // sizable border and a maximize button
  unsigned events = 0;   // WindowEvent bits
  // The units in build order: a shape box comes before the units it holds, and a unit lies on
  // top of the units before it.
  std::vector<std::span<const UnitPlan>> unit_groups;
  std::span<const MenuPlan> menus;
  bool added = false;  // a window this program adds to the original five
};

}  // namespace corvane
