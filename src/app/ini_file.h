// A small INI reader and writer for the settings file. It works on bytes, keeps every line it
// does not change exactly as it was (comments, other groups, line ends, a byte-order mark), and
// reads back every value it writes byte for byte.
//
// The format: lines that end in LF, CRLF or a lone CR (the last line may have none); "[group]"
// lines, "name = value" lines, comment lines starting with ';' or '#', blank lines. White space
// around names and values is not part of them. A value in double quotes holds everything between
// them, with "\\" for a backslash and "\"" for a double quote; an unquoted value is taken as it
// stands and must not hold a ';' (other readers take it for a comment).
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corvane {

struct IniEntry {
  std::string key;        // "group/name"; just "name" before any group and in [General]
  std::string group;      // "" before any group and in [General]
  std::string raw_value;  // the text after '=', without surrounding white space
  std::size_t line = 0;   // index into IniFile::lines
};

// A "[group]" line, or a line that is none of the four kinds.
struct IniLine {
  std::size_t line = 0;  // index into IniFile::lines
  std::string group;     // the group it names, or for a malformed line the group it stands in
};

struct IniFile {
  std::string bom;                 // a UTF-8 byte-order mark at the start, else empty
  std::vector<std::string> lines;  // every line with its line end, as in the file
  std::vector<IniEntry> entries;   // the "name = value" lines, in file order
  std::vector<IniLine> headers;    // the "[group]" lines, in file order
  std::vector<IniLine> malformed;  // in file order
};

// Splits `bytes` into lines and reads them. Never fails: what cannot be read is listed.
IniFile ParseIni(std::string_view bytes);

// The file's bytes: the mark and the lines joined.
std::string IniText(const IniFile& file);

// The value an entry holds. nullopt when it cannot be read; `why` then says why, worded to follow
// the key ("holds a ';' ...").
std::optional<std::string> ReadIniValue(std::string_view raw_value, std::string* why);

// `value` as an entry's value text, in double quotes when it needs them to read back unchanged.
// `value` must hold no line break.
std::string WriteIniValue(std::string_view value);

// Sets `key` ("group/name") to `value` (no line break): replaces the line of every entry of the
// key (under the name the line gives it in its group), or else adds one after the last entry of its
// group (or after its header), or else adds the group at the end of the file. Every other line
// stays as it was, its line end included; only a last line without one gets one. New lines end as
// the file's first line that has a line end.
void SetIniValue(IniFile& file, std::string_view key, std::string_view value);

}  // namespace corvane
