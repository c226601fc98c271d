// Version texts: trimming what a server puts around them, recognising a well-formed version and
// ordering two versions.
#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace corvane {

// A version's numbers, most significant first ("2.0.1" -> {2, 0, 1}).
using VersionNumbers = std::vector<std::uint32_t>;

// The longest version text accepted, in bytes; a longer answer is not a version.
inline constexpr std::size_t kMaxVersionLength = 32;

// `text` without a leading UTF-8 byte-order mark and without spaces, tabs, CR and LF at either
// end. Returns a view into `text` (empty when nothing else is left).
std::string_view TrimVersionText(std::string_view text);

// The numbers of a well-formed version: one or more decimal numbers (ASCII digits, at most nine
// each) separated by single dots, at most kMaxVersionLength bytes in all, nothing else.
// Returns nullopt for anything else ("", "2.", ".2", "2..0", "v2.0", "2.0 beta", an HTML page).
std::optional<VersionNumbers> ParseVersion(std::string_view text);

// Version order: numbers compared from the left, a missing number counting as 0, so "2.0",
// "2.0.0" and "02.0" are equal and "2.10" follows "2.9".
std::strong_ordering CompareVersions(const VersionNumbers& a, const VersionNumbers& b);

}  // namespace corvane
