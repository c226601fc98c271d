// What the desktop program sets up around its application object. The programs that drive its
// windows for measurement call the same, so that they measure the program as it runs.
#pragma once

namespace corvane {

// Before the application object and any thread: the HTTP library's one-time set-up.
void PrepareGuiProcess();

// After the application object exists: the interface font and Qt's own translations for the
// user's language.
void PrepareGuiApplication();

}  // namespace corvane
