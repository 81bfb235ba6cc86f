/*
 * Checks the pop-up message window, the 100-step progress window and the console message window by
 * what they send to their output. For the first two, the fixture installs a fake user interface
 * whose surfaces write their drawing requests into one shared journal, while queries for text
 * sizes and bounds are answered from fixed numbers and leave no entry. A test shows some text,
 * then compares the journal and the window's own getters with positions worked out by hand. The
 * console tests need no fixture: they draw into a temporary file and compare the bytes, escape
 * sequences included.
 */
#include "support/progress.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "support/ui_services.h"

namespace {

using support::MessageWindowBorder;
using support::MessageWindowFont;
using support::PixelRect;
using support::PixelSize;

// What the windows asked the user interface to do, one line per call.
struct Journal {
  // Kept in call order, so comparing the whole vector also proves that no extra request was made.
  std::vector<std::string> calls;
  int windows_alive = 0;
};

// A surface with fixed metrics: 7 pixels per character and 13 high in the
// window's font, 9 per character in "System", a caption bar of 20.
class RecordingSurface : public support::MessageWindowSurface {
 public:
  // The constructor and destructor keep windows_alive balanced, which lets a test see that a
  // window object released its surface.
  RecordingSurface(Journal& journal, std::optional<PixelRect> form) : journal_(journal), form_(form) {
    ++journal_.windows_alive;
  }
  ~RecordingSurface() override { --journal_.windows_alive; }

  PixelSize MeasureText(const std::string& text, MessageWindowFont font) override {
    // "Packing" is 7 characters, so it measures 49 pixels in the window's font and 63 in System.
    return {static_cast<int>(text.size()) * (font == MessageWindowFont::System ? 9 : 7), 13};
  }
  int CaptionBarHeight() override { return 20; }
  std::optional<PixelRect> CenterFormBounds() override { return form_; }
  PixelRect ScreenBounds() override { return {0, 0, 1024, 768}; }
  void SetCaption(const std::string& caption) override { Log("caption " + caption); }
  void SetBorder(MessageWindowBorder border) override {
    Log(border == MessageWindowBorder::Dialog ? "border dialog" : "border none");
  }
  void SetFramePanelVisible(bool visible) override { Log(visible ? "frame shown" : "frame hidden"); }
  void PlaceAndShow(const PixelRect& r) override {
    Log("place " + std::to_string(r.left) + "," + std::to_string(r.top) + " " + std::to_string(r.width) + "x" +
        std::to_string(r.height));
  }
  void ShowMessage(const std::string& text) override { Log("text " + text); }

 private:
  void Log(const std::string& call) { journal_.calls.push_back(call); }
  // A reference, because the journal has to stay readable after the surface is gone; RecordingUi
  // owns it.
  Journal& journal_;
  std::optional<PixelRect> form_;
};

class RecordingUi : public support::UiServices {
 public:
  // Answers OK at once and leaves no journal entry, so a message box can't block a test run.
  int MessageBox(const std::string&, const std::string&, unsigned) override { return support::IDOK; }
  std::unique_ptr<support::MessageWindowSurface> CreateMessageWindow() override {
    // The form's bounds are copied into the surface here, so a test has to set active_form before
    // the window asks for its surface.
    return std::make_unique<RecordingSurface>(journal, active_form);
  }
  Journal journal;
  std::optional<PixelRect> active_form;
};

// Swaps the recording user interface in for one test and puts the former one back in TearDown,
// before ui_ is destroyed, so the installed pointer never dangles.
class ProgressTest : public ::testing::Test {
 protected:
  void SetUp() override { previous_ = support::InstallUiServices(&ui_); }
  void TearDown() override { support::InstallUiServices(previous_); }

  std::vector<std::string>& Calls() { return ui_.journal.calls; }
  size_t Count(const std::string& prefix) {
    size_t n = 0;
    // rfind with start position 0 can only match at the very beginning, which makes it a
    // starts-with test.
    for (const std::string& call : Calls()) n += call.rfind(prefix, 0) == 0 ? 1 : 0;
    return n;
  }

