#include "net/page_charset.h"

#include <algorithm>
#include <cstddef>
#include <map>
#include <optional>

#include "text/codepage.h"

namespace corvane {
namespace {

// How far into the body a <meta> declaration is looked for.
constexpr std::size_t kMetaScanBytes = 4096;

struct Bom {
  std::string_view charset;
  std::string_view bytes;
};

constexpr Bom kBoms[] = {
    {"utf-8", "\xEF\xBB\xBF"},
    {"utf-16le", "\xFF\xFE"},
    {"utf-16be", "\xFE\xFF"},
};

bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

char LowerAscii(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string Lower(std::string_view s) {
  std::string out(s);
  std::transform(out.begin(), out.end(), out.begin(), LowerAscii);
  return out;
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
  return s;
}

// Reads a quoted string that starts at `text[pos]` (a double quote): a backslash takes the next
// character as it is. Leaves `pos` after the closing quote (or at the end when there is none).
std::string QuotedString(std::string_view text, std::size_t& pos) {
  std::string value;
  for (++pos; pos < text.size() && text[pos] != '"'; ++pos) {
    if (text[pos] == '\\' && pos + 1 < text.size()) ++pos;
    value += text[pos];
  }
  if (pos < text.size()) ++pos;
  return value;
}

// The charset parameter of a media type such as `text/html; charset="GBK"`, lower-cased: the
// parameters are `; name=value` pairs whose value is a token or a quoted string, so a ';' or
// "charset=" inside quotes belongs to another parameter's value.
std::string CharsetParameter(std::string_view media_type) {
  std::size_t pos = media_type.find(';');
  while (pos < media_type.size()) {
    ++pos;  // past the ';'
    const std::size_t name_end = std::min(media_type.find_first_of(";=", pos), media_type.size());
    const std::string name = Lower(Trim(media_type.substr(pos, name_end - pos)));
    pos = name_end;
    if (pos == media_type.size() || media_type[pos] == ';') continue;  // a name without value
    ++pos;                                                             // past the '='
    while (pos < media_type.size() && IsSpace(media_type[pos])) ++pos;
    std::string value;
    if (pos < media_type.size() && media_type[pos] == '"') {
      value = QuotedString(media_type, pos);
      pos = std::min(media_type.find(';', pos), media_type.size());  // skip what trails it
    } else {
      const std::size_t value_end = std::min(media_type.find(';', pos), media_type.size());
      std::string_view token = Trim(media_type.substr(pos, value_end - pos));
      // Pages write charset='gbk' in a <meta> content too.
      if (token.size() >= 2 && token.front() == '\'' && token.back() == '\'') {
        token = token.substr(1, token.size() - 2);
      }
      value = std::string(token);
      pos = value_end;
    }
    if (name == "charset") return Lower(Trim(value));
  }
  return {};
}

std::optional<Bom> FindBom(std::string_view body) {
  for (const Bom& bom : kBoms) {
    if (body.starts_with(bom.bytes)) return bom;
  }
  return std::nullopt;
}

// Reads the attributes of one tag, starting just after its name, up to its '>' or the end of
// `text`. The first occurrence of a name wins; names are lower-cased.
std::map<std::string, std::string_view> TagAttributes(std::string_view text) {
  std::map<std::string, std::string_view> attributes;
  std::size_t pos = 0;
  const auto skip_space = [&] {
    while (pos < text.size() && IsSpace(text[pos])) ++pos;
  };
  while (true) {
    while (pos < text.size() && (IsSpace(text[pos]) || text[pos] == '/')) ++pos;
    if (pos >= text.size() || text[pos] == '>') break;
    const std::size_t name_start = pos;
    while (pos < text.size() && !IsSpace(text[pos]) && text[pos] != '=' && text[pos] != '>' &&
           text[pos] != '/') {
      ++pos;
    }
    if (pos == name_start) {  // a stray '=': step over it so the loop always advances
      ++pos;
      continue;
    }
    const std::string name = Lower(text.substr(name_start, pos - name_start));
    skip_space();
    std::string_view value;
    if (pos < text.size() && text[pos] == '=') {
      ++pos;
      skip_space();
      if (pos < text.size() && (text[pos] == '"' || text[pos] == '\'')) {
        const char quote = text[pos++];
        const std::size_t end = std::min(text.find(quote, pos), text.size());
        value = text.substr(pos, end - pos);
        pos = std::min(end + 1, text.size());
      } else {
        const std::size_t value_start = pos;
        while (pos < text.size() && !IsSpace(text[pos]) && text[pos] != '>') ++pos;
        value = text.substr(value_start, pos - value_start);
      }
    }
    attributes.emplace(name, value);
  }
  return attributes;
}

// The charset of the first <meta> that declares one within `head`, lower-cased; empty if none.
std::string MetaCharset(std::string_view head) {
  const std::string lower = Lower(head);
  for (std::size_t at = lower.find("<meta"); at != std::string::npos;
       at = lower.find("<meta", at + 1)) {
    const std::size_t after = at + 5;
    if (after < head.size() && !IsSpace(head[after]) && head[after] != '/') continue;
    const auto attributes = TagAttributes(head.substr(after));
    std::string charset;
    if (const auto it = attributes.find("charset"); it != attributes.end()) {
      charset = Lower(Trim(it->second));
    } else if (const auto equiv = attributes.find("http-equiv");
               equiv != attributes.end() && Lower(Trim(equiv->second)) == "content-type") {
      if (const auto content = attributes.find("content"); content != attributes.end()) {
        charset = CharsetParameter(content->second);
      }
    }
    if (charset.empty()) continue;
    // A declaration read as ASCII cannot be right about UTF-16; such pages are UTF-8.
    if (charset.starts_with("utf-16")) return "utf-8";
    return charset;
  }
  return {};
}

}  // namespace

std::string DeclaredCharset(std::string_view content_type, std::string_view body) {
  if (std::string charset = CharsetParameter(content_type); !charset.empty()) return charset;
  if (const auto bom = FindBom(body)) return std::string(bom->charset);
  return MetaCharset(body.substr(0, std::min(body.size(), kMetaScanBytes)));
}

std::string DecodePage(std::string_view content_type, std::string_view body) {
  std::string charset = DeclaredCharset(content_type, body);
  // Drop a byte-order mark that belongs to the charset in use; plain "utf-16" takes its byte
  // order from the mark.
  if (const auto bom = FindBom(body)) {
    const bool same = charset == bom->charset || (charset == "utf8" && bom->charset == "utf-8") ||
                      (charset == "utf-16" && bom->charset.starts_with("utf-16"));
    if (same) {
      charset = bom->charset;
      body.remove_prefix(bom->bytes.size());
    }
  }
  if (!charset.empty() && charset != "utf-8" && charset != "utf8") {
    if (std::optional<Gbk> text = CharsetToGbk(body, charset)) return GbkToUtf8(*text);
  }
  return Utf8ThroughGbk(body);
}

}  // namespace corvane
