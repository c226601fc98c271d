// The Welcome window's unit table and the names of its units.
#pragma once

#include <string_view>

#include "ui/framework/unit_plan.h"

namespace corvane {

namespace welcome_units {
inline constexpr std::string_view kTutorialLink = "标签1";
inline constexpr std::string_view kEnter = "按钮1";
inline constexpr std::string_view kDownloading = "标签2";
}  // namespace welcome_units

const WindowPlan& WelcomeWindowPlan();

}  // namespace corvane
