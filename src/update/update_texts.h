// The texts of the update check and the downloads: the program's own version and the messages the
// user sees, each a constant (titles and bodies are shown as they are, byte for byte).
#pragma once

#include <string_view>

#include "text/text.h"

namespace corvane {

// The program's own version, the project's version in CMake ("2.0").
inline constexpr std::string_view kOwnVersion = CORVANE_VERSION;

// A message box: a title and a body.
struct UserMessage {
  Text title;
  Text body;
  bool operator==(const UserMessage&) const = default;
};

// "更新提示" / "发现新版本，程序将进行自动更新": shown before the update archive is fetched.
const UserMessage& UpdateNoticeMessage();
// "更新完成" / "更新完成，文件保存在本软件的根目录": shown once the update archive is on disk.
const UserMessage& UpdateDoneMessage();
// "下载完成" / "视频教程下载完成，文件保存在本软件的根目录": the video tutorial is on disk.
const UserMessage& TutorialDoneMessage();

// The completion messages for a file saved outside the program's folder (whose folder was not
// the user's to write): the same title and the same words up to "保存在", then "下载目录：" and the
// file's path, "更新完成，文件保存在下载目录：/home/li/Downloads/Corvane.rar".
UserMessage UpdateDoneElsewhereMessage(const Text& path);
UserMessage TutorialDoneElsewhereMessage(const Text& path);

// Why an update check or a download did not succeed; each has a message of its own.
enum class UpdateFailure {
  kNotConfigured,      // no update server is set
  kServerUnreachable,  // the version text could not be fetched (network, timeout, refused)
  kNoVersionText,      // the server answered, but not with a version text (error status)
  kBadVersionText,     // the answer is empty or not a version number
  kDownloadFailed,     // the archive could not be fetched, or the answer was empty or an error
  kWriteFailed,        // the archive could not be written into the program folder
};

// The message for a failure of the update check or of the update archive download (title
// "更新失败"). Never empty.
const UserMessage& UpdateFailureMessage(UpdateFailure failure);
// The message for a failure of the video tutorial download (title "下载失败"). Never empty.
const UserMessage& TutorialFailureMessage(UpdateFailure failure);

// The Welcome window's title " Corvane V2.0" (with its leading space).
const Text& WelcomeTitle();
// The Welcome window's tutorial label "点击下载视频教程".
const Text& TutorialLabelText();
// The Welcome window's busy label "正在下载请稍候......".
const Text& DownloadingLabelText();

}  // namespace corvane
