#include "samplesite/misbehaviour.h"

#include <algorithm>
#include <memory>
#include <string>

#include "samplesite/markup.h"
#include "samplesite/page_generators.h"
#include "text/codepage.h"

namespace corvane {
namespace {

void RemoveAll(std::string& text, std::string_view what) {
  for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at)) {
    text.erase(at, what.size());
  }
}

// The CRC-32 of PNG chunks (the reflected 0xEDB88320 polynomial), bit by bit: the pictures made
// with it are tiny.
std::uint32_t Crc32(std::string_view bytes) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (const char c : bytes) {
    crc ^= static_cast<unsigned char>(c);
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return crc ^ 0xFFFFFFFFu;
}

void AppendBigEndian(std::string& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>(value >> shift));
}

void AppendChunk(std::string& out, std::string_view type, std::string_view data) {
  AppendBigEndian(out, static_cast<std::uint32_t>(data.size()));
  const std::string typed = std::string(type) + std::string(data);
  out += typed;
  AppendBigEndian(out, Crc32(typed));
}

// Sets `body` as the response's content, sent exactly as it is: never compressed, whatever
// encodings the request accepts.
void SetContentAsItIs(std::shared_ptr<const std::string> body, const std::string& content_type,
                      httplib::Response& response) {
  // The library would compress a text body for every request at its strongest brotli setting,
  // some 2 ms of processor time for a page of a few KB: most of what the site spends on a
  // request, and nothing gained over loopback. A body handed over with its length goes out as it
  // is. An empty body has nothing to compress and needs its length of zero said plainly.
  if (body->empty()) {
    response.set_content(std::string(), content_type);
    return;
  }
  const std::size_t size = body->size();
  response.set_content_provider(
      size, content_type,
      [body = std::move(body)](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
        return sink.write(body->data() + offset, std::min(length, body->size() - offset));
      });
}

}  // namespace

std::string HugePictureHeader(std::uint32_t width, std::uint32_t height) {
  std::string png = "\x89PNG\r\n\x1a\n";
  std::string header;
  AppendBigEndian(header, width);
  AppendBigEndian(header, height);
  header += std::string("\x08\x02\x00\x00\x00", 5);  // 8-bit RGB, no interlace
  AppendChunk(png, "IHDR", header);
  AppendChunk(png, "IDAT", std::string("\x78\x9c\x63\x00\x00\x00\x01\x00\x01", 9));
  AppendChunk(png, "IEND", {});
  return png;
}

void FillResponse(SiteAnswer answer, Misbehaviour misbehaviour, std::size_t oversized_bytes,
                  const Pause& pause, const std::string& target, httplib::Response& response) {
  const bool picture = answer.content_type.starts_with("image/");
  switch (misbehaviour) {
    case Misbehaviour::kNeverAnswers:
      while (pause(std::chrono::milliseconds(200))) {
      }
      response.status = 503;
      return;
    case Misbehaviour::kRedirectLoop:
    case Misbehaviour::kRedirectToFile:
      response.status = 302;
      response.set_header("Location", misbehaviour == Misbehaviour::kRedirectLoop
                                          ? target
                                          : std::string("file:///etc/passwd"));
      return;
    case Misbehaviour::kAsksLogin:
      if (target.starts_with(kLoginPath)) break;  // the login page itself is served
      response.status = 302;
      response.set_header("Location",
                          std::string(kLoginPath) + "?redirectURL=" + QueryValue(target));
      return;
    case Misbehaviour::kAsksCheck:
      answer = {200, "text/html; charset=utf-8", CheckPage(), true};
      break;
    case Misbehaviour::kNotAPicture:
      if (picture) answer.body = "<html><body>no picture here</body></html>";
      break;
    case Misbehaviour::kPictureBomb:
      if (picture) {
        answer.content_type = "image/png";
        answer.body = HugePictureHeader(100'000, 100'000);
      }
      break;
    case Misbehaviour::kNotFound:
    case Misbehaviour::kServerError: {
      const int status = misbehaviour == Misbehaviour::kNotFound ? 404 : 500;
      answer = {status, "text/html; charset=utf-8", ErrorPage(status), true};
      break;
    }
    case Misbehaviour::kWrongCharset:
      if (answer.page) answer.body = Utf8ToGbk(answer.body).bytes();  // still declared UTF-8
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
      SetContentAsItIs(std::move(body), answer.content_type, response);
      return;
  }
}

}  // namespace corvane
