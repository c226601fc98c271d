#include "ui/windows/settings/settings_window.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTemporaryFile>
#include <array>

#include "app/history_store.h"
#include "ui/windows/settings/setting_changes.h"
#include "ui/windows/settings/settings_units.h"
#include "ui/windows/settings/site_check.h"

namespace corvane {
namespace {

using namespace settings_units;

// A setting edited in a box of its own.
struct BoxSetting {
  std::string_view key;
  QLineEdit* SettingsUnits::*box;
  const char* caption;  // the box's caption, to name it in messages
  bool address;         // a base address (hosts/...), else a line of text
  std::string (*current)(const SourceConfig& config);
};

constexpr std::array<BoxSetting, 6> kBoxes{{
    {"hosts/coupon_root", &SettingsUnits::coupon_root, "优惠券网站地址", true,
     [](const SourceConfig& c) { return c.coupon_root; }},
    {"fetch/cookie", &SettingsUnits::cookie, "淘宝 Cookie", false,
     [](const SourceConfig& c) { return c.fetch.cookie; }},
    {"fetch/proxy", &SettingsUnits::proxy, "代理", false,
     [](const SourceConfig& c) { return c.fetch.proxy; }},
    {"fetch/ca_file", &SettingsUnits::ca_file, "证书文件", false,
     [](const SourceConfig& c) { return c.fetch.ca_file; }},
    {"history/path", &SettingsUnits::history_path, "价格历史文件", false,
     [](const SourceConfig& c) { return c.history.path; }},
    {"hosts/update_base", &SettingsUnits::update_server, "更新服务器地址", true,
     [](const SourceConfig& c) { return c.update_base; }},
}};

constexpr std::string_view kHistoryEnabled = "history/enabled";

constexpr std::string_view kProxyKey = "fetch/proxy";

// What the box of `box` shows for the setting in effect: the proxy without its password, which
// is never shown, dumped or logged.
QString ShownText(const BoxSetting& box, const SourceConfig& config) {
  const std::string value = box.current(config);
  return QString::fromStdString(box.key == kProxyKey ? ProxyWithPasswordHidden(value) : value);
}

// The value the box's text stands for: the proxy's password, where the box still shows it
// hidden, is the one in effect.
std::string ValueOf(const BoxSetting& box, const QString& text, const SourceConfig& config) {
  const std::string typed = text.toStdString();
  return box.key == kProxyKey ? ProxyWithPasswordRestored(typed, box.current(config)) : typed;
}

constexpr std::string_view kHistoryPathKey = "history/path";

// The folder of the file `path` when the user cannot make files in it (or in the nearest folder
// that exists, where it is still to be made); nullopt when a file can be made there. Tried by
// making one, which also holds for read-only file systems and for root.
std::optional<QString> UnwritableFolder(const std::string& path) {
  if (path.empty()) return std::nullopt;
  QString folder = QFileInfo(QString::fromStdString(path)).absolutePath();
  QString existing = folder;
  while (!QFileInfo::exists(existing) && existing != QDir::rootPath()) {
    existing = QFileInfo(existing).absolutePath();
  }
  if (!QFileInfo(existing).isDir()) return folder;
  QTemporaryFile trial(QDir(existing).filePath(QStringLiteral(".corvane-trial-XXXXXX")));
  if (!trial.open()) return folder;
  return std::nullopt;
}

const BoxSetting* BoxOf(std::string_view key) {
  for (const BoxSetting& box : kBoxes) {
    if (box.key == key) return &box;
  }
  return nullptr;
}

}  // namespace

SettingsWindow::SettingsWindow(const WindowPlan& plan, WindowSet& windows)
    : UnitWindow(plan, {}),
      windows_(windows),
      own_{.coupon_root = Require<QLineEdit>(kCouponRoot),
           .cookie = Require<QLineEdit>(kCookie),
           .proxy = Require<QLineEdit>(kProxy),
           .ca_file = Require<QLineEdit>(kCaFile),
           .history_path = Require<QLineEdit>(kHistoryPath),
           .update_server = Require<QLineEdit>(kUpdateServer),
           .history_on = Require<QRadioButton>(kHistoryOn),
           .history_off = Require<QRadioButton>(kHistoryOff),
           .check_result = Require<QLabel>(kCheckResult)} {
  const SourceConfig& config = windows.context().config;
  for (const BoxSetting& box : kBoxes) {
    (own_.*box.box)->setText(ShownText(box, config));
  }
  // Pasted, never shown: dots on the screen, and no copying it out of the box.
  own_.cookie->setEchoMode(QLineEdit::Password);
  own_.coupon_root->setPlaceholderText(QStringLiteral("http://网站地址"));
  own_.proxy->setPlaceholderText(QStringLiteral("不填：按系统的代理设置"));
  own_.ca_file->setPlaceholderText(QStringLiteral("不填：使用系统的证书"));
  own_.history_path->setPlaceholderText(QStringLiteral("不填：使用默认的文件"));
  own_.update_server->setPlaceholderText(
      QStringLiteral("http://更新服务器地址（不填：不检查更新）"));
  (config.history.enabled ? own_.history_on : own_.history_off)->setChecked(true);
  OnClicked(kCheck, [this] { Check(); });
  OnClicked(kSave, [this] { Save(); });
  OnClicked(kCancel, [this] { close(); });
}

std::vector<SettingChange> SettingsWindow::Changes() const {
  const SourceConfig& config = windows_.context().config;
  std::vector<SettingChange> changes;
  for (const BoxSetting& box : kBoxes) {
    std::string value = ValueOf(box, (own_.*box.box)->text(), config);
    if (value != box.current(config)) changes.push_back({std::string(box.key), std::move(value)});
  }
  const bool enabled = own_.history_on->isChecked();
  if (enabled != config.history.enabled) {
    changes.push_back({std::string(kHistoryEnabled), enabled ? "true" : "false"});
  }
  return changes;
}

std::optional<QString> SettingsWindow::Refusal(const std::vector<SettingChange>& changes) const {
  for (const SettingChange& change : changes) {
    if (change.key == kHistoryPathKey && !change.value.empty()) {
      HistoryOptions options;
      options.path = change.value;
      if (std::optional<QString> folder = UnwritableFolder(HistoryPath(options))) {
        return QStringLiteral(
                   "“价格历史文件”所在的文件夹 %1 无法写入：请填一个自己能写入的文件夹中的文件"
                   "（如 ~/corvane-history.sqlite3），或不填，使用默认的文件。\n设置没有保存。")
            .arg(*folder);
      }
    }
    SourceConfig scratch;
    if (ApplySetting(scratch, change.key, change.value).empty()) continue;
    const BoxSetting* box = BoxOf(change.key);
    const QString caption = box != nullptr ? QString::fromUtf8(box->caption) : QString();
    if (box != nullptr && box->address) {
      return QStringLiteral(
                 "“%1”填写有误：要填 http:// 或 https:// 开头、带主机名的网址，"
                 "如 http://example.com:8080，不能有空格、路径或查询。\n设置没有保存。")
          .arg(caption);
    }
    // The value itself is not repeated: it may be the cookie.
    return QStringLiteral("“%1”不能含有换行或控制字符。\n设置没有保存。").arg(caption);
  }
  return std::nullopt;
}

void SettingsWindow::Save() {
  AppContext& context = windows_.context();
  const std::vector<SettingChange> changes = Changes();
  if (std::optional<QString> refusal = Refusal(changes)) {
    context.show_message(this, QStringLiteral("无法保存设置"), *refusal);
    return;
  }
  if (context.demo) {
    // The demo's hosts point at its own sample site: nothing of it goes into the user's file.
    context.show_message(this, QStringLiteral("示例模式"),
                         QStringLiteral("示例模式（--demo）下设置不会保存。\n"
                                        "不带 --demo 启动程序后，再在设置窗口中修改并保存。"));
    return;
  }
  if (changes.empty()) {
    close();
    return;
  }
  if (context.settings_path.empty()) {
    context.show_message(this, QStringLiteral("无法保存设置"),
                         QStringLiteral("找不到保存设置的文件夹（没有设置 HOME），设置没有保存。"));
    return;
  }
  if (std::string why = StoreSettings(context.settings_path, changes); !why.empty()) {
    // The window stays open with what was typed, so that nothing is lost. The store's own words
    // are the command line's; the window names the file and the likely causes.
    context.show_message(this, QStringLiteral("无法保存设置"),
                         QStringLiteral("无法保存设置：无法写入设置文件 %1（磁盘已满、文件夹只读"
                                        "或没有权限）。\n填写的内容仍在窗口中，可以改正后再保存。")
                             .arg(QString::fromStdString(context.settings_path)));
    return;
  }
  ApplySettingChanges(context, changes);
  close();
}

void SettingsWindow::Check() {
  QLabel* result = own_.check_result;
  TransferEngine* engine = windows_.context().transfers;
  if (engine == nullptr) return;
  // The sites are checked with what the boxes say now, saved or not.
  SourceConfig trial = windows_.context().config;
  for (const SettingChange& change : Changes()) {
    if (change.key == "hosts/coupon_root") continue;  // told per site below
    if (!ApplySetting(trial, change.key, change.value).empty()) {
      result->setText(Refusal({change}).value_or(QString()).section('\n', 0, 0));
      emit checkFinished();
      return;
    }
  }
  const std::vector<SiteToCheck> sites =
      SitesToCheck(trial, own_.coupon_root->text().toStdString());
  check_lines_.clear();
  for (const SiteToCheck& site : sites) check_lines_.append(SiteWaitingLine(site));
  // A newer check replaces the one under way: its answers would tell of older boxes.
  check_ = std::make_unique<SiteCheckJob>(*engine, sites, trial);
  connect(check_.get(), &SiteCheckJob::answered, this, [this](int index, const QString& line) {
    check_lines_[index] = line;
    ShowCheckLines();
  });
  connect(check_.get(), &SiteCheckJob::finished, this, &SettingsWindow::checkFinished);
  ShowCheckLines();
  if (check_->pending() == 0) emit checkFinished();
}

void SettingsWindow::ShowCheckLines() {
  own_.check_result->setText(check_lines_.join('\n'));
}

}  // namespace corvane
