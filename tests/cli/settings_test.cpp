/*
 * Checks the tool's settings file in two ways: by calling LoadSettings directly, and by running
 * the built tool through the CliTest fixture's helpers against the fixture's settings_ file and
 * sample site_. Each test writes INI text with WriteFile and then compares three things: the
 * loaded SourceConfig, the exit code, and error text that must name both the group/key and the
 * file path. The storing tests run `config set` and compare the whole file byte for byte
 * afterwards. This pins down that only the set line changes, that line ends and a byte order mark
 * survive, that the file is owner-only, and that the cookie stays out of every output checked.
 */
#include <sys/stat.h>

#include <cstdlib>

#include <nlohmann/json.hpp>

#include "app/settings.h"
#include "cli_test_support.h"
#include "net/fetch.h"
#include "support/in_process_demo.h"

namespace corvane::cli_testing {
namespace {

// Returns only the permission bits of path so a test can compare with 0600; a failed stat gives 0,
// which no test expects, so a missing file fails the check instead of passing.
mode_t FileMode(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 ? (info.st_mode & 0777) : 0;
}

// One file sets every known key, and the load must still succeed with a [window] group in it.
// Values hold spaces, commas, parentheses and a quoted ';', and each must land unchanged in its
// SourceConfig field.
TEST_F(CliTest, SettingsFileValuesAreRead) {
  WriteFile(settings_,
            "[hosts]\ntaobao_base=http://127.0.0.1:1/\ncoupon_root=http://coupon.test\n"
            "update_base=http://update.test:8080\n"
            "[charset]\ntaobao=gbk\ncoupon=UTF-8\n"
            "[fetch]\nconnect_timeout_ms=1500\ntotal_timeout_ms=9000\nmax_body_bytes=1024\n"
            "max_redirects=0\nuser_agent=Mozilla/5.0 (X11, Linux)\ncookie=\"a=1; b=2\"\n"
            "ca_file=/etc/corvane/my site.pem\n"
            "[window]\ngeometry=whatever the other front end keeps\n");
  SettingsResult loaded = LoadSettings(settings_, true);
  ASSERT_TRUE(loaded.ok()) << loaded.error;
  const SourceConfig& c = loaded.config;
  EXPECT_EQ(c.taobao_base, "http://127.0.0.1:1");
  EXPECT_EQ(c.coupon_root, "http://coupon.test");
  EXPECT_EQ(c.update_base, "http://update.test:8080");
  EXPECT_EQ(c.taobao_charset, KeywordCharset::kGbk);
  EXPECT_EQ(c.coupon_charset, KeywordCharset::kUtf8);
  EXPECT_EQ(c.fetch.connect_timeout_ms, 1500);
  EXPECT_EQ(c.fetch.total_timeout_ms, 9000);
  EXPECT_EQ(c.fetch.max_body_bytes, 1024u);
  EXPECT_EQ(c.fetch.max_redirects, 0);
  EXPECT_EQ(c.fetch.user_agent, "Mozilla/5.0 (X11, Linux)");
  EXPECT_EQ(c.fetch.cookie, "a=1; b=2");
  EXPECT_EQ(c.fetch.ca_file, "/etc/corvane/my site.pem");

  // The second argument decides whether an absent file is an error: false yields the built-in
  // defaults, true fails, as the last check in this test shows.
  SettingsResult defaults = LoadSettings(folder_ + "/absent.ini", false);
  ASSERT_TRUE(defaults.ok());
  // Only taobao_base has a built-in host; coupon_root stays empty until set, which is what the
  // unset-host test relies on.
  EXPECT_EQ(defaults.config.taobao_base, "https://s.taobao.com");
  EXPECT_TRUE(defaults.config.coupon_root.empty());
  EXPECT_TRUE(defaults.config.fetch.ca_file.empty());  // the system's certificates
  EXPECT_FALSE(LoadSettings(folder_ + "/absent.ini", true).ok());
}

// Each case is a file with one bad line, paired with the group/key its error must name. Both
// LoadSettings and the tool must reject it and name the file too, and the tool exits with 2. The
// cases include a path after the coupon root, a host with no scheme, an ftp scheme, a misspelled
// key, an unknown charset, a negative, non-numeric, zero or too large number, a line break inside
// a quoted value, a non-boolean flag, and a key unknown to [history].
TEST_F(CliTest, ABadSettingNamesTheKeyAndTheFile) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"[hosts]\ncoupon_root=http://coupon.test/dtk/\n", "hosts/coupon_root"},
      {"[hosts]\ntaobao_base=s.taobao.com\n", "hosts/taobao_base"},
      {"[hosts]\nupdate_base=ftp://update.test\n", "hosts/update_base"},
      {"[hosts]\ncoupon_rot=http://coupon.test\n", "hosts/coupon_rot"},
      {"[charset]\ntaobao=big5\n", "charset/taobao"},
      {"[fetch]\nconnect_timeout_ms=-5\n", "fetch/connect_timeout_ms"},
      {"[fetch]\ntotal_timeout_ms=soon\n", "fetch/total_timeout_ms"},
      {"[fetch]\nmax_body_bytes=0\n", "fetch/max_body_bytes"},
      {"[fetch]\nmax_redirects=1000\n", "fetch/max_redirects"},
      {"[fetch]\ncookie=a=1; b=2\n", "fetch/cookie"},  // unquoted, it would be cut at ';'
      {"[fetch]\nuser_agent=\"two\\nlines\"\n", "fetch/user_agent"},
      {"[history]\nenabled=maybe\n", "history/enabled"},
      {"[history]\npath=\"two\\nlines\"\n", "history/path"},
      {"[history]\nfolder=/tmp\n", "history/folder"},
  };
  for (const auto& [ini, key] : cases) {
    SCOPED_TRACE(key);
    WriteFile(settings_, ini);
    SettingsResult loaded = LoadSettings(settings_, true);
    EXPECT_NE(loaded.error.find(key), std::string::npos) << loaded.error;
    EXPECT_NE(loaded.error.find(settings_), std::string::npos) << loaded.error;
    // RunWithSettings points the tool at settings_, so the same bad file stops a search before
    // anything is fetched.
    CliRun run = RunWithSettings({"search", "taobao", "x"});
    EXPECT_EQ(run.code, 2);
    EXPECT_NE(run.err.find(key), std::string::npos) << run.err;
    EXPECT_NE(run.err.find(settings_), std::string::npos) << run.err;
  }
  // For the tool, a --config path that does not exist is an error, unlike LoadSettings(...,
  // false). The empty request log also shows that none of the cases above reached the sample site.
  CliRun missing = RunTool({"--config", folder_ + "/absent.ini", "search", "taobao", "x"});
  EXPECT_EQ(missing.code, 2);
  EXPECT_NE(missing.err.find("absent.ini does not exist"), std::string::npos) << missing.err;
  EXPECT_TRUE(site_->RequestLog().empty());
}

