// corvane-driver: the desktop program for tests, measures and screenshots. It starts as corvane
// starts (the same options, settings, --demo site and start window) and adds what only those
// need:
//   --list-windows                 print every window's name, one a line, and exit
//   --screenshot-window NAME --screenshot-file FILE
//                                  open window NAME (or history), search, save a picture, exit
//   --exercise-window NAME         also open window NAME, search, look up every row's coupon
//   --close-after-ms MS            close every window MS ms after the start, saying so on
//                                  standard error ("corvane: closing every window")
//   --close-on-input               close every window when standard input has a line or ends
#include <unistd.h>

#include <QSocketNotifier>
#include <QTimer>
#include <cstdio>

#include "exercise.h"
#include "ui/framework/window_set.h"
#include "ui/program/desktop_program.h"
#include "ui/program/window_registry.h"
#include "window_shots.h"

namespace corvane {
namespace {

constexpr std::string_view kProgram = "corvane-driver";
const QString kList = QStringLiteral("list-windows");
const QString kShotWindow = QStringLiteral("screenshot-window");
const QString kShotFile = QStringLiteral("screenshot-file");
const QString kExercise = QStringLiteral("exercise-window");
const QString kCloseAfter = QStringLiteral("close-after-ms");
const QString kCloseOnInput = QStringLiteral("close-on-input");

void CloseEveryWindow() {
  // The moment the program's end is measured from (bench/program_exit.cpp).
  std::fputs("corvane: closing every window\n", stderr);
  QApplication::closeAllWindows();
}

void DescribeOptions(QCommandLineParser& parser) {
  DescribeProgramOptions(parser);
  parser.addOptions({
      {kList, QStringLiteral("Print the name of every window, one a line, and exit.")},
      {kShotWindow, QStringLiteral("Open window NAME, search, save a picture, exit."),
       QStringLiteral("NAME")},
      {kShotFile, QStringLiteral("Where --screenshot-window saves its picture."),
       QStringLiteral("FILE")},
      {kExercise,
       QStringLiteral("Also open window NAME, search, and look up every row's coupon once the "
                      "page shows."),
       QStringLiteral("NAME")},
      {kCloseAfter, QStringLiteral("Close every window after MS milliseconds."),
       QStringLiteral("MS")},
      {kCloseOnInput, QStringLiteral("Close every window when standard input has a line or ends.")},
  });
}

bool WindowFromName(const QString& name, WindowId* id) {
  if (WindowIdFromKey(name.toStdString(), id)) return true;
  std::fprintf(stderr, "corvane-driver: no window named %s (%s)\n", qPrintable(name),
               WindowKeys().c_str());
  return false;
}

int Run(int argc, char** argv) {
  if (std::optional<int> answered = AnswerWithoutDisplay(argc, argv, kProgram, DescribeOptions)) {
    return *answered;
  }
  const std::unique_ptr<QApplication> app = MakeApplication(argc, argv);
  QCommandLineParser parser;
  DescribeOptions(parser);
  ProgramOptions options;
  if (!ParseProgramOptions(parser, kProgram, &options)) return 2;
  if (parser.isSet(kList)) {
    for (const WindowEntry& entry : AllWindows()) {
      std::printf("%.*s\n", static_cast<int>(entry.key.size()), entry.key.data());
    }
    return 0;
  }
  int close_after_ms = -1;
  if (parser.isSet(kCloseAfter)) {
    bool ok = false;
    close_after_ms = parser.value(kCloseAfter).toInt(&ok);
    if (!ok || close_after_ms < 0) {
      std::fputs("corvane-driver: --close-after-ms takes a whole number of milliseconds\n", stderr);
      return 2;
    }
  }
  WindowId shot_id{};
  const QString shot = parser.value(kShotWindow);
  if (!shot.isEmpty()) {
    if (parser.value(kShotFile).isEmpty()) {
      std::fputs("corvane-driver: --screenshot-window needs --screenshot-file\n", stderr);
      return 2;
    }
    if (shot != QStringLiteral("history") && !WindowFromName(shot, &shot_id)) return 2;
  }
  WindowId exercise_id{};
  if (parser.isSet(kExercise) && !WindowFromName(parser.value(kExercise), &exercise_id)) return 2;

  DesktopProgram program(options);
  if (shot == QStringLiteral("history")) {
    return ShootPriceHistory(program.Windows(), parser.value(kShotFile));
  }
  if (!shot.isEmpty()) return ShootWindow(program.Windows(), shot_id, parser.value(kShotFile));
  if (program.OpenStartWindow() == nullptr) return -1;
  if (parser.isSet(kExercise)) Exercise(program.Windows(), exercise_id);
  if (close_after_ms >= 0) {
    QTimer::singleShot(close_after_ms, app.get(), &CloseEveryWindow);
  }
  if (parser.isSet(kCloseOnInput)) {
    // A test closes the windows at the moment it chooses, without a timer of its own.
    auto* input = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, app.get());
    QObject::connect(input, &QSocketNotifier::activated, app.get(), [input] {
      input->setEnabled(false);
      CloseEveryWindow();
    });
  }
  return app->exec();
}

}  // namespace
}  // namespace corvane

int main(int argc, char** argv) {
  return corvane::Run(argc, argv);
}
