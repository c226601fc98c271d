// The paging rules with arbitrary jump-box text after an arbitrary search, and the count box:
// an accepted answer is always a page (count) in range, a refusal always one of the known texts.
#include <array>

#include "fuzz_input.h"
#include "sources/paging.h"
#include "sources/status_texts.h"

using corvane::PagingAnswer;
using corvane::StatusText;
using corvane::StatusTextId;
using corvane::fuzz::Require;

namespace {

// A refusal counts as known only when its text equals one of these four status texts.
bool KnownRefusal(const PagingAnswer& answer) {
  for (StatusTextId id : {StatusTextId::kNoSearch, StatusTextId::kPagingError,
                          StatusTextId::kBadEntry, StatusTextId::kDisplayLimitExceeded}) {
    if (answer.refusal == StatusText(id)) return true;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  corvane::fuzz::FuzzInput input(data, size);
  // The input is consumed in this order: a switch byte, the page, a record count of 0 to 255,
  // three link numbers, then the rest as the box text.
  const std::uint8_t kind = input.Byte();
  const int page = input.Int();
  const std::size_t records = input.Byte();
  std::array<int, 3> links{};
  for (int& link : links) link = input.Int();
  const std::string_view box = input.Rest();

  corvane::PageCursor cursor;
  // Bit 0 records a search without links. Bit 1 records one with as many links as the top two bits
  // give (0 to 3, never past the array); for example, kind 0xC2 records all three.
  if (kind & 1) cursor.Record(page, records);
  if (kind & 2) cursor.Record(page, records, std::span<const int>(links).first(kind >> 6));
  // The three answers come from the same cursor, in order, so every one of them is checked against
  // the cursor's final state.
  for (const PagingAnswer& answer : {cursor.Jump(box), cursor.Previous(), cursor.Next()}) {
    if (answer.accepted()) {
      Require(cursor.has_results(), "no page without a search that found something");
      Require(answer.value >= 1 && answer.value <= cursor.last_page(), "pages stay in range");
    } else {
      Require(KnownRefusal(answer), "refusals are the known texts");
    }
  }

  // The same box text is also read as a display count.
  const PagingAnswer count = corvane::CheckDisplayCount(box);
  if (count.accepted()) {
    Require(count.value >= 1 && count.value <= corvane::kDisplayLimit, "counts stay in range");
  } else {
    Require(KnownRefusal(count), "count refusals are the known texts");
  }
  return 0;
}
