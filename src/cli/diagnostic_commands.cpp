// fetch, encode, unescape and match: the core's building blocks, one at a time.
#include "cli/commands.h"
#include "cli/edge_text.h"
#include "cli/json_output.h"
#include "net/fetch.h"
#include "net/page_charset.h"
#include "text/percent.h"
#include "text/regex_object.h"
#include "text/unescape.h"

namespace corvane {

int RunFetch(CliContext& ctx) {
  // Config comes first: the fetch options and the --demo sample site both come from it.
  if (int code = ctx.PrepareConfig(); code != kExitOk) return code;
  std::string address = ctx.Word(0);
  // With --demo, "/path" means that path on the sample site, whose port is not known beforehand.
  if (ctx.demo && address.starts_with('/')) address = ctx.demo->base_url() + address;
  // Bytes from 0x80 up go out percent-encoded as they were typed, well-formed UTF-8 or not.
  FetchResult result = FetchRaw(PercentEncodeNonAscii(address), ctx.config.fetch);
  // Only a failure to get any answer ends here; an error status still has its body written.
  if (result.error != FetchError::kNone) {
    return ctx.Fail("cannot fetch " + AddressForMessage(address) + ": " +
                    std::string(DescribeFetchError(result.error)));
  }
  if (ctx.args.Has("--bytes")) {
    ctx.out.write(result.body.data(), static_cast<std::streamsize>(result.body.size()));
  } else {
    // Without --bytes the body is decoded to text by DecodePage, going by its content type.
    ctx.out << DecodePage(result.content_type, result.body);
  }
  // Any status outside 200 to 299 earns a note on err, yet the exit code stays kExitOk.
  if (result.status < 200 || result.status > 299) {
    ctx.err << "corvane-cli: note: the server answered with HTTP status " << result.status << "\n";
  }
  return kExitOk;
}

int RunEncode(CliContext& ctx) {
  const std::string charset = ctx.args.Value("--charset", "utf-8");
  // utf-8 percent-encodes the typed bytes as they are; gbk first converts them and rejects text
  // GBK cannot hold.
  if (charset == "utf-8") {
    ctx.out << PercentEncode(ctx.Word(0)) << "\n";
    return kExitOk;
  }
  if (charset != "gbk") return ctx.UsageError("--charset must be gbk or utf-8");
  auto gbk = ctx.ToGbk(ctx.Word(0), "TEXT");
  if (!gbk) return kExitUsage;
  ctx.out << PercentEncode(gbk->bytes()) << "\n";
  return kExitOk;
}

int RunUnescape(CliContext& ctx) {
  auto text = ctx.GbkWritable(ctx.Word(0), "TEXT");
  if (!text) return kExitUsage;
  auto decoded = TryUnescapeText(*text);
  if (!decoded) {
    return ctx.UsageError("TEXT cannot be read as an escaped text (a lone backslash at the end?)");
  }
  ctx.out << *decoded << "\n";
  return kExitOk;
}

int RunMatch(CliContext& ctx) {
  auto pattern = ctx.GbkWritable(ctx.Word(0), "PATTERN");
  if (!pattern) return kExitUsage;
  // The words are the command, PATTERN and FILE, so more than two means a FILE was given;
  // otherwise "-" reads standard input.
  auto bytes = ctx.ReadInput(ctx.args.words.size() > 2 ? ctx.Word(1) : "-");
  // ReadInput has already written its error; an unreadable input is a failure, not a usage
  // mistake.
  if (!bytes) return kExitFailed;
  auto subject = ctx.GbkWritable(*bytes, "the subject");
  if (!subject) return kExitUsage;
  RegexObject regex;
  // The last flag asks for every match unless --first is given; a false result means the pattern
  // could not be used.
  if (!regex.RunPattern(*pattern, *subject, ctx.args.Has("--ignore-case"),
                        ctx.args.Has("--multiline"), !ctx.args.Has("--first"))) {
    return ctx.UsageError("PATTERN is not a valid pattern");
  }
  nlohmann::ordered_json matches = nlohmann::ordered_json::array();
  for (int i = 0; i < regex.MatchCount(); ++i) {
    nlohmann::ordered_json groups = nlohmann::ordered_json::array();
    // Groups start at 1, since the whole match is already given as its text.
    for (int g = 1; g <= regex.SubmatchCount(i); ++g) {
      groups.push_back(regex.SubmatchText(i, g));
    }
    matches.push_back({{"text", regex.MatchText(i)},
                       {"position", regex.MatchPosition(i)},
                       {"groups", std::move(groups)}});
  }
  // The result is one JSON line: the count, and each match's text, position and groups.
  nlohmann::ordered_json result = {{"count", regex.MatchCount()}, {"matches", std::move(matches)}};
  WriteJson(ctx.out, result);
  return kExitOk;
}

}  // namespace corvane