  RecordingUi ui_;
  support::UiServices* previous_ = nullptr;
};

TEST_F(ProgressTest, MessageWindowSizesToItsTextAndCentresOnTheScreen) {
  // Constructing the window and reading its getters sends nothing: the journal below holds just
  // the three requests made by ShowText.
  support::TVxMsg window;
  EXPECT_FALSE(window.Visible());
  EXPECT_EQ(window.Bounds().width, 0);
  window.ShowText("Packing");  // 49 + 30 by 13 + 30
  // Centring drops the half pixel: (1024 - 79) / 2 gives 472 and (768 - 43) / 2 gives 362.
  EXPECT_EQ(Calls(), (std::vector<std::string>{"frame shown", "place 472,362 79x43", "text Packing"}));
  EXPECT_TRUE(window.Visible());
  EXPECT_EQ(window.Border(), MessageWindowBorder::None);
  EXPECT_EQ(window.MessageText(), "Packing");
}

TEST_F(ProgressTest, MessageWindowGrowsButNeverShrinks) {
  support::TVxMsg window;
  window.ShowText("Packing");
  Calls().clear();
  window.ShowText("Pack");
  // "Pack" needs only 28 + 30 = 58 pixels, less than the present 79, so there is no place request
  // and the window doesn't jump about between messages.
  EXPECT_EQ(Calls(), (std::vector<std::string>{"frame shown", "text Pack"}));
  EXPECT_EQ(window.Bounds().width, 79);
  Calls().clear();
  window.ShowText("Packing the table");  // 119 + 30
  // Growing centres the window again: (1024 - 149) / 2 gives 437, while the height and top stay
  // the same.
  EXPECT_EQ(Calls(), (std::vector<std::string>{"frame shown", "place 437,362 149x43", "text Packing the table"}));
}

TEST_F(ProgressTest, EmptyTextShowsTheCurrentTextAgain) {
  support::TVxMsg window;
  window.ShowText("Packing");
  Calls().clear();
  window.ShowText("");
  EXPECT_EQ(window.MessageText(), "Packing");
  EXPECT_EQ(Calls().back(), "text Packing");
}

TEST_F(ProgressTest, MessageWindowCentresOverTheActiveForm) {
  // Set before the window exists, as the surface takes its copy when it is created.
  ui_.active_form = PixelRect{100, 50, 300, 200};
  support::TVxMsg window;
  window.ShowText("Packing");
  // With these numbers the left edge is 100 + 110 = 210 and the top 50 + 78 = 128.
  EXPECT_EQ(window.Bounds().left, 100 + (300 - 79) / 2);
  EXPECT_EQ(window.Bounds().top, 50 + (200 - 43) / 2);
}

TEST_F(ProgressTest, AFormNarrowerThanTheWindowCentresTowardsZero) {
  ui_.active_form = PixelRect{100, 50, 40, 20};
  support::TVxMsg window;
  window.ShowText("Packing");
  // Rounding down instead would give -20 and put the window one pixel further left, at 80.
  EXPECT_EQ(window.Bounds().left, 100 - 19);  // (40 - 79) / 2 rounds towards zero
  EXPECT_EQ(window.Bounds().top, 50 - 11);
}

TEST_F(ProgressTest, GainingOrLosingTheCaptionResizesAndCentresAgain) {
  support::TVxMsg window;
  // 29 characters make the window 203 + 30 = 233 wide, well above what the next text needs.
  window.ShowText("A long message for the window");
  Calls().clear();
  window.SetCaption("Note");
  window.ShowText("Short");  // 35 + 30 wide, 13 + 30 + 20 high: smaller, but the frame changed
  EXPECT_EQ(Calls(), (std::vector<std::string>{"caption Note", "border dialog", "frame hidden", "place 479,352 65x63",
                                               "text Short"}));
  Calls().clear();
  // Without a caption the 20 pixels of its bar go away, so the height falls from 63 to 43 and the
  // top moves from 352 to 362. The empty text keeps "Short" on show.
  window.SetCaption("");
  window.ShowText("");
  EXPECT_EQ(Calls(),
            (std::vector<std::string>{"caption ", "border none", "frame shown", "place 479,362 65x43", "text Short"}));
}

TEST_F(ProgressTest, ProgressWindowStartsWithAFullBarUnderItsCaption) {
  // The constructor shows the window by itself; no ShowText or Step call is needed to produce the
  // requests below.
  support::TVxProgress100 progress("Indexing /data/BOOKS.MDX...");
  EXPECT_EQ(progress.Bar(), std::string(100, '|'));
  EXPECT_EQ(progress.Caption(), "Indexing /data/BOOKS.MDX...");
  EXPECT_EQ(progress.Border(), MessageWindowBorder::Dialog);
  // 700 + 30 wide (the caption needs 27 * 9 = 243); 13 + 30 + 20 high.
  EXPECT_EQ(Calls(), (std::vector<std::string>{"caption Indexing /data/BOOKS.MDX...", "border dialog", "frame hidden",
                                               "place 147,352 730x63", "text " + std::string(100, '|')}));
}

TEST_F(ProgressTest, ProgressWindowIsAtLeastAsWideAsItsCaption) {
  const std::string caption = "Indexing " + std::string(91, 'x');  // 100 * 9 = 900 pixels
  support::TVxProgress100 progress(caption);
  // The caption width counts without the 30 pixels added to the text; the full bar alone would
  // give 730.
  EXPECT_EQ(progress.Bounds().width, 900);
}

TEST_F(ProgressTest, ProgressWindowWithoutCaptionSaysProgress) {
  support::TVxProgress100 progress;
  EXPECT_EQ(progress.Caption(), "Progress");
}

TEST_F(ProgressTest, StepShrinksTheBarAndRefillsItAfter100Steps) {
  support::TVxProgress100 progress("Indexing");
  const PixelRect first = progress.Bounds();
  for (size_t step = 1; step <= 100; ++step) {
    progress.Step();
    // Stops at the first wrong bar, since one missed step would make all later ones fail too.
    ASSERT_EQ(progress.Bar(), std::string(100 - step, '|'));
  }
  EXPECT_EQ(progress.Bar(), "");
  // An empty bar leaves the last text on show.
  EXPECT_EQ(progress.MessageText(), "|");
  // Step 101 finds the bar empty and fills it again, so the cycle is 101 steps long.
  progress.Step();
  EXPECT_EQ(progress.Bar(), std::string(100, '|'));
  EXPECT_EQ(progress.MessageText(), std::string(100, '|'));
  // The window keeps its first size and place throughout.
  EXPECT_EQ(Count("place "), 1u);
  EXPECT_EQ(progress.Bounds().width, first.width);
  EXPECT_EQ(progress.Bounds().height, first.height);
  // One text from the constructor, 100 from the loop and one from the refill. The step that
  // empties the bar counts too, because showing an empty text sends the last one again.
  EXPECT_EQ(Count("text "), 102u);
}

TEST_F(ProgressTest, DestroyingTheWindowRemovesIt) {
  {
    // The inner block ends the window's life before the second check.
    support::TVxProgress100 progress("Indexing");
    EXPECT_EQ(ui_.journal.windows_alive, 1);
  }
  EXPECT_EQ(ui_.journal.windows_alive, 0);
}

// ---------------------------------------------------------------- console

std::string WrittenBy(void (*draw)(std::FILE*)) {
  // The window must live and die inside draw, so that what its destructor writes is in the file
  // before it is read. The rewind is also required by C when a stream changes from writing to
  // reading.
  std::FILE* out = std::tmpfile();
  draw(out);
  std::rewind(out);
  std::string written;
  // c is an int so that a byte of 0xFF can be told apart from EOF.
  for (int c; (c = std::fgetc(out)) != EOF;) written.push_back(static_cast<char>(c));
  std::fclose(out);
  return written;
}

TEST(ConsoleMessageWindow, DrawsNothingWithoutATerminal) {
  EXPECT_EQ(WrittenBy([](std::FILE* out) {
              // A width of 0 stands for no terminal, and then even the destructor's clearing
              // sequence is left out.
              support::ConsoleMessageWindow window(out, 0);
              window.SetCaption("Indexing");
              window.ShowMessage("text");
            }),
            "");
}

TEST(ConsoleMessageWindow, RewritesOneLineAndClearsItAtTheEnd) {
  EXPECT_EQ(WrittenBy([](std::FILE* out) {
              support::ConsoleMessageWindow window(out, 80);
              window.SetCaption("Packing");
              // Each message starts with a carriage return and ends with the escape sequence that
              // erases the rest of the line, so a shorter text leaves no remains of a longer one.
              // The last pair comes from the destructor.
              window.ShowMessage("first");
              window.ShowMessage("second");
            }),
            "\rPacking first\x1b[K\rPacking second\x1b[K\r\x1b[K");
}

TEST(ConsoleMessageWindow, ScalesALongBarToTheLine) {
  // 40 usable columns: "Indexing " leaves 31 for the bar, so 100 characters
  // show as 31 and 99 as 30 (99 * 31 / 100).
  EXPECT_EQ(WrittenBy([](std::FILE* out) {
              support::ConsoleMessageWindow window(out, 41);
              window.SetCaption("Indexing");
              window.ShowMessage(std::string(100, '|'));
              window.ShowMessage(std::string(99, '|'));
              // 3 * 31 / 100 is 0 in whole numbers, so a nearly empty bar shows no character at
              // all.
              window.ShowMessage(std::string(3, '|'));
            }),
            "\rIndexing " + std::string(31, '|') + "\x1b[K" + "\rIndexing " + std::string(30, '|') + "\x1b[K" +
                "\rIndexing \x1b[K" + "\r\x1b[K");
}

TEST(ConsoleMessageWindow, ALongCaptionLeavesRoomForTheText) {
  EXPECT_EQ(WrittenBy([](std::FILE* out) {
              // 20 columns are usable and the text takes 10, so the caption is cut from 30
              // characters to 10 and no blank separates the two.
              support::ConsoleMessageWindow window(out, 21);
              window.SetCaption(std::string(30, 'c'));
              window.ShowMessage("0123456789");
            }),
            "\r" + std::string(10, 'c') + "0123456789\x1b[K\r\x1b[K");
}

}  // namespace
