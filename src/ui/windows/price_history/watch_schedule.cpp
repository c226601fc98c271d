#include "ui/windows/price_history/watch_schedule.h"

#include <QFileInfo>
#include <QProcess>

#include "update/program_folder.h"

namespace corvane {
namespace {

const QString kTimerUnit = QStringLiteral("corvane-watch.timer");

}  // namespace

WatchSchedule::WatchSchedule(WatchScheduleOptions options, QObject* parent)
    : QObject(parent), options_(std::move(options)) {
  every_.setInterval(options_.every);
  connect(&every_, &QTimer::timeout, this, &WatchSchedule::Check);
}

// A check still under way ends with the program: what it wrote is whole (SQLite), and a drop it
// held is news again after the hold.
WatchSchedule::~WatchSchedule() {
  for (QProcess* process : findChildren<QProcess*>()) {
    process->disconnect(this);
    process->kill();
    process->waitForFinished();
  }
}

void WatchSchedule::Start() {
  every_.start();
  Check();
  // The demonstration's watches are no timer's business.
  if (!options_.demo) AskTimer();
}

void WatchSchedule::Check() {
  // One check at a time: a slow one is not doubled by the next tick.
  if (options_.cli.isEmpty() || check_ != nullptr) return;
  check_ = new QProcess(this);
  check_->setStandardOutputFile(QProcess::nullDevice());
  // What the check says (a drop it could not tell, a site that failed) goes where the program's
  // own messages go.
  check_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
  connect(check_, &QProcess::finished, this, [this](int code, QProcess::ExitStatus status) {
    check_->deleteLater();
    check_ = nullptr;
    emit checked(status == QProcess::NormalExit ? code : -1);
  });
  connect(check_, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
    if (error != QProcess::FailedToStart) return;
    check_->deleteLater();
    check_ = nullptr;
    emit checked(-1);
  });
  check_->start(options_.cli,
                options_.cli_options + QStringList{QStringLiteral("watch"), QStringLiteral("check"),
                                                   QStringLiteral("--notify")});
}

void WatchSchedule::AskTimer() {
  auto* ask = new QProcess(this);
  connect(ask, &QProcess::finished, this, [this, ask] {
    const QString state = QString::fromUtf8(ask->readAllStandardOutput()).trimmed();
    ask->deleteLater();
    // "not-found" (the units are not installed) or no user manager: nothing to turn on.
    timer_ = state.startsWith(QStringLiteral("enabled")) ? Timer::kEnabled
             : state == QStringLiteral("disabled")       ? Timer::kDisabled
                                                         : Timer::kUnavailable;
    emit changed();
  });
  connect(ask, &QProcess::errorOccurred, this, [this, ask](QProcess::ProcessError error) {
    if (error != QProcess::FailedToStart) return;
    ask->deleteLater();
    timer_ = Timer::kUnavailable;
    emit changed();
  });
  ask->start(options_.systemctl,
             {QStringLiteral("--user"), QStringLiteral("is-enabled"), kTimerUnit});
}

void WatchSchedule::EnableTimer() {
  auto* enable = new QProcess(this);
  const auto done = [this, enable] {
    enable->deleteLater();
    AskTimer();
  };
  connect(enable, &QProcess::finished, this, done);
  connect(enable, &QProcess::errorOccurred, this, [done](QProcess::ProcessError error) {
    if (error == QProcess::FailedToStart) done();
  });
  enable->start(options_.systemctl, {QStringLiteral("--user"), QStringLiteral("enable"),
                                     QStringLiteral("--now"), kTimerUnit});
}

QString WatchSchedule::Describe(bool with_target) const {
  QString words = with_target ? QStringLiteral("已关注：到手价不高于目标价时通知")
                              : QStringLiteral("已关注：降价即通知");
  if (options_.cli.isEmpty()) {
    return words + QStringLiteral("。找不到 corvane-cli，程序运行时无法检查");
  }
  words += QStringLiteral("。程序运行时每 %1 分钟检查一次")
               .arg(std::chrono::duration_cast<std::chrono::minutes>(options_.every).count());
  if (options_.demo) return words + QStringLiteral("；演示中的关注只在程序运行时检查");
  switch (timer_) {
    case Timer::kEnabled:
      return words + QStringLiteral("；程序关闭后，定时检查每天 9 点和 21 点（之后两小时内）检查");
    case Timer::kDisabled:
      return words + QStringLiteral("；定时检查未开启，程序关闭后不再检查");
    case Timer::kUnavailable:
      return words + QStringLiteral("；本机没有定时检查，程序关闭后不再检查");
    case Timer::kUnknown:
      break;
  }
  return words;
}

WatchScheduleOptions ProgramWatchSchedule(const QString& settings_path, bool demo) {
  WatchScheduleOptions options;
  options.demo = demo;
  // Only the one shipped beside this program: it reads the same settings the same way.
  if (const std::optional<std::string> folder = ProgramFolder()) {
    const QString cli = QString::fromStdString(*folder) + QStringLiteral("/corvane-cli");
    if (QFileInfo(cli).isExecutable()) options.cli = cli;
  }
  if (!settings_path.isEmpty()) options.cli_options << QStringLiteral("--config") << settings_path;
  if (demo) options.cli_options << QStringLiteral("--demo");
  return options;
}

}  // namespace corvane
