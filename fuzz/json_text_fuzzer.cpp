// JSON strings written a piece at a time over arbitrary bytes: the same text as the JSON library
// writes for them (escapes, and U+FFFD for each malformed piece), so always valid JSON.
#include <nlohmann/json.hpp>
#include <string>

#include "cli/json_text.h"
#include "fuzz_input.h"

using corvane::fuzz::Require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::string ours;
  corvane::AppendJsonString(ours, text);
  const std::string theirs = nlohmann::ordered_json(text).dump(
      -1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
  Require(ours == theirs, "the text is the one the JSON library writes");
  return 0;
}
