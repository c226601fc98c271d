#include "net/curl_request.h"

#include <algorithm>
#include <new>
#include <string_view>

#include "net/curl_error.h"

namespace corvane {
namespace {

// The body's memory grows by doubling, as a string's would, but within the cap; the first step
// is small, as most pictures and pages are.
std::size_t GrownCapacity(std::size_t capacity, std::size_t needed, std::size_t cap) {
  constexpr std::size_t kFirstStep = 16 * 1024;
  return std::max(needed, std::min(std::max(kFirstStep, capacity * 2), cap));
}

}  // namespace

std::size_t CollectBody(char* data, std::size_t size, std::size_t count, void* user) {
  auto* sink = static_cast<BodySink*>(user);
  const std::size_t bytes = size * count;
  if (bytes > sink->max_bytes - sink->received) {
    sink->too_large = true;
    return 0;
  }
  if (sink->file != nullptr) {
    if (!sink->file->Write(std::string_view(data, bytes))) {
      sink->write_failed = true;
      return 0;
    }
    sink->received += bytes;
    return bytes;
  }
  try {
    const std::size_t needed = sink->body.size() + bytes;
    if (sink->budget != nullptr && needed > sink->body.capacity()) {
      // Memory is taken from the budget before it is allocated, as much as the string will hold.
      const std::size_t grown = GrownCapacity(sink->body.capacity(), needed, sink->max_bytes);
      if (!sink->budget->Resize(sink->held, grown, sink->draw)) {
        sink->over_budget = true;
        return 0;
      }
      sink->body.reserve(grown);
    }
    sink->body.append(data, bytes);
  } catch (const std::bad_alloc&) {
    sink->out_of_memory = true;
    return 0;
  }
  sink->received += bytes;
  return bytes;
}

namespace {

bool HasLineBreak(std::string_view s) {
  return s.find_first_of("\r\n") != std::string_view::npos;
}

}  // namespace

bool HasUnsafeSetting(const FetchOptions& options) {
  return HasLineBreak(options.user_agent) || HasLineBreak(options.cookie) ||
         HasLineBreak(options.proxy) || HasLineBreak(options.no_proxy);
}

FetchError TransferError(CURLcode code, const BodySink& sink) {
  if (sink.out_of_memory || sink.write_failed) return FetchError::kOther;
  if (sink.too_large || sink.over_budget) return FetchError::kTooLarge;
  return ClassifyCurlError(code);
}

}  // namespace corvane
