/*
 * Runs corvane. It answers --version and --help without a display, makes the application and
 * parses the options. Then it handles the two options that end the program at once: --write-icon
 * saves the icon, and --dump-widgets prints one window's description as JSON. Otherwise it opens
 * the start window and enters the event loop. DescribeOptions feeds both the display-less parser
 * and the real one, so both know the same options.
 */
#include "ui/program/gui_main.h"

#include <QJsonDocument>
#include <QLayout>
#include <cstdio>
#include <exception>
#include <memory>

#include "ui/framework/program_icon.h"
#include "ui/framework/unit_window.h"
#include "ui/framework/widget_dump.h"
#include "ui/framework/window_set.h"
#include "ui/program/desktop_program.h"
#include "ui/program/window_registry.h"
#include "ui/windows/price_history/price_history_window.h"

namespace corvane {
namespace {

const QString kDump = QStringLiteral("dump-widgets");
const QString kIcon = QStringLiteral("write-icon");

// The program's options, as --help lists them (--write-icon, the build's, is left out).
void DescribeOptions(QCommandLineParser& parser) {
  DescribeProgramOptions(parser);
  parser.addOption({kDump,
                    QStringLiteral("Print the units of window NAME (%1; history, the added "
                                   "price-history window) as JSON and exit.")
                        .arg(QString::fromStdString(WindowKeys())),
                    QStringLiteral("NAME")});
  QCommandLineOption icon(kIcon, QStringLiteral("Save the program's icon as a PNG file and exit."),
                          QStringLiteral("FILE"));
  icon.setFlags(QCommandLineOption::HiddenFromHelp);
  parser.addOption(icon);
}

void Print(const QJsonObject& description) {
  const QByteArray json = QJsonDocument(description).toJson(QJsonDocument::Indented);
  std::fwrite(json.constData(), 1, static_cast<size_t>(json.size()), stdout);
}

// Prints the description of window `name` (a key of the registry, or history); returns the exit
// code.
int DumpWidgets(DesktopProgram& program, const QString& name) {
  // history is checked before the registry lookup because the price-history window has no row in
  // kWindows and is built directly with empty arguments.
  if (name == QStringLiteral("history")) {
    // No history file: describing the window reads nothing.
    const std::unique_ptr<PriceHistoryWindow> window(new PriceHistoryWindow({}, {}));
    window->layout()->activate();  // the units' places, as shown
    Print(window->Describe());
    return 0;
  }
  WindowId id;
  if (!WindowIdFromKey(name.toStdString(), &id)) {
    std::fprintf(stderr, "corvane: no window named %s (%s)\n", qPrintable(name),
                 WindowKeys().c_str());
    return 2;
  }
  // In this mode a settings problem goes to standard error only, and the description is still made
  // from the default settings.
  if (!program.settings_problem().isEmpty()) {
    std::fprintf(stderr, "%s\n", qPrintable(program.settings_problem()));
  }
  // Describing a window starts nothing on the network.
  program.context().config.update_base.clear();
  try {
    // This window set is separate from DesktopProgram::Windows(), so no picture loader is made. An
    // exception thrown while building the prepared window becomes exit code 1.
    WindowSet windows(program.context(), ProgramWindows());
    Print(DumpWindow(*windows.MakePrepared(id)));
    return 0;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "corvane: %s\n", error.what());
    return 1;
  }
}

}  // namespace

int RunGui(int argc, char** argv) {
  if (std::optional<int> answered = AnswerWithoutDisplay(argc, argv, "corvane", DescribeOptions)) {
    return *answered;
  }
  const std::unique_ptr<QApplication> app = MakeApplication(argc, argv);
  QCommandLineParser parser;
  DescribeOptions(parser);
  ProgramOptions options;
  if (!ParseProgramOptions(parser, "corvane", &options)) return 2;
  // --write-icon is checked before --dump-widgets, so with both only the icon is saved. The exit
  // code is 0 when the PNG was written, else 1.
  if (parser.isSet(kIcon)) return DrawProgramIcon().save(parser.value(kIcon)) ? 0 : 1;
  if (parser.isSet(kDump)) {
    // A description needs no sample site.
    options.demo = false;
    DesktopProgram program(options);
    return DumpWidgets(program, parser.value(kDump));
  }
  DesktopProgram program(options);
  // -1 when no start window could be made; a message box has already told the user.
  if (program.OpenStartWindow() == nullptr) return -1;
  return app->exec();
}

}  // namespace corvane