// The file's coupon_root is a port where nothing listens, so quick fails with 1. --coupon-root
// (trailing '/' accepted) then wins over the file and makes exactly one request to the sample
// site.
TEST_F(CliTest, OptionsOverrideTheSettingsFile) {
  WriteFile(settings_, "[hosts]\ncoupon_root=" + ClosedPortAddress() + "\n");
  EXPECT_EQ(RunWithSettings({"quick", "x"}).code, 1);  // the file's host is used...
  CliRun run = RunWithSettings({"--coupon-root", site_->BaseUrl() + "/", "quick", "x"});
  EXPECT_EQ(run.code, 0) << run.err;  // ...unless an option names another
  EXPECT_EQ(site_->RequestLog().size(), 1u);
}

// With no coupon root anywhere, every command that needs that site stops with 2 and a message
// naming both the settings key with its file and the command-line option. update does the same for
// its own host.
TEST_F(CliTest, AnUnsetHostIsReportedPlainly) {
  for (const auto& args : std::vector<std::vector<std::string>>{
           {"quick", "x"}, {"search", "listing", "x"}, {"search", "keyword", "x"}}) {
    CliRun run = RunWithSettings(args);
    EXPECT_EQ(run.code, 2);
    EXPECT_NE(run.err.find("coupon site root is not configured: set hosts/coupon_root in " +
                           settings_ + " or pass --coupon-root URL"),
              std::string::npos)
        << run.err;
  }
  CliRun update = RunWithSettings({"update", "--check-only"});
  EXPECT_EQ(update.code, 2);
  EXPECT_NE(update.err.find("update server is not configured: set hosts/update_base"),
            std::string::npos)
      << update.err;
}

