// One-time set-up of the HTTP library for the whole process.
#pragma once

namespace corvane {

// Loads and initialises the HTTP library once per process; later calls do nothing. Any thread
// may call it. Every fetch calls it, so library callers and tests need not; a program calls it
// early only when it wants the cost paid there. Never fails loudly: should the set-up fail, each
// fetch reports its own error.
void InitNetwork();

}  // namespace corvane
