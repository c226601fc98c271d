#include "ui/program/gui_main.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QJsonDocument>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <cstdio>
#include <exception>
#include <memory>
#include <string_view>

#include "app/demo_site.h"
#include "app/settings.h"
#include "net/transfer_engine.h"
#include "ui/framework/app_context.h"
#include "ui/grid/result_grid.h"
#include "ui/program/gui_process.h"
#include "ui/program/gui_settings.h"
#include "ui/pictures/picture_loader.h"
#include "ui/windows/price_history/price_history_shots.h"
#include "ui/program/program_icon.h"
#include "ui/search/search_band_units.h"
#include "ui/search/search_window.h"
#include "ui/windows/settings/settings_units.h"
#include "ui/windows/settings/settings_window.h"
#include "ui/windows/taobao/taobao_units.h"
#include "ui/framework/unit_window.h"
#include "ui/framework/widget_dump.h"
#include "ui/framework/window_set.h"
#include "update/program_folder.h"
#include "update/update_texts.h"

namespace corvane {
namespace {

struct Options {
  bool demo = false;
  bool settings = false;
  QString config_path;
  QString dump_window;
  QString screenshot_window;
  QString screenshot_file;
  QString icon_file;
  bool list_windows = false;
  QString exercise_window;
  int close_after_ms = -1;
};

// The program's options, as --help lists them.
void DescribeOptions(QCommandLineParser& parser) {
  parser.setApplicationDescription(QStringLiteral("Corvane: product and coupon search"));
  parser.addHelpOption();
  const QCommandLineOption version(QStringLiteral("version"),
                                   QStringLiteral("Print the program's version and exit."));
  const QCommandLineOption demo(QStringLiteral("demo"),
                                QStringLiteral("Start the built-in sample site and use it for "
                                               "every host."));
  const QCommandLineOption settings(QStringLiteral("settings"),
                                    QStringLiteral("Open the settings window alone."));
  const QCommandLineOption config(QStringLiteral("config"),
                                  QStringLiteral("Read the settings from FILE."),
                                  QStringLiteral("FILE"));
  const QCommandLineOption dump(QStringLiteral("dump-widgets"),
                                QStringLiteral("Print the units of window NAME (%1; history, the "
                                               "added price-history window) as JSON and exit.")
                                    .arg(QString::fromStdString(WindowKeys())),
                                QStringLiteral("NAME"));
  QCommandLineOption shot_window(QStringLiteral("screenshot-window"),
                                 QStringLiteral("Open window NAME, search, save a picture, exit."),
                                 QStringLiteral("NAME"));
  QCommandLineOption shot_file(QStringLiteral("screenshot-file"),
                               QStringLiteral("Where --screenshot-window saves its picture."),
                               QStringLiteral("FILE"));
  QCommandLineOption icon(QStringLiteral("write-icon"),
                          QStringLiteral("Save the program's icon as a PNG file and exit."),
                          QStringLiteral("FILE"));
  QCommandLineOption list(QStringLiteral("list-windows"),
                          QStringLiteral("Print the name of every window, one a line, and exit."));
  // For tests and measures of the program as a user runs it.
  QCommandLineOption exercise(QStringLiteral("exercise-window"),
                              QStringLiteral("Also open window NAME, search, and look up every "
                                             "row's coupon once the page shows."),
                              QStringLiteral("NAME"));
  QCommandLineOption close_after(QStringLiteral("close-after-ms"),
                                 QStringLiteral("Close every window after MS milliseconds."),
                                 QStringLiteral("MS"));
  for (QCommandLineOption* hidden :
       {&shot_window, &shot_file, &icon, &list, &exercise, &close_after}) {
    hidden->setFlags(QCommandLineOption::HiddenFromHelp);
  }
  parser.addOptions({version, demo, settings, config, dump, shot_window, shot_file, icon, list,
                     exercise, close_after});
}

// What the command line asks for that needs neither a display nor Qt's platform: the version or
// the help text. Read before the QApplication is made, whose platform plug-in would abort the
// program where there is no display; options unknown here (Qt's own, or mistakes) are left to
// ParseOptions.
enum class EarlyRequest { kNone, kVersion, kHelp };
EarlyRequest EarlyRequestOf(int argc, char** argv, QCommandLineParser& parser) {
  QStringList arguments;
  for (int i = 0; i < argc; ++i) arguments.append(QString::fromLocal8Bit(argv[i]));
  DescribeOptions(parser);
  parser.parse(arguments);
  if (parser.isSet(QStringLiteral("version"))) return EarlyRequest::kVersion;
  if (parser.isSet(QStringLiteral("help"))) return EarlyRequest::kHelp;
  return EarlyRequest::kNone;
}

// Parses the command line; false (after printing why) on a usage error.
bool ParseOptions(const QApplication& app, Options* options) {
  QCommandLineParser parser;
  DescribeOptions(parser);
  if (!parser.parse(app.arguments())) {
    std::fprintf(stderr, "corvane: %s\n", qPrintable(parser.errorText()));
    return false;
  }
  if (!parser.positionalArguments().isEmpty()) {
    std::fprintf(stderr, "corvane: unexpected argument %s\n",
                 qPrintable(parser.positionalArguments().first()));
    return false;
  }
  const auto demo = QStringLiteral("demo");
  const auto settings = QStringLiteral("settings");
  const auto config = QStringLiteral("config");
  const auto dump = QStringLiteral("dump-widgets");
  const auto shot_window = QStringLiteral("screenshot-window");
  const auto shot_file = QStringLiteral("screenshot-file");
  const auto icon = QStringLiteral("write-icon");
  const auto list = QStringLiteral("list-windows");
  const auto exercise = QStringLiteral("exercise-window");
  const auto close_after = QStringLiteral("close-after-ms");
  options->demo = parser.isSet(demo);
  options->settings = parser.isSet(settings);
  options->config_path = parser.value(config);
  options->dump_window = parser.value(dump);
  options->screenshot_window = parser.value(shot_window);
  options->screenshot_file = parser.value(shot_file);
  options->icon_file = parser.value(icon);
  options->list_windows = parser.isSet(list);
  options->exercise_window = parser.value(exercise);
  if (parser.isSet(close_after)) {
    bool ok = false;
    options->close_after_ms = parser.value(close_after).toInt(&ok);
    if (!ok || options->close_after_ms < 0) {
      std::fprintf(stderr, "corvane: --close-after-ms takes a whole number of milliseconds\n");
      return false;
    }
  }
  if (!options->screenshot_window.isEmpty() && options->screenshot_file.isEmpty()) {
    std::fprintf(stderr, "corvane: --screenshot-window needs --screenshot-file\n");
    return false;
  }
  return true;
}

bool WindowFromName(const QString& name, WindowId* id) {
  if (WindowIdFromKey(name.toStdString(), id)) return true;
  std::fprintf(stderr, "corvane: no window named %s (%s)\n", qPrintable(name),
               WindowKeys().c_str());
  return false;
}

int DumpWidgets(WindowSet& windows, WindowId id) {
  try {
    const std::unique_ptr<UnitWindow> window = windows.MakePrepared(id);
    const QByteArray json = QJsonDocument(DumpWindow(*window)).toJson(QJsonDocument::Indented);
    std::fwrite(json.constData(), 1, static_cast<size_t>(json.size()), stdout);
    return 0;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "corvane: %s\n", error.what());
    return 1;
  }
}

// Opens the window, runs a search where it has one (the settings window: its check), waits for
// the pictures to arrive, and saves what the window shows.
int Screenshot(QApplication& app, WindowSet& windows, WindowId id, const QString& file) {
  UnitWindow* window = windows.Open(id);
  if (window == nullptr) return 1;
  auto grab = [&app, window, file] {
    const bool saved = window->grab().save(file, "PNG");
    if (!saved) std::fprintf(stderr, "corvane: cannot write %s\n", qPrintable(file));
    app.exit(saved ? 0 : 1);
  };
  constexpr int kSettleMs = 3000;
  auto* search_window = qobject_cast<SearchWindow*>(window);
  if (search_window != nullptr) {
    QObject::connect(search_window, &SearchWindow::searchShown, window,
                     [grab] { QTimer::singleShot(kSettleMs, grab); });
    auto* search = window->Require<QPushButton>(band_units::kSearch);
    QTimer::singleShot(500, search, [search] { search->click(); });
    QTimer::singleShot(60'000, window, grab);  // should the search never answer
  } else if (auto* settings = qobject_cast<SettingsWindow*>(window)) {
    // The settings window as it tells what its check found.
    QObject::connect(settings, &SettingsWindow::checkFinished, window, grab);
    auto* check = window->Require<QPushButton>(settings_units::kCheck);
    QTimer::singleShot(500, check, [check] { check->click(); });
    QTimer::singleShot(60'000, window, grab);
  } else {
    QTimer::singleShot(1000, window, grab);
  }
  return app.exec();
}

// Opens window `id` beside the others, clicks its search button, and once the page shows asks
// for every row's coupon, as a user would.
void Exercise(WindowSet& windows, WindowId id) {
  UnitWindow* window = windows.Open(id);
  auto* search_window = qobject_cast<SearchWindow*>(window);
  if (search_window == nullptr) return;
  QObject::connect(
      search_window, &SearchWindow::searchShown, window,
      [window] {
        // Only the product search window has the look-up menu.
        if (const BuiltMenu* menu = window->units().FindMenu(taobao_units::kPriceMenu)) {
          for (QAction* action : menu->menu->actions()) {
            if (action->text() == QStringLiteral("查询全部商品优惠券")) action->trigger();
          }
        }
      },
      Qt::SingleShotConnection);
  auto* search = window->Require<QPushButton>(band_units::kSearch);
  QTimer::singleShot(0, search, [search] { search->click(); });
}

}  // namespace

int RunGui(int argc, char** argv) {
  {
    QCommandLineParser parser;
    switch (EarlyRequestOf(argc, argv, parser)) {
      case EarlyRequest::kVersion:
        std::printf("corvane %.*s\n", static_cast<int>(kOwnVersion.size()), kOwnVersion.data());
        return 0;
      case EarlyRequest::kHelp: {
        // The help names the program as it was started; a core application needs no display.
        const QCoreApplication core(argc, argv);
        std::fputs(qPrintable(parser.helpText()), stdout);
        return 0;
      }
      case EarlyRequest::kNone:
        break;
    }
  }
  PrepareGuiProcess();
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Corvane"));
  QApplication::setWindowIcon(ProgramIcon());
  PrepareGuiApplication();

  Options options;
  if (!ParseOptions(app, &options)) return 2;
  if (!options.icon_file.isEmpty()) return DrawProgramIcon().save(options.icon_file) ? 0 : 1;
  if (options.list_windows) {
    for (const WindowEntry& entry : AllWindows()) {
      std::printf("%.*s\n", static_cast<int>(entry.key.size()), entry.key.data());
    }
    return 0;
  }

  AppContext context;
  context.show_message = ShowMessageBox;
  context.show_action_message = ShowActionMessageBox;
  context.open_url = OpenInBrowser;
  context.program_folder = ProgramFolder().value_or(std::string());
  const std::string settings_path =
      options.config_path.isEmpty() ? DefaultSettingsPath() : options.config_path.toStdString();
  context.settings_path = settings_path;
  const QString settings_problem =
      LoadGuiSettings(settings_path, !options.config_path.isEmpty(), &context.config);
  std::unique_ptr<SampleSite> demo_site;
  if (options.demo) demo_site = StartDemoSite(context.config);

  // Every request of the windows; destroyed after them, it drops whatever is still in flight, so
  // that closing the last window ends the process at once. Every window is made on it, a window
  // that is only described included.
  TransferEngine transfers;
  context.transfers = &transfers;

  if (options.dump_window == QStringLiteral("history")) return DumpPriceHistoryWidgets();
  if (!options.dump_window.isEmpty()) {
    WindowId id;
    if (!WindowFromName(options.dump_window, &id)) return 2;
    if (!settings_problem.isEmpty()) std::fprintf(stderr, "%s\n", qPrintable(settings_problem));
    // Describing a window starts nothing on the network.
    context.config.update_base.clear();
    WindowSet windows(context);
    return DumpWidgets(windows, id);
  }

  PictureLoader pictures(transfers, context.config.fetch);
  context.pictures = &pictures;
  WindowSet windows(context);

  if (options.screenshot_window == QStringLiteral("history")) {
    return ScreenshotPriceHistory(app, windows, options.screenshot_file);
  }
  if (!options.screenshot_window.isEmpty()) {
    WindowId id;
    if (!WindowFromName(options.screenshot_window, &id)) return 2;
    return Screenshot(app, windows, id, options.screenshot_file);
  }

  app.setQuitOnLastWindowClosed(false);
  QObject::connect(&windows, &WindowSet::lastWindowClosed, &app, [&app] { app.exit(0); });
  UnitWindow* first = windows.Open(options.settings ? WindowId::kSettings : WindowId::kWelcome);
  if (first == nullptr) {
    QMessageBox::critical(nullptr, QStringLiteral("Corvane"),
                          QStringLiteral("无法创建启动窗口，程序无法启动。"));
    return -1;
  }
  if (!settings_problem.isEmpty()) {
    context.show_message(first, QStringLiteral("设置文件有误"), settings_problem);
  }
  if (!options.exercise_window.isEmpty()) {
    WindowId id;
    if (!WindowFromName(options.exercise_window, &id)) return 2;
    Exercise(windows, id);
  }
  if (options.close_after_ms >= 0) {
    QTimer::singleShot(options.close_after_ms, &app, [] {
      // The moment the program's end is measured from (bench/program_exit.cpp).
      std::fputs("corvane: closing every window\n", stderr);
      QApplication::closeAllWindows();
    });
  }
  if (options.demo && demo_site == nullptr) {
    context.show_message(first, QStringLiteral("示例网站"),
                         QStringLiteral("无法启动内置的示例网站，将使用设置中的网站地址。"));
  }
  return app.exec();
}

}  // namespace corvane