// Loosening the file to 0644 first shows that `config set` sets the mode to 0600 rather than
// keeping the existing one.
TEST_F(CliTest, StoredSettingsAreOwnerOnlyAndTheCookieIsNeverShown) {
  const std::string secret = "session=S3CR3T-T0KEN";
  ::chmod(settings_.c_str(), 0644);
  CliRun set = RunWithSettings({"config", "set", "fetch/cookie", secret});
  ASSERT_EQ(set.code, 0) << set.err;
  EXPECT_EQ(FileMode(settings_), 0600u);
  EXPECT_EQ(LoadSettings(settings_, true).config.fetch.cookie, secret);

  // The folder new/ does not exist yet; storing must create it and the file, again owner-only,
  // with the trailing '/' dropped from the stored host.
  const std::string fresh = folder_ + "/new/corvane.ini";
  ASSERT_EQ(
      RunTool({"--config", fresh, "config", "set", "hosts/coupon_root", "http://c.test/"}).code, 0);
  EXPECT_EQ(FileMode(fresh), 0600u);
  EXPECT_EQ(LoadSettings(fresh, true).config.coupon_root, "http://c.test");

  // A value that does not parse stores nothing, so max_redirects still reads as its default of 5.
  CliRun bad = RunWithSettings({"config", "set", "fetch/max_redirects", "many"});
  EXPECT_EQ(bad.code, 2);
  EXPECT_EQ(LoadSettings(settings_, true).config.fetch.max_redirects, 5);  // not stored

  // Each run is one place the cookie could leak: config show, a failed fetch, a cookie rejected
  // for its line break, and a demo search as JSON. The token may appear in neither stdout nor
  // stderr of any of them.
  const std::vector<std::vector<std::string>> shows = {
      {"config", "show"},
      {"--coupon-root", ClosedPortAddress(), "quick", "x"},
      {"config", "set", "fetch/cookie", "bad\nline"},
      {"--demo", "search", "taobao", "x", "--format", "json"},
  };
  for (const auto& args : shows) {
    CliRun run = RunWithSettings(args);
    EXPECT_EQ(run.out.find("S3CR3T"), std::string::npos) << run.out;
    EXPECT_EQ(run.err.find("S3CR3T"), std::string::npos) << run.err;
  }
  // config show still reports that a cookie is set; only its value is hidden.
  EXPECT_NE(RunWithSettings({"config", "show"}).out.find("fetch/cookie = (set, hidden)"),
            std::string::npos);
}

