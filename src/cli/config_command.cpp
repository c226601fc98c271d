// config: where the settings file is, what it says, and setting one key.
#include "app/settings.h"
#include "cli/commands.h"

namespace corvane {

int RunConfig(CliContext& ctx) {
  const std::string& action = ctx.Word(0);
  const std::size_t extra = ctx.args.words.size() - 2;
  if (action == "path" && extra == 0) {
    std::string path =
        ctx.args.Has("--config") ? ctx.args.Value("--config") : DefaultSettingsPath();
    if (path.empty()) return ctx.Fail("this system names no configuration folder");
    ctx.out << path << "\n";
    return kExitOk;
  }
  if (action == "show" && extra == 0) {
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
    SourceConfig scratch;
    if (std::string why = ApplySetting(scratch, ctx.Word(1), ctx.Word(2)); !why.empty()) {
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
