// config: where the settings file is, what it says, and setting one key.
#include <algorithm>

#include "app/settings.h"
#include "cli/commands.h"
#include "cli/nearest_words.h"

namespace corvane {

int RunConfig(CliContext& ctx) {
  const std::string& action = ctx.Word(0);
  // Words after the action: "config set KEY VALUE" has four words (command, action, key, value),
  // so extra is 2.
  const std::size_t extra = ctx.args.words.size() - 2;
  if (action == "path" && extra == 0) {
    // --config names the settings file when given; otherwise the platform default is used, which
    // is empty when none is known.
    std::string path =
        ctx.args.Has("--config") ? ctx.args.Value("--config") : DefaultSettingsPath();
    if (path.empty()) return ctx.Fail("this system names no configuration folder");
    ctx.out << path << "\n";
    return kExitOk;
  }
  if (action == "show" && extra == 0) {
    // Loads the settings as every other command does, so show prints what the commands would
    // really use.
    if (int code = ctx.PrepareConfig(); code != kExitOk) return code;
    ctx.out << "# " << (ctx.settings_path.empty() ? "(no settings file)" : ctx.settings_path)
            << "\n"
            << DescribeSettings(ctx.config);
    return kExitOk;
  }
  if (action == "set" && extra == 2) {
    std::string path =
        ctx.args.Has("--config") ? ctx.args.Value("--config") : DefaultSettingsPath();
    if (path.empty()) return ctx.Fail("this system names no configuration folder: pass --config");
    // The pair is tried on a throwaway config first, so a bad key or value is reported before the
    // file is touched.
    SourceConfig scratch;
    if (std::string why = ApplySetting(scratch, ctx.Word(1), ctx.Word(2)); !why.empty()) {
      // A mistyped key: the keys it was probably meant to be, in place of the whole list.
      const std::vector<std::string_view> keys = SettingKeys();
      const std::string near = DidYouMean(ctx.Word(1), keys);
      // Only an unknown key with suggestions gets the suggestion text; a known key with a bad
      // value keeps ApplySetting's reason.
      if (std::find(keys.begin(), keys.end(), ctx.Word(1)) == keys.end() && !near.empty()) {
        why = "is not a known setting" + near;
      }
      return ctx.UsageError(ctx.Word(1) + " " + why);
    }
    if (std::string why = StoreSetting(path, ctx.Word(1), ctx.Word(2)); !why.empty()) {
      return ctx.Fail(why);
    }
    ctx.out << "set " << ctx.Word(1) << " in " << path << "\n";
    return kExitOk;
  }
  return ctx.UsageError("config takes show, path, or set KEY VALUE");
}

}  // namespace corvane