// config set with a key it does not know names the nearest keys, or else every key, and stores
// nothing; a known key with a bad value is not taken for a mistyped one.
TEST_F(CliTest, AMistypedKeyNamesTheNearestKeysAndStoresNothing) {
  struct Case {
    std::string key;
    std::string says;
  };
  // The last case is a known key with a bad value, so its message holds no suggestion; the other
  // cases cover one near key, several keys sharing a group, and the full list when nothing is
  // near.
  const std::vector<Case> cases = {
      {"hosts/coupon_rot",
       "hosts/coupon_rot is not a known setting; did you mean \"hosts/coupon_root\"?"},
      {"fetch/proxi", "did you mean \"fetch/proxy\"?"},
      {"hosts/",
       "did you mean \"hosts/taobao_base\", \"hosts/coupon_root\" or \"hosts/update_base\"?"},
      {"colour/theme", "is not a known setting (known: hosts/taobao_base, "},
      {"fetch/max_redirects", "fetch/max_redirects must be"},
  };
  const std::string before = ReadFile(settings_);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    CliRun run = RunWithSettings({"config", "set", c.key, "many"});
    EXPECT_EQ(run.code, 2);
    EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
    // Suggestions must appear exactly when the case expects them, so a known key with a bad value
    // is never answered with "did you mean".
    EXPECT_EQ(run.err.find("did you mean") == std::string::npos,
              c.says.find("did you mean") == std::string::npos)
        << run.err;
  }
  // None of the rejected attempts may touch the file.
  EXPECT_EQ(ReadFile(settings_), before);
}

// With --demo the tool serves the listing from its own https site on 127.0.0.1.
// StartInProcessDemoSite shows how: it sets all three hosts in the given config to the site's base
// and sets ca_file to the site's certificate.
TEST_F(CliTest, DemoPointsEveryHostAtTheSampleSite) {
  CliRun run = RunWithSettings({"--demo", "search", "listing", "x", "--format", "json"});
  ASSERT_EQ(run.code, 0) << run.err;
  auto doc = nlohmann::json::parse(run.out);
  ASSERT_GT(doc["count"], 0);
  EXPECT_TRUE(doc["records"][0]["image_url"].get<std::string>().starts_with("https://127.0.0.1:"));

  SourceConfig config;
  auto demo = StartInProcessDemoSite(config);
  ASSERT_NE(demo, nullptr);
  EXPECT_TRUE(demo->BaseUrl().starts_with("https://"));
  EXPECT_EQ(config.taobao_base, demo->BaseUrl());
  EXPECT_EQ(config.coupon_root, demo->BaseUrl());
  EXPECT_EQ(config.update_base, demo->BaseUrl());
  EXPECT_EQ(config.fetch.ca_file, demo->CertificateFile());
}

// A site with a certificate of its own is reached by trusting that certificate in the settings;
// without it the fetch fails on the certificate, as certificates are always checked.
TEST_F(CliTest, TheCertificateFileSettingIsShownAndTrusted) {
  // A TLS sample site whose certificate is trusted only through fetch/ca_file; the same quick
  // command runs before and after that setting is stored.
  SampleSiteOptions options;
  options.tls = true;
  SampleSite secure(options);
  ASSERT_TRUE(secure.Start());
  const std::vector<std::string> quick = {"--coupon-root", secure.BaseUrl(), "quick", "x"};

  // Without the setting the fetch fails with 1 and the text DescribeFetchError gives for kTls,
  // while config show reports ca_file as not set.
  CliRun untrusted = RunWithSettings(quick);
  EXPECT_EQ(untrusted.code, 1);
  EXPECT_NE(untrusted.err.find(DescribeFetchError(FetchError::kTls)), std::string::npos)
      << untrusted.err;
  EXPECT_NE(RunWithSettings({"config", "show"}).out.find("fetch/ca_file = (not set)\n"),
            std::string::npos);

  // Once stored, config show prints the path as given, and the same command then succeeds with one
  // request to the secure site.
  ASSERT_EQ(RunWithSettings({"config", "set", "fetch/ca_file", secure.CertificateFile()}).code, 0);
  EXPECT_NE(RunWithSettings({"config", "show"})
                .out.find("fetch/ca_file = " + secure.CertificateFile() + "\n"),
            std::string::npos);
  CliRun trusted = RunWithSettings(quick);
  EXPECT_EQ(trusted.code, 0) << trusted.err;
  EXPECT_EQ(secure.RequestLog().size(), 1u);
}

}  // namespace
}  // namespace corvane::cli_testing

