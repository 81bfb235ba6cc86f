/*
 * Tests the choice of the catalogs folder and the settings file from four inputs: the --home
 * value, the environment, the place of the executable and whether its folder can be written. The
 * fixture lays out small folder trees under a temporary folder and takes over HOME and the three
 * variables that matter, so the results don't depend on the account that runs the tests. One
 * table-driven test covers the order of the rules. The others cover a missing HOME, the change
 * from UTF-8 to Windows-1252, the real writability check and the rights of a newly made settings
 * folder.
 */
#include "app/program_files.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "tests/common/engine_fixture.h"

namespace app_testing {
namespace {

namespace fs = std::filesystem;

// Sets environment values for one test and puts the old ones back.
class ScopedEnvironment {
 public:
  // A name that had no value before is removed again rather than set to an empty text, because
  // some of the rules under test tell the two apart from a real value.
  ~ScopedEnvironment() {
    for (const auto& [name, old] : saved_) {
      if (old) {
        setenv(name.c_str(), old->c_str(), 1);
      } else {
        unsetenv(name.c_str());
      }
    }
  }

  // Sets `name` to `value`, or removes it when there is no value.
  void Set(const std::string& name, const std::optional<std::string>& value) {
    // Only the first Set of a name saves the old value. SetUp removes XDG_DATA_HOME and a table
    // row may set it again; saving on the second call would replace the user's value with the
    // test's own.
    if (!saved_.count(name)) {
      const char* old = std::getenv(name.c_str());
      // The text is copied at once, since the pointer from getenv may become invalid when setenv
      // or unsetenv changes the variable.
      saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
    }
    if (value) {
      setenv(name.c_str(), value->c_str(), 1);
    } else {
      unsetenv(name.c_str());
    }
  }

 private:
  std::map<std::string, std::optional<std::string>> saved_;
};

// Fixed answers in place of the real check, so a table row can choose its case whatever rights the
// running user has.
bool Writable(const fs::path&) { return true; }
bool NotWritable(const fs::path&) { return false; }

// The layouts the tests start a program from, under the temporary folder T:
//   T/build/app/tomekeep              a build tree
//   T/usr/bin/tomekeep                installed: T/usr/share/tomekeep exists
//   T/opt/bin/tomekeep                a "bin" folder without share/tomekeep
//   T/usr/libexec/tomekeep            beside share/tomekeep, but not in "bin"
class ProgramFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Only folders are made. No file named tomekeep is created, so the paths given as the
    // executable name files that don't exist.
    for (const char* folder : {"build/app", "usr/bin", "usr/share/tomekeep", "opt/bin", "usr/libexec", "home"}) {
      fs::create_directories(T() + "/" + folder);
    }
    // HOME points into T, which keeps the default folders inside the temporary tree. The other
    // three are removed so that values from the developer's shell can't decide a test.
    env_.Set("HOME", T() + "/home");
    env_.Set("TOMEKEEP_HOME", std::nullopt);
    env_.Set("XDG_DATA_HOME", std::nullopt);
    env_.Set("XDG_CONFIG_HOME", std::nullopt);
  }

  std::string T() const { return temp_.Path(); }

  // Members are destroyed in reverse order, so env_ puts the environment back before temp_ goes.
  testing_support::TempFolder temp_;
  ScopedEnvironment env_;
};

// One row of the table: the inputs first, then the two expected paths. The expected paths start
// with a slash because they are appended directly to T, while `executable` has none and gets it in
// the loop.
struct LocationCase {
  const char* what;
  const char* executable;  // under T
  app::FolderCheck writable;
  std::optional<std::string> home;  // --home, "{T}" stands for T
  std::optional<std::string> tomekeep_home;
  std::optional<std::string> xdg_data_home;
  std::optional<std::string> xdg_config_home;
  const char* catalogs;  // under T
  const char* settings;  // under T
};

// Replaces the first "{T}" only, which is enough because no row has two in one text. With T as
// /tmp/t, "{T}/option/" becomes "/tmp/t/option/".
std::string Expand(std::string text, const std::string& t) {
  if (size_t at = text.find("{T}"); at != std::string::npos) text.replace(at, 3, t);
  return text;
}

