#include "app/ini_file.h"

namespace corvane {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

std::string_view Trim(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// A line ends in LF, CRLF or a lone CR: files written on old Macs, or mended by hand, use the last.
std::size_t LineEndAt(std::string_view bytes, std::size_t from) {
  const std::size_t at = bytes.find_first_of("\r\n", from);
  if (at == std::string_view::npos) return bytes.size();
  return bytes.substr(at, 2) == "\r\n" ? at + 2 : at + 1;
}

bool HasLineEnd(std::string_view line) {
  return line.ends_with('\n') || line.ends_with('\r');
}

std::string_view WithoutLineEnd(std::string_view line) {
  if (line.ends_with('\n')) line.remove_suffix(1);
  if (line.ends_with('\r')) line.remove_suffix(1);
  return line;
}

// A lone CR and an LF after it read as one CRLF line end, so a line ending in a lone CR must never
// be followed by one that starts with LF: the two would be read as one.
bool WouldJoin(std::string_view line, std::string_view next) {
  return line.ends_with('\r') && next.starts_with('\n');
}

// The line end the file already uses (its first), so an added line matches its neighbours.
std::string LineEnd(const IniFile& file) {
  for (const std::string& line : file.lines) {
    if (HasLineEnd(line)) return line.substr(WithoutLineEnd(line).size());
  }
  return "\n";
}

bool IsBlankLine(std::string_view line) {
  return Trim(WithoutLineEnd(line)).empty();
}

}  // namespace

IniFile ParseIni(std::string_view bytes) {
  IniFile file;
  if (bytes.starts_with(kByteOrderMark)) {
    file.bom = kByteOrderMark;
    bytes.remove_prefix(kByteOrderMark.size());
  }
  for (std::size_t start = 0; start < bytes.size();) {
    const std::size_t end = LineEndAt(bytes, start);
    file.lines.emplace_back(bytes.substr(start, end - start));
    start = end;
  }
  std::string group;
  for (std::size_t i = 0; i < file.lines.size(); ++i) {
    const std::string_view text = Trim(WithoutLineEnd(file.lines[i]));
    if (text.empty() || text.front() == ';' || text.front() == '#') continue;
    if (text.front() == '[') {
      if (text.size() > 1 && text.back() == ']') {
        group = Trim(text.substr(1, text.size() - 2));
        if (group == "General") group.clear();  // the usual name of the keys without a group
        file.headers.push_back({i, group});
        continue;
      }
    } else if (const std::size_t eq = text.find('='); eq != std::string_view::npos) {
      const std::string name(Trim(text.substr(0, eq)));
      if (!name.empty()) {
        file.entries.push_back({group.empty() ? name : group + "/" + name, group,
                                std::string(Trim(text.substr(eq + 1))), i});
        continue;
      }
    }
    file.malformed.push_back({i, group});
  }
  return file;
}

std::string IniText(const IniFile& file) {
  std::string text = file.bom;
  for (const std::string& line : file.lines) text += line;
  return text;
}

std::optional<std::string> ReadIniValue(std::string_view raw_value, std::string* why) {
  const auto fail = [why](std::string_view reason) -> std::optional<std::string> {
    if (why != nullptr) *why = reason;
    return std::nullopt;
  };
  if (!raw_value.starts_with('"')) {
    if (raw_value.find(';') != std::string_view::npos) {
      return fail("holds a ';', which starts a comment: put the value in double quotes");
    }
    return std::string(raw_value);
  }
  std::string value;
  for (std::size_t i = 1; i < raw_value.size(); ++i) {
    const char c = raw_value[i];
    if (c == '"') {
      if (i + 1 != raw_value.size()) return fail("holds text after its closing double quote");
      return value;
    }
    if (c == '\\') {
      if (i + 1 == raw_value.size() || (raw_value[i + 1] != '\\' && raw_value[i + 1] != '"')) {
        return fail(
            "holds a backslash in double quotes that is followed by neither \\ nor \": write a "
            "backslash as \\\\");
      }
      ++i;
    }
    value += raw_value[i];
  }
  return fail("lacks its closing double quote");
}

std::string WriteIniValue(std::string_view value) {
  // ',' and '#' read fine unquoted here, but other INI readers make a list or a comment of them.
  const bool plain = value.find_first_of(";\"\\#,") == std::string_view::npos &&
                     (value.empty() || (!IsBlank(value.front()) && !IsBlank(value.back())));
  if (plain) return std::string(value);
  std::string quoted = "\"";
  for (const char c : value) {
    if (c == '\\' || c == '"') quoted += '\\';
    quoted += c;
  }
  return quoted + '"';
}

void SetIniValue(IniFile& file, std::string_view key, std::string_view value) {
  const std::size_t slash = key.rfind('/');
  const std::string group(slash == std::string_view::npos ? "" : key.substr(0, slash));
  const std::string_view name = slash == std::string_view::npos ? key : key.substr(slash + 1);
  const std::string eol = LineEnd(file);
  // The entry's line for where it goes: in front of a line that starts with LF a lone CR becomes
  // CRLF, so that the line after it stays a line of its own.
  const auto entry_before = [&](std::string_view entry_name, std::size_t next) {
    std::string line = std::string(entry_name) + "=" + WriteIniValue(value) + eol;
    if (next < file.lines.size() && WouldJoin(line, file.lines[next])) line += '\n';
    return line;
  };

  bool replaced = false;
  std::optional<std::size_t> after;  // the line the new entry goes after
  for (const IniEntry& entry : file.entries) {
    if (entry.key == key) {
      // The line keeps the name it has in its group: "hosts/coupon_root" before any group is the
      // key the file means, and written as "coupon_root" there it would become another.
      const std::string_view own_name =
          std::string_view(entry.key).substr(entry.group.empty() ? 0 : entry.group.size() + 1);
      file.lines[entry.line] = entry_before(own_name, entry.line + 1);
      replaced = true;
    }
    if (entry.group == group) after = entry.line;
  }
  if (!replaced) {
    for (const IniLine& header : file.headers) {
      if (header.group == group && !after) after = header.line;
    }
    if (after) {
      // Only the last line can lack a line end; it gets the file's.
      if (!HasLineEnd(file.lines[*after])) file.lines[*after] += eol;
      file.lines.insert(file.lines.begin() + static_cast<std::ptrdiff_t>(*after) + 1,
                        entry_before(name, *after + 1));
    } else {
      if (!file.lines.empty() && !HasLineEnd(file.lines.back())) file.lines.back() += eol;
      // A blank line sets the new group apart, unless the file ends in one already. After a lone
      // CR it is a lone CR too: an LF there would read as the end of the line above.
      if (!file.lines.empty() && !IsBlankLine(file.lines.back())) {
        file.lines.push_back(WouldJoin(file.lines.back(), eol) ? "\r" : eol);
      }
      file.lines.push_back("[" + group + "]" + eol);
      file.lines.push_back(entry_before(name, file.lines.size()));
    }
  }
  file = ParseIni(IniText(file));
}

}  // namespace corvane
