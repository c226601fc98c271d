// The desktop program's own checks of the watch list: while it runs, it runs
// `corvane-cli watch check --notify` (with its settings file, and --demo for the demonstration's
// watches) at start and every 30 minutes, one check at a time; and what the systemd user timer
// (corvane-watch.timer) does once the program is closed, with the way to turn it on. The check
// is the command line's, run as a child process, so that the timer and the program tell drops
// alike and a check never holds up a window.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <chrono>

class QProcess;

namespace corvane {

// How often the running program checks its watches.
inline constexpr std::chrono::minutes kWatchCheckEvery{30};

struct WatchScheduleOptions {
  QString cli;              // corvane-cli; empty: none was found, and nothing is checked
  QStringList cli_options;  // before "watch check --notify": --config FILE, --demo
  bool demo = false;        // the demonstration's watches, which no timer checks
  QString systemctl = QStringLiteral("systemctl");
  std::chrono::milliseconds every = kWatchCheckEvery;
};

class WatchSchedule : public QObject {
  Q_OBJECT
 public:
  // What the timer does once the program is closed.
  enum class Timer { kUnknown, kEnabled, kDisabled, kUnavailable };

  explicit WatchSchedule(WatchScheduleOptions options, QObject* parent = nullptr);
  ~WatchSchedule() override;

  // Checks now and every `every` from here on, and asks the timer's state.
  void Start();
  // Turns the timer on (systemctl --user enable --now corvane-watch.timer), then asks again.
  void EnableTimer();

  Timer timer() const { return timer_; }
  bool demo() const { return options_.demo; }
  // What a watched product's note says will happen: how the program checks while it runs, and
  // whether anything checks once it is closed.
  QString Describe(bool with_target) const;

 signals:
  // The timer's state is known or changed.
  void changed();
  // A check ended with `exit_code` (corvane-cli's exit status; -1: it did not run or crashed).
  void checked(int exit_code);

 private:
  void Check();
  void AskTimer();

  WatchScheduleOptions options_;
  Timer timer_ = Timer::kUnknown;
  QTimer every_;
  QProcess* check_ = nullptr;  // the check under way, if any
};

// The options of the running program: corvane-cli beside it, the settings file `settings_path`
// (empty: the default) and `demo`.
WatchScheduleOptions ProgramWatchSchedule(const QString& settings_path, bool demo);

}  // namespace corvane
