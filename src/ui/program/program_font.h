// The program's user-interface font.
#pragma once

namespace corvane {

// Makes the CJK font the application's first choice of family, ahead of the platform's default
// (which stays behind it for whatever it lacks). Call once, after the application object exists.
void UseChineseFont();

}  // namespace corvane