namespace corvane::cli_testing {
namespace {

// Values that an INI reader may change: commas read as a list, ';' and '#' read as a comment,
// white space at the ends trimmed, quotes and backslashes read as escapes.
const std::vector<std::string>& AwkwardValues() {
  // A function-local static, built once on the first call and returned by reference to both loops
  // below.
  static const std::vector<std::string> values = {
      "sid=a,b",
      "Foo/1.0 (a,b,,c  ,d)",
      "a=1; b=2",
      "Mozilla/5.0 (X11; Linux x86_64)",
      "  spaces at both ends  ",
      "say \"hi\"",
      "\"quoted\"",
      "C:\\users\\u0041 {$} it\xe2\x80\x99s 100%",
      "#not a comment",
      "x = y",
      "\xe4\xb8\xad\xe6\x96\x87",
      "\\",
      "\"",
      ",",
      "",
  };
  return values;
}

// Stores each awkward value with `config set` for both free-text keys and reads the file back with
// LoadSettings. Whatever form the writer chooses, the reader must return the exact bytes; on
// failure the file's text is printed to show that form.
TEST_F(CliTest, EveryStoredValueReadsBackByteForByte) {
  // key is a std::string copy so it can be joined into the trace and compared with == below.
  for (const std::string key : {"fetch/user_agent", "fetch/cookie"}) {
    for (const std::string& value : AwkwardValues()) {
      SCOPED_TRACE(key + " = [" + value + "]");
      CliRun set = RunWithSettings({"config", "set", key, value});
      ASSERT_EQ(set.code, 0) << set.err;
      SettingsResult loaded = LoadSettings(settings_, true);
      ASSERT_TRUE(loaded.ok()) << loaded.error << "\n" << ReadFile(settings_);
      EXPECT_EQ(key == "fetch/cookie" ? loaded.config.fetch.cookie : loaded.config.fetch.user_agent,
                value)
          << ReadFile(settings_);
    }
  }
}

// Hand-written values with commas and no quotes read as one string, not a list, and the spaces
// around '=' are trimmed.
TEST_F(CliTest, UnquotedValuesWithCommasAreReadAsWritten) {
  WriteFile(settings_,
            "[fetch]\ncookie = sid=a,b\nuser_agent = Foo/1.0 (a,b,,c  ,d)\nproxy=http://p:1\n");
  SettingsResult loaded = LoadSettings(settings_, true);
  ASSERT_TRUE(loaded.ok()) << loaded.error;
  EXPECT_EQ(loaded.config.fetch.cookie, "sid=a,b");
  EXPECT_EQ(loaded.config.fetch.user_agent, "Foo/1.0 (a,b,,c  ,d)");
}

// A UTF-8 byte order mark before the first group must not hide [fetch] from the checks: the
// unquoted ';' in user_agent is still reported, and config show exits with 2.
TEST_F(CliTest, AByteOrderMarkHidesNoGroupFromTheChecks) {
  const std::string mark = "\xEF\xBB\xBF";
  WriteFile(settings_, mark + "[fetch]\nuser_agent = Mozilla/5.0 (X11; Linux x86_64)\n");
  SettingsResult cut = LoadSettings(settings_, true);
  EXPECT_NE(cut.error.find("fetch/user_agent holds a ';'"), std::string::npos) << cut.error;
  EXPECT_EQ(RunWithSettings({"config", "show"}).code, 2);

  // Quoted and with CRLF ends, the same value loads. Storing a new key then keeps the mark and the
  // quoted line as they were, and ends the added line with CRLF like the rest.
  WriteFile(settings_, mark + "[fetch]\r\nuser_agent = \"Mozilla/5.0 (X11; Linux x86_64)\"\r\n");
  SettingsResult whole = LoadSettings(settings_, true);
  ASSERT_TRUE(whole.ok()) << whole.error;
  EXPECT_EQ(whole.config.fetch.user_agent, "Mozilla/5.0 (X11; Linux x86_64)");
  ASSERT_EQ(RunWithSettings({"config", "set", "fetch/max_redirects", "3"}).code, 0);
  EXPECT_EQ(ReadFile(settings_), mark +
                                     "[fetch]\r\nuser_agent = \"Mozilla/5.0 (X11; Linux "
                                     "x86_64)\"\r\nmax_redirects=3\r\n");
}

// Two `config set` at once, as separate programs: both keys are in the file every time.
TEST_F(CliTest, TwoStoresAtOnceKeepBothKeys) {
  // CORVANE_CLI_PATH is the built tool. Each round resets the file to one key, then runs two
  // `config set` for different keys as background shell jobs and waits. All three keys must be
  // present afterwards, and twenty rounds give the two processes many chances to overlap.
  const std::string cli = std::string(CORVANE_CLI_PATH) + " --config " + settings_ + " config set ";
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE(round);
    WriteFile(settings_, "[fetch]\nmax_redirects = 3\n");
    const std::string script = cli + "fetch/user_agent agent" + std::to_string(round) +
                               " >/dev/null & " + cli + "fetch/cookie c=" + std::to_string(round) +
                               " >/dev/null & wait";
    // `wait` without arguments returns 0, so this only checks that the shell ran; a failed store
    // shows up in the values read below.
    ASSERT_EQ(std::system(script.c_str()), 0);
    const SettingsResult loaded = LoadSettings(settings_, true);
    ASSERT_TRUE(loaded.ok()) << loaded.error;
    EXPECT_EQ(loaded.config.fetch.user_agent, "agent" + std::to_string(round));
    EXPECT_EQ(loaded.config.fetch.cookie, "c=" + std::to_string(round));
    EXPECT_EQ(loaded.config.fetch.max_redirects, 3);
  }
}

// Each case is a file the loader rejects: an unquoted ';', an unclosed quote, a repeated key, or a
// line that is neither a group nor key=value. Storing an unrelated key must fail with that reason
// and the file's path, leaving the file byte for byte as it was, and config show must exit with 2.
TEST_F(CliTest, StoringRefusesAFileItCannotReadWholeAndChangesNothing) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"[fetch]\ncookie = sid=abc123; token=XYZ\n", "fetch/cookie holds a ';'"},
      {"[fetch]\nuser_agent = \"open\n", "fetch/user_agent lacks its closing double quote"},
      {"[hosts]\ncoupon_root=http://a.test\ncoupon_root=http://b.test\n",
       "hosts/coupon_root is given twice"},
      {"[charset]\njust some words\n", "line 2 is neither"},
  };
  for (const auto& [ini, says] : cases) {
    SCOPED_TRACE(ini);
    WriteFile(settings_, ini);
    CliRun set = RunWithSettings({"config", "set", "hosts/update_base", "http://u.test"});
    EXPECT_NE(set.code, 0);
    EXPECT_NE(set.err.find(says), std::string::npos) << set.err;
    EXPECT_NE(set.err.find(settings_), std::string::npos) << set.err;
    EXPECT_EQ(ReadFile(settings_), ini);
    CliRun show = RunWithSettings({"config", "show"});
    EXPECT_EQ(show.code, 2);
    EXPECT_NE(show.err.find(says), std::string::npos) << show.err;
  }
  // The value being replaced may be the faulty one: setting it loses nothing else.
  WriteFile(settings_, "[fetch]\ncookie = sid=abc123; token=XYZ\n");
  // The rejected line is the one being set, so the store succeeds. The value is written as
  // key=value with no spaces and quoted because it holds ';'.
  ASSERT_EQ(RunWithSettings({"config", "set", "fetch/cookie", "sid=abc123; token=XYZ"}).code, 0);
  EXPECT_EQ(ReadFile(settings_), "[fetch]\ncookie=\"sid=abc123; token=XYZ\"\n");
}

