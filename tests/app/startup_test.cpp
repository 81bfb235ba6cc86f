/*
 * Builds the main window on a temporary folder and checks the state a fresh start leaves: the
 * catalogs folder on disk, the start page, the status panels, the menus, the window size and the
 * caption. Form() makes the window on its first call, so whatever must hold before the start is
 * checked or set before it. Message boxes are collected in ui_.boxes, where a test counts them or
 * proves that none came up. The last tests need no window: they call the placement, option and
 * help functions directly with fixed values.
 */
#include <QAction>
#include <QLabel>
#include <QMenuBar>
#include <QStackedWidget>
#include <QStatusBar>
#include <filesystem>

#include "app/placement.h"
#include "app/program_home.h"
#include "app/start_texts.h"
#include "app/version_info.h"
#include "tests/app/app_fixture.h"

namespace app_testing {
namespace {

using StartupTest = AppTest;

TEST_F(StartupTest, FirstStartMakesTheCatalogsFolderAndShowsTheStartPage) {
  // Has to come before Form(): building the window is what makes the folder, so afterwards the
  // check could not tell a new folder from an old one.
  ASSERT_FALSE(std::filesystem::exists(CatalogsFolder()));
  app::TForm1& form = Form();
  EXPECT_TRUE(std::filesystem::is_directory(CatalogsFolder()));
  EXPECT_EQ(form.CatalogsFolder(), CatalogsFolder());
  EXPECT_EQ(Child<QStackedWidget>(form, "pages").currentWidget()->objectName(), "pagestart");
  EXPECT_FALSE(form.CurrentCatalog.IsOpen);
  EXPECT_EQ(form.CurrentCatalog.Name, "");
  EXPECT_EQ(form.CurrentCatalog.EntryCount, 0);
  // -1 stands for no chosen record; 0 is not used for that.
  EXPECT_EQ(form.SelectedRecNo, -1);
  EXPECT_TRUE(ui_.boxes.empty());
}

TEST_F(StartupTest, MissingParentFoldersOfTheCatalogsFolderAreMadeToo) {
  // Builds its own window instead of calling Form(), so that the path can have two missing levels,
  // a and b, above Catalogs.
  app::TForm1 form(temp_.Path() + "/a/b/Catalogs", SettingsFile());
  EXPECT_TRUE(std::filesystem::is_directory(temp_.Path() + "/a/b/Catalogs"));
}

TEST_F(StartupTest, StatusBarHasFivePanelsWithNameAndCountEmpty) {
  app::TForm1& form = Form();
  const char* const texts[] = {"Catalog:", "", "Entries:", "", ""};
  const int widths[] = {50, 200, 50, 60, 60};
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(form.StatusPanelText(i), texts[i]);
    // The panels are found by name, StatusPanel0 to StatusPanel4. The joined string is a temporary
    // that lives until the end of the whole expression, so the pointer from c_str() is still valid
    // during the lookup.
    EXPECT_EQ(Child<QLabel>(form, ("StatusPanel" + std::to_string(i)).c_str()).width(), widths[i]);
  }
}

// The expected state of one menu item while no catalog is open. The last field is compared only
// for visible items, so its value in the two print rows has no effect.
struct MenuItem {
  const char* object;
  const char* caption;
  QKeySequence shortcut;
  bool visible;
  bool enabled_without_catalog;
};

TEST_F(StartupTest, MenuItemsHaveTheirCaptionsShortcutsAndStartStates) {
  app::TForm1& form = Form();
  const MenuItem items[] = {
      {"mnunew", "&New Catalog", QKeySequence(Qt::CTRL | Qt::Key_N), true, true},
      {"mnuopen", "&Open Catalog", QKeySequence(Qt::CTRL | Qt::Key_O), true, true},
      {"mnuclose", "C&lose Catalog", {}, true, false},
      {"mnuprintpreview", "Print Pre&view", {}, false, false},
      {"mnuprint", "&Print", {}, false, false},
      {"mnuPreferences", "Preferences", {}, true, true},
      {"mnuexit", "E&xit", {}, true, true},
      {"mnusearch", "Search in current catalog", QKeySequence(Qt::CTRL | Qt::Key_F), true, false},
      {"mnuSearchAll", "Search in all catalogs", {}, true, true},
      {"mnustatistics", "&Statistics...", {}, true, false},
  };
  for (const MenuItem& item : items) {
    SCOPED_TRACE(item.object);
    QAction& action = Child<QAction>(form, item.object);
    EXPECT_EQ(action.text(), item.caption);
    EXPECT_EQ(action.shortcut(), item.shortcut);
    EXPECT_EQ(action.isVisible(), item.visible);
    // A hidden action always answers disabled.
    if (item.visible) {
      EXPECT_EQ(action.isEnabled(), item.enabled_without_catalog);
    }
  }
  const QList<QAction*> menus = form.menuBar()->actions();
  // Fatal on purpose: the lines below index the list, and a shorter one would be read past its
  // end.
  ASSERT_EQ(menus.size(), 3);
  EXPECT_EQ(menus[0]->text(), "&File");
  EXPECT_EQ(menus[1]->text(), "&Search");
  EXPECT_EQ(menus[2]->text(), "&Catalog");
}

TEST_F(StartupTest, FileMenuOrderWithTheHiddenSeparator) {
  app::TForm1& form = Form();
  const QList<QAction*> items = form.menuBar()->actions()[0]->menu()->actions();
  std::vector<std::string> order;
  for (const QAction* item : items) {
    // Turns the menu into text so that one comparison covers order and separators: "-" is a
    // visible separator and "(-)" a hidden one. Hidden items stay in the list under their object
    // names, which is why both print items appear in the expected order.
    order.push_back(item->isSeparator() ? (item->isVisible() ? "-" : "(-)") : item->objectName().toStdString());
  }
  // The import and export items come after the catalog items, set apart
  // from Preferences and Exit.
  EXPECT_EQ(order, (std::vector<std::string>{"mnunew", "mnuopen", "mnuclose", "-", "mnuprintpreview", "mnuprint",
                                              "(-)", "mnuimportcsv", "mnuimportmusic", "mnuexportcsv", "-",
                                              "mnuPreferences", "mnuexit"}));
}

TEST_F(StartupTest, WindowStartsAtItsClientSizeWhichIsAlsoItsSmallest) {
  app::TForm1& form = Form();
  EXPECT_EQ(form.width(), 744);
  // 584 is the height below the menu bar, so the bar's share is taken off first. The size hint
  // serves for it because it does not depend on the window having been laid out.
  EXPECT_EQ(form.height() - form.menuBar()->sizeHint().height(), 584);
  EXPECT_EQ(form.minimumSize(), form.size());
  EXPECT_GT(form.maximumWidth(), 744);
  EXPECT_TRUE(form.windowFlags() & Qt::WindowMinimizeButtonHint);
  EXPECT_TRUE(form.windowFlags() & Qt::WindowMaximizeButtonHint);
  EXPECT_EQ(form.font().family(), "Arial");
  // Qt answers -1 here for a font set in points, so this also holds the font to a size in pixels.
  EXPECT_EQ(form.font().pixelSize(), 12);
}

TEST_F(StartupTest, CaptionIsMadeOfTheVersionValues) {
  EXPECT_EQ(app::MainCaption({"P", "1.2.3.4", "(C) X", "https://w"}), "P V1.2.3.4, (C) X - https://w");
  // Empty values leave the fixed parts standing: " V", ", " and " - " join to " V,  - ", with two
  // blanks after the comma.
  EXPECT_EQ(app::MainCaption({}), " V,  - ");
  const app::VersionInfo info = app::ProgramVersionInfo();
  EXPECT_EQ(info.ProductName, "Tomekeep");
  EXPECT_EQ(Form().windowTitle().toStdString(), app::MainCaption(info));
}

TEST_F(StartupTest, PrintItemsAreNotImplemented) {
  app::TForm1& form = Form();
  // Calls the handlers directly, because the menu items that lead to them are hidden.
  form.mnuprintClick();
  form.mnuprintpreviewClick();
  ASSERT_EQ(ui_.boxes.size(), 2u);
  for (const ShownBox& box : ui_.boxes) {
    EXPECT_EQ(box.text, "Function not implemented yet.");
    EXPECT_EQ(box.style, support::MB_OK | support::MB_ICONINFORMATION);
  }
}

TEST(PlacementTest, MainWindowIsCentredOnTheWorkAreaOrAtItsEdge) {
  struct Case {
    QRect work;
    QSize window;
    QPoint place;
  };
  // Half the spare room is added to the area's origin. In the second row x is 100 + (1024 - 750) /
  // 2 = 237 and y is 30 + (738 - 640) / 2 = 79. A negative result becomes 0: the last row would
  // give -25 and -20, and its place is 0, 0 although the area begins at 50, 50.
  const Case cases[] = {
      {{0, 0, 1024, 768}, {750, 640}, {137, 64}},
      {{100, 30, 1024, 738}, {750, 640}, {237, 79}},
      {{0, 0, 700, 768}, {750, 640}, {0, 64}},     // narrower: left edge
      {{0, 0, 1024, 600}, {750, 640}, {137, 0}},   // lower: top edge
      {{50, 50, 600, 500}, {750, 640}, {0, 0}},
  };
  for (const Case& c : cases) EXPECT_EQ(app::PlaceOnWorkArea(c.work, c.window), c.place);
}

TEST(StartOptionsTest, HomeFromTheArgumentsOrTheEnvironment) {
  EXPECT_EQ(*app::ParseStartOptions({"--home", "/x"}).home, "/x");
  EXPECT_EQ(*app::ParseStartOptions({"--home=/y"}).home, "/y");
  EXPECT_FALSE(app::ParseStartOptions({}).home);
  // --home as the last argument has no folder to take, which is answered with an error text.
  EXPECT_FALSE(app::ParseStartOptions({"--home"}).error.empty());
  EXPECT_EQ(app::ParseStartOptions({"other"}).rest, std::vector<std::string>{"other"});
  EXPECT_EQ(*app::ProgramFolder(std::string("/tmp/a/")), "/tmp/a");
  EXPECT_EQ(app::CatalogsFolderIn("/tmp/a"), "/tmp/a/Catalogs");
  // The environment belongs to the whole process, so the variable is removed again below. In
  // between, the order of precedence shows: without an option the variable counts, and with one
  // the option wins.
  setenv("TOMEKEEP_HOME", "/tmp/from-env", 1);
  EXPECT_EQ(*app::ProgramFolder(std::nullopt), "/tmp/from-env");
  EXPECT_EQ(*app::ProgramFolder(std::string("/tmp/option")), "/tmp/option");
  unsetenv("TOMEKEEP_HOME");
  // With neither option nor variable there is still a folder to fall back on.
  EXPECT_FALSE(app::ProgramFolder(std::nullopt)->empty());
}

TEST(StartOptionsTest, HelpAndVersionInTheGnuForm) {
  EXPECT_TRUE(app::ParseStartOptions({"--version"}).version);
  const app::StartOptions options = app::ParseStartOptions({"--home", "/x", "--help"});
  EXPECT_TRUE(options.help);
  EXPECT_FALSE(options.version);
  // /x was taken as the value of --home and --help as a flag, so nothing is left over.
  EXPECT_TRUE(options.rest.empty());
  EXPECT_EQ(app::ProgramVersionInfo().FileVersion, app::ProductVersion() + ".0");
  EXPECT_EQ(app::VersionText(),
            "tomekeep (Tomekeep) " + app::ProductVersion() + "\nCopyright (C) 2026 The Tomekeep developers\n");
  const std::string help = app::HelpText();
  // rfind with position 0 can match only at the very start, so the result is 0 exactly when the
  // text begins with the usage line.
  EXPECT_EQ(help.rfind("Usage: tomekeep [--home DIR]\n", 0), 0u) << help;
  EXPECT_NE(help.find("\nTomekeep home page: <https://tomekeep.example.org>\n"), std::string::npos);
}

}  // namespace
}  // namespace app_testing
