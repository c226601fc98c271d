// The GUI tests' main: one QApplication for every test, on the offscreen platform (also when the
// build lists the tests without a display).
#include <gtest/gtest.h>

#include <QApplication>
#include <QThreadPool>
#include <algorithm>

int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  testing::InitGoogleTest(&argc, argv);
  QApplication app(argc, argv);
  QThreadPool::globalInstance()->setMaxThreadCount(
      std::max(8, QThreadPool::globalInstance()->maxThreadCount()));
  return RUN_ALL_TESTS();
}
