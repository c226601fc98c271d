// The settings window's unit table and the names of its units. The window is added to the
// program's five: every unit is marked added, as is the window.
#pragma once

#include <string_view>

#include "ui/framework/unit_plan.h"

namespace corvane {

namespace settings_units {
inline constexpr std::string_view kCouponRootLabel = "标签优惠券网站";
inline constexpr std::string_view kCouponRoot = "编辑框优惠券网站";
inline constexpr std::string_view kCookieLabel = "标签Cookie";
inline constexpr std::string_view kCookie = "编辑框Cookie";
inline constexpr std::string_view kProxyLabel = "标签代理";
inline constexpr std::string_view kProxy = "编辑框代理";
inline constexpr std::string_view kCaFileLabel = "标签证书文件";
inline constexpr std::string_view kCaFile = "编辑框证书文件";
inline constexpr std::string_view kHistoryLabel = "标签价格历史";
inline constexpr std::string_view kHistoryOn = "单选框记录";
inline constexpr std::string_view kHistoryOff = "单选框不记录";
inline constexpr std::string_view kHistoryPathLabel = "标签历史文件";
inline constexpr std::string_view kHistoryPath = "编辑框历史文件";
inline constexpr std::string_view kUpdateServerLabel = "标签更新服务器";
inline constexpr std::string_view kUpdateServer = "编辑框更新服务器";
inline constexpr std::string_view kCheckResult = "标签检查结果";
inline constexpr std::string_view kCheck = "按钮检查";
inline constexpr std::string_view kSave = "按钮保存";
inline constexpr std::string_view kCancel = "按钮取消";
}  // namespace settings_units

const WindowPlan& SettingsWindowPlan();

}  // namespace corvane
