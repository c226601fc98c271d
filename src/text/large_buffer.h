// Room in a string for a large text (a whole page), made so that its memory is taken from the
// system in few large pieces.
#pragma once

#include <cstddef>
#include <string>

namespace corvane {

// Makes `s` `size` bytes long (new bytes are zero). Where that takes many megabytes of new
// memory, the system is asked to back it with large pages and at once, which cost far less than
// a fault for every 4 KiB touched the first time. Never fails beyond what std::string::resize
// does.
void ResizeLarge(std::string& s, std::size_t size);

}  // namespace corvane
