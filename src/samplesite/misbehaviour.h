// Turns a site answer into an HTTP response, misbehaving as asked.
#pragma once

#include <httplib.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "samplesite/sample_site.h"
#include "samplesite/site_content.h"

namespace corvane {

// Waits for the given time; returns false when the server is stopping (the response then ends).
using Pause = std::function<bool(std::chrono::milliseconds)>;

inline constexpr std::size_t kDripBytes = 16;
inline constexpr std::chrono::milliseconds kDripPause{20};

// Fills `response` from `answer` as `misbehaviour` says: kSlowDrip sends kDripBytes every
// kDripPause, kCutOff announces the whole length and closes after half of it, kOversized sends
// `oversized_bytes` (the answer, then padding), the charset faults re-encode or undeclare HTML
// pages, kNotFound and kServerError answer with an error page, kNeverAnswers waits until the
// server stops, the redirect faults send `target` (the request's path and query) to itself or
// to a file: address, the picture faults replace a picture's bytes, kAsksLogin redirects to the
// login page (which it serves) and kAsksCheck answers with the check page.
void FillResponse(SiteAnswer answer, Misbehaviour misbehaviour, std::size_t oversized_bytes,
                  const Pause& pause, const std::string& target, httplib::Response& response);

// A small PNG whose header declares a picture of `width` x `height` pixels that its data does not
// hold: a decompression bomb's header without the bomb.
std::string HugePictureHeader(std::uint32_t width, std::uint32_t height);

}  // namespace corvane
