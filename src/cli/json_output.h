// Writing a JSON document as one UTF-8 line.
#pragma once

#include <nlohmann/json.hpp>
#include <ostream>

namespace corvane {

// Writes `json` compactly (members in the order they were added) and a line feed. Invalid UTF-8 in
// a string is replaced, never fatal.
inline void WriteJson(std::ostream& out, const nlohmann::ordered_json& json) {
  out << json.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << "\n";
}

}  // namespace corvane
