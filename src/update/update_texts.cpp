/*
 * Holds the titles and texts shown to the user for the update and the tutorial. Fixed messages are
 * function-local statics built once and returned by reference, so the references stay valid for
 * the program's life. The "elsewhere" messages are built on each call, reusing the fixed titles,
 * with the saved path appended.
 */
#include "update/update_texts.h"

#include <array>
#include <cstddef>

namespace corvane {
namespace {

// Counts the failures on the rule that kWriteFailed is the last UpdateFailure. The table below
// needs exactly one entry per enumerator.
constexpr std::size_t kFailureCount = static_cast<std::size_t>(UpdateFailure::kWriteFailed) + 1;

}  // namespace

const UserMessage& UpdateNoticeMessage() {
  static const UserMessage message = UserMessage{"更新提示", "发现新版本，程序将进行自动更新"};
  return message;
}

const UserMessage& UpdateDoneMessage() {
  static const UserMessage message = UserMessage{"更新完成", "更新完成，文件保存在本软件的根目录"};
  return message;
}

const UserMessage& TutorialDoneMessage() {
  static const UserMessage message =
      UserMessage{"下载完成", "视频教程下载完成，文件保存在本软件的根目录"};
  return message;
}

UserMessage UpdateDoneElsewhereMessage(const Text& path) {
  return UserMessage{UpdateDoneMessage().title, "更新完成，文件保存在下载目录：" + path};
}

UserMessage TutorialDoneElsewhereMessage(const Text& path) {
  return UserMessage{TutorialDoneMessage().title, "视频教程下载完成，文件保存在下载目录：" + path};
}

const UserMessage& UpdateFailureMessage(UpdateFailure failure) {
  // Indexed by UpdateFailure, in its order.
  static const std::array<UserMessage, kFailureCount> messages = {
      UserMessage{"更新失败", "未设置更新服务器，无法检查更新"},
      UserMessage{"更新失败", "无法连接更新服务器，请检查网络后重试"},
      UserMessage{"更新失败", "更新服务器没有返回版本信息，请稍后重试"},
      UserMessage{"更新失败", "更新服务器返回的版本信息无法识别，未进行更新"},
      UserMessage{"更新失败", "更新文件下载失败，请稍后重试"},
      UserMessage{"更新失败", "无法将更新文件保存到本软件的根目录，请检查该目录是否可写"},
  };
  // Indexing by the enumerator's value ties each entry to its position, so reordering
  // UpdateFailure requires reordering this table too.
  return messages[static_cast<std::size_t>(failure)];
}

const UserMessage& TutorialFailureMessage(UpdateFailure failure) {
  static const UserMessage not_configured =
      UserMessage{"下载失败", "未设置更新服务器，无法下载视频教程"};
  static const UserMessage download_failed =
      UserMessage{"下载失败", "视频教程下载失败，请检查网络后重试"};
  static const UserMessage write_failed =
      UserMessage{"下载失败", "无法将视频教程保存到本软件的根目录，请检查该目录是否可写"};
  switch (failure) {
    case UpdateFailure::kNotConfigured:
      return not_configured;
    case UpdateFailure::kWriteFailed:
      return write_failed;
    // Every failure other than not-configured and write-failed, including the check failures, maps
    // to the generic download-failed text.
    default:
      return download_failed;
  }
}

const Text& WelcomeTitle() {
  // The leading space is part of the title, and kOwnVersion follows the "V" directly.
  static const Text text = " Corvane V" + Text(kOwnVersion);
  return text;
}

const Text& TutorialLabelText() {
  static const Text text = "点击下载视频教程";
  return text;
}

const Text& DownloadingLabelText() {
  static const Text text = "正在下载请稍候......";
  return text;
}

}  // namespace corvane