// The file holds a comment, a key before any group, backslash escapes, a list, indented lines and
// no final line end. Each of the three stores below must change only what it sets.
TEST_F(CliTest, StoringKeepsEveryOtherLineAsItWas) {
  const std::string before =
      "; written by hand\n"
      "top=level\n"
      "[window]\n"
      "geometry=@ByteArray(\\x1\\0\\xd9\\xd0\\xcb)\n"
      "list=a, b,c\n"
      "\n"
      "[fetch]\n"
      "  # the agent of the shop\n"
      "  user_agent = Foo/1.0 (a,b)\n"
      "cookie=\"sid=1; t=2\"\n"
      "\n"
      "[recent]\n"
      "keywords=\"\\\"x\\\"\"";  // no line end at the end
  WriteFile(settings_, before);
  ASSERT_EQ(RunWithSettings({"config", "set", "fetch/cookie", "sid=3"}).code, 0);
  std::string after = before;
  // 19 is the length of cookie="sid=1; t=2". The replacement keeps the line's place and writes
  // key=value without spaces, unquoted since sid=3 has no ';'.
  after.replace(after.find("cookie=\"sid=1; t=2\""), 19, "cookie=sid=3");
  EXPECT_EQ(ReadFile(settings_), after);

  ASSERT_EQ(RunWithSettings({"config", "set", "fetch/max_redirects", "2"}).code, 0);
  // 13 is the length of cookie=sid=3 plus its LF, so a new key in an existing group goes right
  // after that group's last key line, before the blank line.
  after.insert(after.find("cookie=sid=3\n") + 13, "max_redirects=2\n");
  EXPECT_EQ(ReadFile(settings_), after);

  ASSERT_EQ(RunWithSettings({"config", "set", "hosts/coupon_root", "http://c.test"}).code, 0);
  // A new group goes at the end of the file. Because the file lacked a final line end, the added
  // text first closes the last line, then leaves one blank line before [hosts].
  after += "\n\n[hosts]\ncoupon_root=http://c.test\n";
  EXPECT_EQ(ReadFile(settings_), after);
  SettingsResult loaded = LoadSettings(settings_, true);
  ASSERT_TRUE(loaded.ok()) << loaded.error;
  EXPECT_EQ(loaded.config.fetch.user_agent, "Foo/1.0 (a,b)");
  EXPECT_EQ(loaded.config.fetch.cookie, "sid=3");
}

