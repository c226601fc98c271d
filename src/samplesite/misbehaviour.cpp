#include "samplesite/misbehaviour.h"

#include <algorithm>
#include <memory>
#include <string>

#include "samplesite/page_generators.h"
#include "text/codepage.h"

namespace corvane {
namespace {

void RemoveAll(std::string& text, std::string_view what) {
  for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at)) {
    text.erase(at, what.size());
  }
}

}  // namespace

void FillResponse(SiteAnswer answer, Misbehaviour misbehaviour, std::size_t oversized_bytes,
                  const Pause& pause, httplib::Response& response) {
  switch (misbehaviour) {
    case Misbehaviour::kNotFound:
    case Misbehaviour::kServerError: {
      const int status = misbehaviour == Misbehaviour::kNotFound ? 404 : 500;
      answer = {status, "text/html; charset=utf-8", ErrorPage(status), true};
      break;
    }
    case Misbehaviour::kWrongCharset:
      if (answer.page) answer.body = Utf8ToGbk(answer.body);  // still declared UTF-8
      break;
    case Misbehaviour::kMissingCharset:
      if (answer.page) {
        RemoveAll(answer.body, kCharsetMeta);
        answer.content_type = "text/html";
      }
      break;
    default:
      break;
  }
  response.status = answer.status;
  auto body = std::make_shared<const std::string>(std::move(answer.body));

  switch (misbehaviour) {
    case Misbehaviour::kSlowDrip:
      response.set_content_provider(
          body->size(), answer.content_type,
          [body, pause](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
            if (!pause(kDripPause)) return false;
            return sink.write(body->data() + offset, std::min(length, kDripBytes));
          });
      return;
    case Misbehaviour::kCutOff:
      response.set_content_provider(
          body->size(), answer.content_type,
          [body](std::size_t offset, std::size_t, httplib::DataSink& sink) {
            const std::size_t half = body->size() / 2;
            if (offset < half) sink.write(body->data() + offset, half - offset);
            return false;  // the connection closes short of the announced length
          });
      return;
    case Misbehaviour::kOversized:
      response.set_content_provider(
          oversized_bytes, answer.content_type,
          [body, pause](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
            if (!pause(std::chrono::milliseconds(0))) return false;
            static constexpr std::size_t kChunk = 64 * 1024;
            if (offset < body->size()) {
              return sink.write(body->data() + offset,
                                std::min({body->size() - offset, length, kChunk}));
            }
            static const std::string padding = [] {
              std::string line = "<!-- padding -->\n";
              std::string block;
              while (block.size() < kChunk) block += line;
              return block;
            }();
            return sink.write(padding.data(), std::min({length, kChunk, padding.size()}));
          });
      return;
    default:
      response.set_content(*body, answer.content_type);
      return;
  }
}

}  // namespace corvane
