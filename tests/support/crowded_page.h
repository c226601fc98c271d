// Pages holding more items than a real one: one item of a sample page written many times over.
#pragma once

#include <algorithm>
#include <functional>
#include <string>
#include <string_view>

#include "sources/pattern_matches.h"

namespace corvane::testing {

// The first slice of `page` (cut before `item_start`) of which `one_record` says that it gives a
// record on its own; empty when none does.
inline std::string FirstItem(std::string_view page, std::string_view item_start,
                             const std::function<bool(std::string_view)>& one_record) {
  for (std::string_view slice : ItemSlices(page, item_start)) {
    if (one_record(slice)) return std::string(slice);
  }
  return {};
}

// `page` with `copies` more copies of `item` written in front of its first item, or at its end
// when it has none (its head, with the charset, and its tail, with the page links, stay).
inline std::string Crowded(std::string_view page, std::string_view item_start,
                           std::string_view item, int copies) {
  const std::size_t first = std::min(page.find(item_start), page.size());
  std::string crowded(page.substr(0, first));
  for (int i = 0; i < copies; ++i) crowded += item;
  crowded += page.substr(first);
  return crowded;
}

}  // namespace corvane::testing
