// The commands of corvane-cli. Each returns its exit code and has written its output or error.
#pragma once

#include "cli/cli_context.h"

namespace corvane {

int RunFetch(CliContext& ctx);     // fetch URL [--bytes]
int RunEncode(CliContext& ctx);    // encode TEXT [--charset gbk|utf-8]
int RunUnescape(CliContext& ctx);  // unescape TEXT
int RunMatch(CliContext& ctx);     // match PATTERN [FILE] [--ignore-case] [--multiline] [--first]
int RunSearch(CliContext& ctx);    // search SOURCE KEYWORD [--sort S] [--page N]
int RunQuick(CliContext& ctx);     // quick KEYWORD
int RunDeals(CliContext& ctx);     // deals KEYWORD [--pages N]
int RunParse(CliContext& ctx);     // parse SOURCE|quick FILE [--charset C]
int RunUpdate(CliContext& ctx);    // update [--check-only] [--dir DIR]
int RunConfig(CliContext& ctx);    // config show | config path | config set KEY VALUE
int RunHistory(CliContext& ctx);   // history TEXT [--days N]
int RunWatch(CliContext& ctx);     // watch add ID [--below P] | list | remove ID | check [--notify]

}  // namespace corvane
