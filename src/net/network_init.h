// One-time set-up of the HTTP library for the whole process.
#pragma once

namespace corvane {

// Sets the HTTP library up once per process; later calls do nothing. Both programs call it first
// thing in main, before any thread starts; every fetch calls it too, so library callers and
// tests need not. Never fails loudly: should the set-up fail, each fetch reports its own error.
void InitNetwork();

}  // namespace corvane
