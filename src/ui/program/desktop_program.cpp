/*
 * Handles start-up in a fixed order. AnswerWithoutDisplay handles --version and --help before any
 * application object exists, then MakeApplication starts the network library and makes the
 * QApplication, then ParseProgramOptions reads the rest. DesktopProgram's constructor loads the
 * settings, tries the sample site and builds the watch schedule, but keeps any start-up problem as
 * a string instead of showing it. Windows() builds the picture loader and window set on first use.
 * OpenStartWindow opens the first window, starts the watch schedule and only then shows the stored
 * problems over that window.
 */
#include "ui/program/desktop_program.h"

#include <QLocale>
#include <QMessageBox>
#include <cstdio>

#include "app/demo_site.h"
#include "app/settings.h"
#include "net/network_init.h"
#include "ui/framework/program_icon.h"
#include "ui/framework/unit_window.h"
#include "ui/framework/window_set.h"
#include "ui/pictures/picture_loader.h"
#include "ui/program/gui_settings.h"
#include "ui/program/program_font.h"
#include "ui/program/qt_translations.h"
#include "ui/program/window_registry.h"
#include "ui/windows/price_history/watch_schedule.h"
#include "update/program_folder.h"
#include "update/update_texts.h"

namespace corvane {
namespace {

const QString kDemo = QStringLiteral("demo");
const QString kSettings = QStringLiteral("settings");
const QString kConfig = QStringLiteral("config");

}  // namespace

void DescribeProgramOptions(QCommandLineParser& parser) {
  parser.setApplicationDescription(QStringLiteral("Corvane: product and coupon search"));
  parser.addHelpOption();
  parser.addOptions({
      {QStringLiteral("version"), QStringLiteral("Print the program's version and exit.")},
      {kDemo, QStringLiteral("Start the sample site (corvane-samplesite) and use it for every "
                             "host.")},
      {kSettings, QStringLiteral("Open the settings window alone.")},
      {kConfig, QStringLiteral("Read the settings from FILE."), QStringLiteral("FILE")},
  });
}

std::optional<int> AnswerWithoutDisplay(int argc, char** argv, std::string_view program,
                                        const std::function<void(QCommandLineParser&)>& describe) {
  QStringList arguments;
  // The argument list is built from argv by hand because QCoreApplication::arguments() needs an
  // application object, and none exists yet.
  for (int i = 0; i < argc; ++i) arguments.append(QString::fromLocal8Bit(argv[i]));
  QCommandLineParser parser;
  describe(parser);
  // Options unknown here (Qt's own, or mistakes) are left to ParseProgramOptions.
  parser.parse(arguments);
  // --version is checked first, so it wins when both --version and --help are given.
  if (parser.isSet(QStringLiteral("version"))) {
    std::printf("%.*s %.*s\n", static_cast<int>(program.size()), program.data(),
                static_cast<int>(kOwnVersion.size()), kOwnVersion.data());
    return 0;
  }
  if (parser.isSet(QStringLiteral("help"))) {
    // The help names the program as it was started; a core application needs no display.
    const QCoreApplication core(argc, argv);
    std::fputs(qPrintable(parser.helpText()), stdout);
    return 0;
  }
  return std::nullopt;
}

std::unique_ptr<QApplication> MakeApplication(int& argc, char** argv) {
  InitNetwork();  // before any thread starts
  auto app = std::make_unique<QApplication>(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Corvane"));
  QApplication::setWindowIcon(ProgramIcon());
  UseChineseFont();
  LoadQtTranslations(QLocale::system(), app.get());
  return app;
}

bool ParseProgramOptions(QCommandLineParser& parser, std::string_view program,
                         ProgramOptions* options) {
  const auto fail = [program](const QString& why) {
    std::fprintf(stderr, "%.*s: %s\n", static_cast<int>(program.size()), program.data(),
                 qPrintable(why));
    return false;
  };
  // parse() is used rather than process(), so a bad option comes back as false with errorText()
  // instead of ending the process, and the caller picks the exit code.
  if (!parser.parse(QCoreApplication::arguments())) return fail(parser.errorText());
  // Only the first stray argument is named: "corvane a b" reports "corvane: unexpected argument
  // a".
  if (!parser.positionalArguments().isEmpty()) {
    return fail(QStringLiteral("unexpected argument ") + parser.positionalArguments().first());
  }
  options->demo = parser.isSet(kDemo);
  options->settings = parser.isSet(kSettings);
  options->config_path = parser.value(kConfig);
  return true;
}

DesktopProgram::DesktopProgram(const ProgramOptions& options) : options_(options) {
  context_.show_message = ShowMessageBox;
  context_.show_action_message = ShowActionMessageBox;
  context_.open_url = OpenInBrowser;
  context_.program_folder = ProgramFolder().value_or(std::string());
  const std::string settings_path =
      options.config_path.isEmpty() ? DefaultSettingsPath() : options.config_path.toStdString();
  context_.settings_path = settings_path;
  // must_exist is true only when the user named a file with --config, so only a named file is
  // required to exist and the default path may be missing.
  settings_problem_ =
      LoadGuiSettings(settings_path, !options.config_path.isEmpty(), &context_.config);
  // The sample site is started from the config just loaded, so this must follow LoadGuiSettings. A
  // failure only records demo_problem_, and the program goes on with the configured sites.
  if (options.demo) {
    std::string why;
    demo_site_ = StartDemoSite(context_.config, &why);
    if (demo_site_ == nullptr) {
      std::fprintf(stderr, "corvane: the sample site could not be started: %s\n", why.c_str());
      demo_problem_ = QStringLiteral("无法启动内置的示例网站，将使用设置中的网站地址。\n") +
                      QString::fromStdString(why);
    }
  }
  // This is true only when the site really started, so a failed --demo runs as a normal program.
  context_.demo = options.demo && demo_site_ != nullptr;
  context_.transfers = &transfers_;
  // The schedule is made here but not started; OpenStartWindow starts it once a window is up.
  watch_schedule_ =
      std::make_unique<WatchSchedule>(ProgramWatchSchedule(options.config_path, options.demo));
  context_.watch_schedule = watch_schedule_.get();
}

DesktopProgram::~DesktopProgram() = default;

WindowSet& DesktopProgram::Windows() {
  // The loader is made before the window set because the set is built from context_, which must
  // already point at the loader. Later calls return the same set.
  if (windows_ == nullptr) {
    pictures_ = std::make_unique<PictureLoader>(transfers_, context_.config.fetch);
    context_.pictures = pictures_.get();
    windows_ = std::make_unique<WindowSet>(context_, ProgramWindows());
  }
  return *windows_;
}

UnitWindow* DesktopProgram::OpenStartWindow() {
  WindowSet& windows = Windows();
  // Quitting is taken away from Qt and tied to the window set's lastWindowClosed signal, so the
  // event loop ends with 0 only when the set reports its last window closed.
  QApplication::setQuitOnLastWindowClosed(false);
  QObject::connect(&windows, &WindowSet::lastWindowClosed, qApp, [] { QApplication::exit(0); });
  UnitWindow* first = windows.Open(options_.settings ? WindowId::kSettings : WindowId::kWelcome);
  if (first == nullptr) {
    QMessageBox::critical(nullptr, QStringLiteral("Corvane"),
                          QStringLiteral("无法创建启动窗口，程序无法启动。"));
    return nullptr;
  }
  // The program runs from here on: it checks its watches while it does.
  watch_schedule_->Start();
  // Start-up problems are shown only now, over the first window: the settings problem first, then
  // the sample site's. An empty one is skipped.
  if (!settings_problem_.isEmpty()) {
    context_.show_message(first, QStringLiteral("设置文件有误"), settings_problem_);
  }
  if (!demo_problem_.isEmpty()) {
    context_.show_message(first, QStringLiteral("示例网站"), demo_problem_);
  }
  return first;
}

}  // namespace corvane
