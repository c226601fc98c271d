// The desktop program's start-up: its options, the application object, the settings, the sample
// site for --demo, the transfer engine, the pictures, the window set and the start window. corvane
// runs it; the driver that tests and measures the program runs the same and adds its options.
#pragma once

#include <QApplication>
#include <QCommandLineParser>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

#include "app/site_process.h"
#include "net/transfer_engine.h"
#include "ui/framework/app_context.h"

namespace corvane {

class PictureLoader;
class UnitWindow;
class WatchSchedule;
class WindowSet;

struct ProgramOptions {
  bool demo = false;
  bool settings = false;  // the settings window alone
  QString config_path;    // empty: the default settings file
};

// Adds the options every desktop program takes: --help, --version, --demo, --settings, --config.
void DescribeProgramOptions(QCommandLineParser& parser);

// Answers --version ("PROGRAM VERSION") and --help, which need neither a display nor Qt's
// platform, before the application object is made (its platform plug-in would end the program
// where there is no display). `describe` adds every option of the program to a parser. Returns
// the exit code when the command line asked for one of them, else nullopt.
std::optional<int> AnswerWithoutDisplay(int argc, char** argv, std::string_view program,
                                        const std::function<void(QCommandLineParser&)>& describe);

// The application object, with the process and the application set up as the program runs
// (the network library, the name, the icon, the interface font). `argc` must outlive it.
std::unique_ptr<QApplication> MakeApplication(int& argc, char** argv);

// Parses the application's command line with `parser` (its options described) into `options`;
// false after writing "PROGRAM: why" to standard error (an unknown option, a stray argument).
bool ParseProgramOptions(QCommandLineParser& parser, std::string_view program,
                         ProgramOptions* options);

class DesktopProgram {
 public:
  // Reads the settings file, starts the sample site for --demo (a failure is told once the start
  // window shows) and makes the transfer engine.
  explicit DesktopProgram(const ProgramOptions& options);
  ~DesktopProgram();
  DesktopProgram(const DesktopProgram&) = delete;
  DesktopProgram& operator=(const DesktopProgram&) = delete;

  AppContext& context() { return context_; }
  // Why the settings file could not be read (the defaults are used); empty when it was.
  const QString& settings_problem() const { return settings_problem_; }
  // The window set, with the picture loader it needs, made on the first call.
  WindowSet& Windows();
  // Opens the start window (the settings window with --settings, else the Welcome window), tells
  // over it what went wrong at start, starts the checks of the watch list, and has the close of
  // the last window end the event loop with 0. nullptr, after telling the user, when the window
  // cannot be made.
  UnitWindow* OpenStartWindow();

 private:
  ProgramOptions options_;
  AppContext context_;
  QString settings_problem_;
  QString demo_problem_;
  std::unique_ptr<SiteProcess> demo_site_;
  // Checks the watch list while the program runs (the demonstration's under --demo).
  std::unique_ptr<WatchSchedule> watch_schedule_;
  // Every request of the windows; destroyed after them, it drops whatever is still in flight, so
  // that closing the last window ends the process at once.
  TransferEngine transfers_;
  std::unique_ptr<PictureLoader> pictures_;
  std::unique_ptr<WindowSet> windows_;
};

}  // namespace corvane
