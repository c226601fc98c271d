// The first window comes up without loading the HTTP library, which is loaded when the first
// picture (or page) is wanted.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>
#include <cstdio>
#include <cstdlib>

#include "gui_test_support.h"
#include "net/curl_library.h"
#include "ui/gui_process.h"
#include "ui/picture_loader.h"
#include "ui/unit_window.h"

namespace corvane {
namespace {

bool HttpLibraryLoaded() {
  void* library = dlopen(kCurlLibraryName, RTLD_LAZY | RTLD_NOLOAD);
  if (library == nullptr) return false;
  dlclose(library);  // only drops the reference just taken
  return true;
}

// True when the Welcome window is shown, with the picture loader made as the program makes it,
// before the library is loaded, and a picture request then loads it; says on standard error
// which step did otherwise.
bool WelcomeWindowLeavesTheHttpLibraryForTheFirstPicture() {
  PrepareGuiApplication();
  testing_support::RecordingDesktop desktop;
  PictureLoader pictures(desktop.context.config.fetch);
  desktop.context.pictures = &pictures;
  UnitWindow* welcome = desktop.Windows().Open(WindowId::kWelcome);
  if (welcome == nullptr || !QTest::qWaitForWindowExposed(welcome)) {
    std::fputs("the Welcome window did not show\n", stderr);
    return false;
  }
  QTest::qWait(50);
  if (HttpLibraryLoaded()) {
    std::fputs("the library was loaded with the first window\n", stderr);
    return false;
  }
  QSignalSpy failed(&pictures, &PictureLoader::pictureFailed);
  // A closed loopback port: the request fails, after the library has been loaded for it.
  pictures.Request(QStringLiteral("http://127.0.0.1:1/picture.png"), QSize(40, 40), welcome);
  if (!testing_support::WaitFor([&failed] { return failed.count() == 1; })) {
    std::fputs("the picture request did not end\n", stderr);
    return false;
  }
  if (!HttpLibraryLoaded()) {
    std::fputs("the library was not loaded for the picture\n", stderr);
    return false;
  }
  return true;
}

TEST(StartUpTest, TheWelcomeWindowShowsBeforeTheHttpLibraryIsLoaded) {
  // A fresh process, in which no earlier test has fetched anything. It ends at once, with its
  // application object alive, so the font library's exit-time state is no leak to report.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(std::_Exit(WelcomeWindowLeavesTheHttpLibraryForTheFirstPicture() ? 0 : 1),
              testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace corvane