// LF, CRLF and a lone CR all end a line; a file of lone CRs was once read as one line, its
// values silently dropped for the defaults.
TEST_F(CliTest, EveryKindOfLineEndEndsALine) {
  struct Case {
    const char* what;
    std::string file;
  } const cases[] = {
      {"LF", "[hosts]\ncoupon_root = http://c.test\n[fetch]\nuser_agent = mine\n"},
      {"CRLF", "[hosts]\r\ncoupon_root = http://c.test\r\n[fetch]\r\nuser_agent = mine\r\n"},
      {"lone CR", "[hosts]\rcoupon_root = http://c.test\r[fetch]\ruser_agent = mine\r"},
      {"mixed", "[hosts]\r\rcoupon_root = http://c.test\r\n\n[fetch]\ruser_agent = mine"},
  };
  // Each file, blank CR and LF lines included, must load to the same two values, and config show
  // prints the host with an LF end whatever the file used.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFile(settings_, c.file);
    const SettingsResult loaded = LoadSettings(settings_, true);
    ASSERT_TRUE(loaded.ok()) << loaded.error;
    EXPECT_EQ(loaded.config.coupon_root, "http://c.test");
    EXPECT_EQ(loaded.config.fetch.user_agent, "mine");
    const CliRun show = RunWithSettings({"config", "show"});
    EXPECT_NE(show.out.find("hosts/coupon_root = http://c.test\n"), std::string::npos) << show.out;
  }
}

