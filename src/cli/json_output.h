// Writing JSON as UTF-8 text on one line.
#pragma once

#include <nlohmann/json.hpp>
#include <ostream>
#include <string>

namespace corvane {

// `json` as compact text (members in the order they were added). Invalid UTF-8 in a string is
// replaced, never fatal.
inline std::string JsonText(const nlohmann::ordered_json& json) {
  return json.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

// Writes `json` as JsonText does, and a line feed.
inline void WriteJson(std::ostream& out, const nlohmann::ordered_json& json) {
  out << JsonText(json) << "\n";
}

}  // namespace corvane
