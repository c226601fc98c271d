// The GUI tests' main: one QApplication (on the offscreen platform) for every test.
#include <gtest/gtest.h>

#include <QApplication>
#include <QThreadPool>
#include <algorithm>

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  QApplication app(argc, argv);
  QThreadPool::globalInstance()->setMaxThreadCount(
      std::max(8, QThreadPool::globalInstance()->maxThreadCount()));
  return RUN_ALL_TESTS();
}