// Keeps "no value" and "empty text" apart, which the rows for empty variables rely on. The inner
// call gets a plain string and so picks the overload above, not this one again.
std::optional<std::string> Expand(const std::optional<std::string>& text, const std::string& t) {
  return text ? std::optional<std::string>(Expand(*text, t)) : std::nullopt;
}

TEST_F(ProgramFilesTest, TheFirstRuleThatAppliesChoosesTheFolders) {
  const std::nullopt_t none = std::nullopt;
  // The two folders are chosen separately. In the row with the unwritable folder only
  // XDG_DATA_HOME is set, so the catalogs go to T/data/tomekeep while the settings fall back to
  // T/home/.config/tomekeep.
  const LocationCase cases[] = {
      {"build tree: beside the executable", "build/app/tomekeep", Writable, none, none, none, none,
       "/build/app/Catalogs", "/build/app/tomekeep.ini"},
      {"bin without share/tomekeep is a portable folder", "opt/bin/tomekeep", Writable, none, none, none, none,
       "/opt/bin/Catalogs", "/opt/bin/tomekeep.ini"},
      {"share/tomekeep beside a folder not named bin", "usr/libexec/tomekeep", Writable, none, none, none, none,
       "/usr/libexec/Catalogs", "/usr/libexec/tomekeep.ini"},
      {"installed, XDG values unset: the defaults under HOME", "usr/bin/tomekeep", Writable, none, none, none, none,
       "/home/.local/share/tomekeep/Catalogs", "/home/.config/tomekeep/tomekeep.ini"},
      {"installed, XDG values set", "usr/bin/tomekeep", Writable, none, none, "{T}/data", "{T}/config",
       "/data/tomekeep/Catalogs", "/config/tomekeep/tomekeep.ini"},
      {"installed, XDG values empty", "usr/bin/tomekeep", Writable, none, none, "", "",
       "/home/.local/share/tomekeep/Catalogs", "/home/.config/tomekeep/tomekeep.ini"},
      {"installed, XDG values relative: ignored", "usr/bin/tomekeep", Writable, none, none, "data", "config",
       "/home/.local/share/tomekeep/Catalogs", "/home/.config/tomekeep/tomekeep.ini"},
      {"executable's folder not writable", "build/app/tomekeep", NotWritable, none, none, "{T}/data", none,
       "/data/tomekeep/Catalogs", "/home/.config/tomekeep/tomekeep.ini"},
      {"TOMEKEEP_HOME wins over the installed layout", "usr/bin/tomekeep", Writable, none, "{T}/mine", "{T}/data",
       "{T}/config", "/mine/Catalogs", "/mine/tomekeep.ini"},
      {"TOMEKEEP_HOME wins over an unwritable folder", "build/app/tomekeep", NotWritable, none, "{T}/mine", none,
       none, "/mine/Catalogs", "/mine/tomekeep.ini"},
      {"an empty TOMEKEEP_HOME counts as unset", "usr/bin/tomekeep", Writable, none, "", none, none,
       "/home/.local/share/tomekeep/Catalogs", "/home/.config/tomekeep/tomekeep.ini"},
      {"--home wins over TOMEKEEP_HOME", "usr/bin/tomekeep", Writable, "{T}/option", "{T}/mine", none, none,
       "/option/Catalogs", "/option/tomekeep.ini"},
      {"--home wins over the build tree", "build/app/tomekeep", Writable, "{T}/option/", none, none, none,
       "/option/Catalogs", "/option/tomekeep.ini"},
  };
  for (const LocationCase& c : cases) {
    SCOPED_TRACE(c.what);
    // All three are set in every round, also to no value, so nothing is left over from the row
    // before.
    env_.Set("TOMEKEEP_HOME", Expand(c.tomekeep_home, T()));
    env_.Set("XDG_DATA_HOME", Expand(c.xdg_data_home, T()));
    env_.Set("XDG_CONFIG_HOME", Expand(c.xdg_config_home, T()));
    const std::optional<app::ProgramFiles> files =
        app::ProgramFilesFor(Expand(c.home, T()), T() + "/" + c.executable, c.writable);
    // A missing result ends the whole test, as the next lines read through it. A wrong path is
    // only reported and the remaining rows still run.
    ASSERT_TRUE(files);
    EXPECT_EQ(files->CatalogsFolder, T() + c.catalogs);
    EXPECT_EQ(files->SettingsFile, T() + c.settings);
  }
}

