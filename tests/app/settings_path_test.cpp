// Where the settings file is looked for: the XDG configuration folder, without any toolkit.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <optional>
#include <string>

#include "app/settings.h"

namespace corvane {
namespace {

// Sets (or, for nullopt, unsets) an environment variable for the life of the object.
class ScopedVariable {
 public:
  ScopedVariable(const char* name, std::optional<std::string> value) : name_(name) {
    if (const char* old = ::getenv(name)) old_ = old;
    if (value) {
      ::setenv(name, value->c_str(), 1);
    } else {
      ::unsetenv(name);
    }
  }
  ~ScopedVariable() {
    if (old_) {
      ::setenv(name_, old_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

struct PathCase {
  std::optional<std::string> config_home;
  std::optional<std::string> home;
  std::string expected;
};

TEST(SettingsPathTest, FollowsTheXdgConfigurationFolder) {
  const PathCase cases[] = {
      {"/x/config", "/home/u", "/x/config/Corvane/corvane.ini"},
      {"/x/config/", "/home/u", "/x/config/Corvane/corvane.ini"},
      {std::nullopt, "/home/u", "/home/u/.config/Corvane/corvane.ini"},
      {"", "/home/u", "/home/u/.config/Corvane/corvane.ini"},
      {"relative/dir", "/home/u", "/home/u/.config/Corvane/corvane.ini"},  // not absolute: ignored
      {std::nullopt, std::nullopt, ""},
  };
  for (const PathCase& c : cases) {
    const ScopedVariable config("XDG_CONFIG_HOME", c.config_home);
    const ScopedVariable home("HOME", c.home);
    EXPECT_EQ(DefaultSettingsPath(), c.expected)
        << "XDG_CONFIG_HOME=" << c.config_home.value_or("(unset)")
        << " HOME=" << c.home.value_or("(unset)");
  }
}

}  // namespace
}  // namespace corvane
