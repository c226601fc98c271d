// Differential: the table-driven GBK and UTF-8 conversions against the system's converter, byte
// for byte, over arbitrary (also malformed) input.
#include <string>

#include "fuzz_input.h"
#include "support/reference_converters.h"
#include "text/gbk_tables.h"

using corvane::fuzz::Require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::string out;
  corvane::AppendGbkAsUtf8(bytes, out);
  Require(out == corvane::GbkToUtf8ByConverter(bytes), "GBK -> UTF-8 agrees with the converter");
  // Each check compares one conversion alone against the converter, so `out` is emptied before the
  // next conversion writes to it.
  out.clear();
  corvane::AppendUtf8AsGbk(bytes, out);
  Require(out == corvane::Utf8ToGbkByConverter(bytes), "UTF-8 -> GBK agrees with the converter");
  out.clear();
  const bool exact = corvane::AppendUtf8AsGbkExactly(bytes, out);
  // Exactness must match the round trip byte for byte: the GBK written here, converted back, has
  // to equal the input exactly, so malformed or unwritable input must report false.
  Require(exact == (corvane::GbkToUtf8ByConverter(out) == bytes),
          "a UTF-8 text is exact when its GBK form converts back to it");
  Require(corvane::Utf8ReadsBackExactly(bytes) == exact,
          "the exactness check that writes nothing agrees with the conversion");
  // The exact conversion's GBK is copied before `out` is cleared; the one-pass trip is then judged
  // against converting this copy back to UTF-8.
  const std::string gbk = out;
  out.clear();
  corvane::AppendUtf8ThroughGbk(bytes, out);
  Require(out == corvane::GbkToUtf8ByConverter(gbk),
          "the trip through GBK in one pass agrees with the two conversions");
  out.clear();
  corvane::AppendGbkNormalized(bytes, out);
  Require(out == corvane::GbkNormalizedByConverter(bytes),
          "GBK normalising agrees with the converter");
  return 0;
}
