// Where the settings file lives: beside a program run from its build tree or a portable
// folder, in the user's configuration folder for an installed one.

#include "settings/ConfigLocation.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <optional>
#include <string>

#include "TestSupport.h"

namespace {

namespace fs = std::filesystem;
using testing_support::TempDir;

// Sets an environment variable for the scope; nullopt unsets it.
class CScopedEnv {
 public:
  CScopedEnv(const char* name, std::optional<std::string> value) : m_strName(name) {
    if (const char* old = ::getenv(name)) m_old = old;
    if (value)
      ::setenv(name, value->c_str(), 1);
    else
      ::unsetenv(name);
  }
  ~CScopedEnv() {
    if (m_old)
      ::setenv(m_strName.c_str(), m_old->c_str(), 1);
    else
      ::unsetenv(m_strName.c_str());
  }
  CScopedEnv(const CScopedEnv&) = delete;
  CScopedEnv& operator=(const CScopedEnv&) = delete;

 private:
  std::string m_strName;
  std::optional<std::string> m_old;
};

TEST(ConfigLocation, BesideABuildTreeInTheUserFolderWhenInstalled) {
  TempDir dir;
  fs::create_directories(dir / "build" / "Resource" / "PptxRes");
  fs::create_directories(dir / "prefix" / "bin");
  fs::create_directories(dir / "prefix" / "share" / "pagevane" / "Resource" / "PptxRes");
  struct Case {
    const char* m_szName;
    const char* m_szProgram;              // the program folder, inside the temporary folder
    std::optional<std::string> m_xdg;     // XDG_CONFIG_HOME
    std::optional<std::string> m_home;    // HOME
    std::string m_strExpected;            // the settings file, inside the temporary folder
  };
  const std::string root = dir.Path().string();
  const Case cases[] = {
      {"build tree", "build", root + "/xdg", root + "/home", "build/config.xml"},
      {"installed", "prefix/bin", root + "/xdg", root + "/home", "xdg/pagevane/config.xml"},
      {"installed without XDG_CONFIG_HOME", "prefix/bin", std::nullopt, root + "/home",
       "home/.config/pagevane/config.xml"},
      {"installed with a relative XDG_CONFIG_HOME", "prefix/bin", "relative", root + "/home",
       "home/.config/pagevane/config.xml"},
      {"installed without either", "prefix/bin", std::nullopt, std::nullopt, "prefix/bin/config.xml"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.m_szName);
    CScopedEnv xdg("XDG_CONFIG_HOME", c.m_xdg);
    CScopedEnv home("HOME", c.m_home);
    EXPECT_EQ(GetConfigFilePath(dir.Wide(c.m_szProgram)), dir.Wide(c.m_strExpected));
  }
  EXPECT_TRUE(fs::is_directory(dir / "xdg" / "pagevane"));
}

}  // namespace
