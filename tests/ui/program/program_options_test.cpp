// The desktop program's options run as a user runs them: every window's description, and the help
// and version where there is no display.
#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <string>

#include "ui/program/window_registry.h"

namespace corvane {
namespace {

// The result of one run of the program. When the run times out, RunProgram returns this untouched,
// so exit_code stays -1 and the exit-code checks fail.
struct ProgramRun {
  int exit_code = -1;
  bool crashed = false;
  QByteArray out;
  QByteArray err;
};

// Runs the program with `arguments` in `environment`, with a sanitizer report ending it with an
// error (whatever the caller's sanitizer options) and a settings folder of its own.
ProgramRun RunProgram(const QStringList& arguments, QProcessEnvironment environment) {
  // The temporary folder lives until RunProgram returns, which is after the child has finished,
  // and is deleted then. The environment is taken by value, so these insertions never reach the
  // caller's copy.
  const QTemporaryDir config_home;
  environment.insert(QStringLiteral("XDG_CONFIG_HOME"), config_home.path());
  environment.insert(QStringLiteral("UBSAN_OPTIONS"),
                     QStringLiteral("print_stacktrace=1:halt_on_error=1"));
  QProcess process;
  process.setProcessEnvironment(environment);
  process.start(QStringLiteral(CORVANE_GUI_PATH), arguments);
  ProgramRun run;
  // The run is capped at 60 seconds. On timeout the process is killed and reaped, and no output is
  // kept.
  if (!process.waitForFinished(60'000)) {
    process.kill();
    process.waitForFinished();
    return run;
  }
  // An abnormal exit, such as a signal, is reported as crashed. In that case exitCode carries no
  // meaning.
  run.crashed = process.exitStatus() != QProcess::NormalExit;
  run.exit_code = process.exitCode();
  run.out = process.readAllStandardOutput();
  run.err = process.readAllStandardError();
  return run;
}

TEST(ProgramOptionsTest, EveryWindowIsDescribedAsJson) {
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  // Each registry entry is dumped with --dump-widgets and its key. The run must exit 0 and print
  // one JSON object on stdout. Its stderr must contain no "runtime error" from the
  // undefined-behaviour sanitizer.
  for (const WindowEntry& entry : AllWindows()) {
    // The key's size is passed explicitly because a string_view need not end in a null character.
    const QString key =
        QString::fromUtf8(entry.key.data(), static_cast<qsizetype>(entry.key.size()));
    SCOPED_TRACE(key.toStdString());
    const ProgramRun run = RunProgram({QStringLiteral("--dump-widgets"), key}, environment);
    ASSERT_FALSE(run.crashed) << run.err.toStdString();
    EXPECT_EQ(run.exit_code, 0) << run.err.toStdString();
    QJsonParseError error{};
    const QJsonDocument json = QJsonDocument::fromJson(run.out, &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << run.out.left(200).toStdString();
    EXPECT_TRUE(json.isObject());
    EXPECT_FALSE(run.err.contains("runtime error")) << run.err.toStdString();
  }
}

TEST(ProgramOptionsTest, HelpAndVersionNeedNoDisplay) {
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  // Removing the display variables and QT_QPA_PLATFORM means the options must work with no
  // platform connection at all. The version case matches the whole line, newline included.
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
    environment.remove(QString::fromLatin1(name));
  }
  const struct {
    const char* option;
    const char* says;
  } cases[] = {
      {"--version", "corvane " CORVANE_VERSION "\n"},
      {"--help", "--dump-widgets <NAME>"},
      {"-h", "--config <FILE>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.option);
    const ProgramRun run = RunProgram({QString::fromLatin1(c.option)}, environment);
    ASSERT_FALSE(run.crashed) << run.err.toStdString();
    EXPECT_EQ(run.exit_code, 0) << run.err.toStdString();
    EXPECT_TRUE(run.out.contains(c.says)) << run.out.toStdString();
  }
}

// The hooks of tests and measures are the driver's (tests/driver), not the shipped program's: it
// neither lists nor takes them.
TEST(ProgramOptionsTest, TheProgramHasNoHooksOfTests) {
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  // Each hook must be absent from the --help text. Each is given a dummy argument "1" and must be
  // rejected with exit code 2 and "Unknown option" on stderr.
  const QStringList hooks = {"--exercise-window", "--close-after-ms", "--screenshot-window",
                             "--screenshot-file", "--list-windows"};
  const ProgramRun help = RunProgram({QStringLiteral("--help")}, environment);
  for (const QString& hook : hooks) {
    SCOPED_TRACE(hook.toStdString());
    EXPECT_FALSE(help.out.contains(hook.toUtf8())) << help.out.toStdString();
    const ProgramRun run = RunProgram({hook, QStringLiteral("1")}, environment);
    ASSERT_FALSE(run.crashed) << run.err.toStdString();
    EXPECT_EQ(run.exit_code, 2);
    EXPECT_TRUE(run.err.contains("Unknown option")) << run.err.toStdString();
  }
}

}  // namespace
}  // namespace corvane