// With HOME gone the home folder comes from the user database, so the expected paths lie outside
// T. The test therefore needs an entry for the user who runs it.
TEST_F(ProgramFilesTest, WithoutHomeTheUsersEntryGivesTheDefaults) {
  env_.Set("HOME", std::nullopt);
  const std::optional<app::ProgramFiles> files = app::ProgramFilesFor(std::nullopt, T() + "/usr/bin/tomekeep");
  ASSERT_TRUE(files);
  const passwd* entry = getpwuid(getuid());
  ASSERT_NE(entry, nullptr);
  const std::string home = entry->pw_dir;
  EXPECT_EQ(files->CatalogsFolder, home + "/.local/share/tomekeep/Catalogs");
  EXPECT_EQ(files->SettingsFile, home + "/.config/tomekeep/tomekeep.ini");
}

TEST_F(ProgramFilesTest, AnXdgFolderWindows1252CannotSpellIsRefused) {
  // A path that can't be spelled gives no result at all; it doesn't fall back to the default
  // folder under HOME.
  env_.Set("XDG_DATA_HOME", T() + "/\xE6\x97\xA5\xE6\x9C\xAC");  // two CJK characters, UTF-8
  EXPECT_FALSE(app::ProgramFilesFor(std::nullopt, T() + "/usr/bin/tomekeep"));
  env_.Set("XDG_DATA_HOME", T() + "/caf\xC3\xA9");  // "café": Windows-1252 has é
  const std::optional<app::ProgramFiles> files = app::ProgramFilesFor(std::nullopt, T() + "/usr/bin/tomekeep");
  ASSERT_TRUE(files);
  // The variable holds é as the two UTF-8 bytes C3 A9, and the result holds it as the single byte
  // E9. The slash after \xE9 also ends the escape, since it isn't a hex digit.
  EXPECT_EQ(files->CatalogsFolder, T() + "/caf\xE9/tomekeep/Catalogs");
}

TEST_F(ProgramFilesTest, TheRealWritabilityCheck) {
  EXPECT_TRUE(app::FolderIsWritable(T()));
  EXPECT_FALSE(app::FolderIsWritable(T() + "/missing"));
  fs::create_directories(T() + "/locked");
  chmod((T() + "/locked").c_str(), 0555);
  // The superuser may write into any folder.
  EXPECT_EQ(app::FolderIsWritable(T() + "/locked"), geteuid() == 0);
  chmod((T() + "/locked").c_str(), 0755);
  // Without the check given, the real one decides.
  const std::optional<app::ProgramFiles> files = app::ProgramFilesFor(std::nullopt, T() + "/missing/tomekeep");
  // The folder T/missing doesn't exist, so the real check says no and the default under HOME is
  // used instead of T/missing/Catalogs.
  ASSERT_TRUE(files);
  EXPECT_EQ(files->CatalogsFolder, T() + "/home/.local/share/tomekeep/Catalogs");
}

TEST_F(ProgramFilesTest, TheSettingsFolderIsMadeForTheUserAlone) {
  fs::create_directories(T() + "/config");
  // Sets the rights exactly, because those given at creation depend on the umask.
  chmod((T() + "/config").c_str(), 0755);
  // Two levels, new and tomekeep, are missing below the existing config folder, so the test sees
  // the rights of each level that has to be made.
  app::MakeSettingsFolder({T() + "/data/tomekeep/Catalogs", T() + "/config/new/tomekeep/tomekeep.ini"});
  // Gives the permission bits without the file type: a folder's 040700 becomes 0700. `info` starts
  // as zeros, so a failed stat gives 0 rather than a chance value.
  const auto mode = [](const std::string& path) {
    struct stat info {};
    EXPECT_EQ(stat(path.c_str(), &info), 0) << path;
    return info.st_mode & 07777;
  };
  EXPECT_EQ(mode(T() + "/config"), 0755u);  // an existing folder keeps its rights
  EXPECT_EQ(mode(T() + "/config/new"), 0700u);
  EXPECT_EQ(mode(T() + "/config/new/tomekeep"), 0700u);
  EXPECT_FALSE(fs::exists(T() + "/data"));  // the main window makes the catalogs folder
}

}  // namespace
}  // namespace app_testing
