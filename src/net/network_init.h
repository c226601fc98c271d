// One-time set-up of the HTTP library for the whole process.
#pragma once

namespace corvane {

// Initialises the HTTP library once per process; later calls do nothing. main() calls it before
// starting threads; every fetch calls it too, so library callers and tests need not. Never fails
// loudly: should the set-up fail, each fetch reports its own error.
void InitNetwork();

}  // namespace corvane
