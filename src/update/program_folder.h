// The folder that holds the running program's file.
#pragma once

#include <optional>
#include <string>

namespace corvane {

// The absolute folder of the running program (read from /proc/self/exe), without a trailing
// separator ("/" only for a program in the root folder). nullopt when it cannot be read.
std::optional<std::string> ProgramFolder();

}  // namespace corvane
