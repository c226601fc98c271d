// The Welcome window's table. The busy label 标签2 comes after the tutorial label 标签1 so that
// it lies on top of it when shown.
#include "ui/windows/welcome/welcome_units.h"

namespace corvane {
namespace {

// The busy label at (40,16), 352×72, covers the tutorial link at (32,16), 352×64, except the
// link's leftmost 8 pixels. It starts hidden and WelcomeWindow shows it while downloads run. The
// enter button at top 93 sits below the link's bottom at 80, so the two do not overlap.
constexpr UnitPlan kUnits[] = {
    {.name = welcome_units::kTutorialLink,
     .kind = UnitKind::kLabel,
     .left = 32,
     .top = 16,
     .width = 352,
     .height = 64,
     .text = "点击下载视频教程",
     .font_px = 32,
     .color = kBlue,
     .align = Align::kCenter,
     .hand_pointer = true,
     .events = kLeftPressed},
    {.name = welcome_units::kEnter,
     .kind = UnitKind::kButton,
     .left = 82,
     .top = 93,
     .width = 248,
     .height = 40,
     .text = "点击直接进入",
     .font_px = 19,
     .bold = true,
     .align = Align::kCenter,
     .events = kClicked},
    {.name = welcome_units::kDownloading,
     .kind = UnitKind::kLabel,
     .left = 40,
     .top = 16,
     .width = 352,
     .height = 72,
     .text = "正在下载请稍候......",
     .font_px = 20,
     .bold = true,
     .color = kRed,
     .align = Align::kCenter,
     .visible = false},
};

}  // namespace

const WindowPlan& WelcomeWindowPlan() {
  // A fixed 410×173 window, centred and not sizable, with no menus. Its only window event is
  // creation, which WelcomeWindow::OnCreated uses to start the update check.
  static const WindowPlan plan{.title = " Corvane V2.0",
                               .width = 410,
                               .height = 173,
                               .placement = Placement::kCentred,
                               .sizable = false,
                               .events = kCreated,
                               .unit_groups = {kUnits},
                               .menus = {}};
  return plan;
}

}  // namespace corvane