// Setting one value rewrites no other line, whatever its line end, and the new line ends as the
// file's first line does. A lone CR followed by an LF would read as one line end, so a new line
// never makes that pair.
TEST_F(CliTest, StoringKeepsEveryOtherLineEndAsItWas) {
  struct Case {
    const char* what;
    std::string before;
    std::string key;
    std::string value;
    std::string after;
  } const cases[] = {
      {"LF, replaced", "[fetch]\nuser_agent = mine\ncookie = c\n", "fetch/cookie", "v",
       "[fetch]\nuser_agent = mine\ncookie=v\n"},
      {"CRLF, added to its group", "[fetch]\r\nuser_agent = mine\r\n\r\n", "fetch/cookie", "v",
       "[fetch]\r\nuser_agent = mine\r\ncookie=v\r\n\r\n"},
      {"CRLF, a new group", "[fetch]\r\nuser_agent = mine\r\n", "charset/taobao", "gbk",
       "[fetch]\r\nuser_agent = mine\r\n\r\n[charset]\r\ntaobao=gbk\r\n"},
      {"lone CR, replaced", "[fetch]\rcookie = c\ruser_agent = mine\r", "fetch/cookie", "v",
       "[fetch]\rcookie=v\ruser_agent = mine\r"},
      {"lone CR, a new group", "[fetch]\ruser_agent = mine", "charset/taobao", "gbk",
       "[fetch]\ruser_agent = mine\r\r[charset]\rtaobao=gbk\r"},
      // Found by fuzzing: the CR ending the value's line and the blank CR line after it were
      // rewritten as CRLF and LF.
      {"LF, then a blank CR line", "[hosts]\ntaobao_base = http://a.example\r\r", "charset/taobao",
       "gbk", "[hosts]\ntaobao_base = http://a.example\r\r[charset]\ntaobao=gbk\n"},
      {"LF, the last line ending in CR", "[fetch]\nuser_agent = mine\r", "charset/taobao", "gbk",
       "[fetch]\nuser_agent = mine\r\r[charset]\ntaobao=gbk\n"},
      {"lone CR, added before an LF blank line", "[fetch]\ruser_agent = mine\n\n[hosts]\r",
       "fetch/cookie", "v", "[fetch]\ruser_agent = mine\ncookie=v\r\n\n[hosts]\r"},
      {"lone CR, replaced before an LF blank line", "[fetch]\rcookie = c\n\nuser_agent = mine\r",
       "fetch/cookie", "v", "[fetch]\rcookie=v\r\n\nuser_agent = mine\r"},
      {"no line end at the end", "[fetch]\r\nuser_agent = mine", "fetch/cookie", "v",
       "[fetch]\r\nuser_agent = mine\r\ncookie=v\r\n"},
  };
  // The expected config comes from applying the same setting in memory with ApplySetting, whose
  // empty return means success. The file the tool writes must then match c.after exactly and load
  // to the same description and cookie.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFile(settings_, c.before);
    SettingsResult expected = LoadSettings(settings_, true);
    ASSERT_TRUE(expected.ok()) << expected.error;
    ASSERT_EQ(ApplySetting(expected.config, c.key, c.value), "");

    const CliRun set = RunWithSettings({"config", "set", c.key, c.value});
    ASSERT_EQ(set.code, 0) << set.err;
    // For "lone CR, added before an LF blank line", the file's first line ends in CR, but a CR
    // before that blank line's LF would merge the two. The new cookie line therefore ends in CRLF,
    // and the blank line survives.
    EXPECT_EQ(ReadFile(settings_), c.after);
    const SettingsResult loaded = LoadSettings(settings_, true);
    ASSERT_TRUE(loaded.ok()) << loaded.error;
    EXPECT_EQ(DescribeSettings(loaded.config), DescribeSettings(expected.config));
    EXPECT_EQ(loaded.config.fetch.cookie, expected.config.fetch.cookie);
  }
}

}  // namespace
}  // namespace corvane::cli_testing
