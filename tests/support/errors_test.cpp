/*
 * Exercises the process-wide error record: how a code and a detail are stored, turned into text,
 * consumed and reported. Storing an error also reports it unless automatic reporting is off, the
 * program is halting or the code is zero. A report is either an exception or, by default, a
 * message box followed by the end of the process. Most tests therefore switch reporting off or ask
 * for exceptions before they record anything, and the fatal route is run in a child process.
 */
#include "support/errors.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "support/ui_services.h"

namespace {

using support::Errors;

// The record outlives a single test, so it is reset on both sides. A flag left over, such as
// raising on error, would change how the next test's errors are reported.
class ErrorStateTest : public ::testing::Test {
 protected:
  void SetUp() override { support::ResetErrorState(); }
  void TearDown() override { support::ResetErrorState(); }
};

struct TextCase {
  uint16_t code;
  const char* text;
};

// Code 0 gives an empty text, and a code without an entry reads "Undefined error". The samples
// 1203, 1250 and 1299 share one network text, while 1300 has its own and 1301 is undefined again,
// which marks the end of that range.
TEST_F(ErrorStateTest, ErrorTextFormatsEveryKindOfCode) {
  const TextCase cases[] = {
      {0, ""},
      {2, "Error # 2 (File not found)"},
      {7, "Error # 7 (Undefined error)"},
      {18, "Error # 18 (Too many open files)"},
      {32, "Error # 32 (File sharing violation)"},
      {37, "Error # 37 (Undefined error)"},
      {101, "Error # 101 (Disk write error (probable cause: Disk Full).)"},
      {227, "Error # 227 (Insufficient disk space )"},
      {228, "Error # 228 (Unbalanced Push/Pop operation )"},
      {254, "Error # 254 (Vexal internal error)"},
      {266, "Error # 266 (Invalid size)"},
      {400, "Error # 400 (Undefined error)"},
      {1019, "Error # 1019 (Invalid memo operation: database not open or no memo field in database)"},
      {1103, "Error # 1103 (Invalid Operation )"},
      {1202, "Error # 1202 (Semaphore file error. Possible solutions: log into network or load SHARE.EXE "
             "before running Windows)"},
      {1203, "Error # 1203 (Network Error)"},
      {1250, "Error # 1250 (Network Error)"},
      {1299, "Error # 1299 (Network Error)"},
      {1300, "Error # 1300 (File format not supported)"},
      {1301, "Error # 1301 (Undefined error)"},
      {65535, "Error # 65535 (Undefined error)"},
  };
  for (const TextCase& c : cases) EXPECT_EQ(support::ErrorText(c.code), c.text) << "code " << c.code;
}

// Every code the engine records by name (support/error_codes.h) and every I/O
// result its file routines record (platform/io_result.h), read from the
// headers themselves so that a code added later cannot go without a text.
TEST_F(ErrorStateTest, EveryCodeTheEngineRecordsHasAText) {
  // Matches a name starting with k, a decimal number and then a comma or semicolon. Constants in
  // the two headers need that layout to be covered: a hex value, or a last enumerator without a
  // comma, is not picked up.
  const std::regex named_code(R"((k\w+) = (\d+)[,;])");
  int codes = 0;
  for (const char* header : {"support/error_codes.h", "platform/io_result.h"}) {
    std::ifstream file(std::string(TOMEKEEP_SOURCE_DIR) + "/" + header);
    ASSERT_TRUE(file) << header;
    std::stringstream text;
    text << file.rdbuf();
    // The iterators below point into this string, so it needs a name and must live through the
    // loop; iterating over a temporary copy would leave them dangling.
    const std::string source = text.str();
    for (std::sregex_iterator it(source.begin(), source.end(), named_code), end; it != end; ++it) {
      const int code = std::stoi((*it)[2]);
      // kFirst.../kLast... bound a range of codes and are no codes of their own.
      const std::string name = (*it)[1];
      if (code == 0 || name.starts_with("kFirst") || name.starts_with("kLast")) continue;
      ++codes;
      EXPECT_NE(support::ErrorMessageFor(static_cast<uint16_t>(code)), "Undefined error")
          << header << ": " << (*it)[1] << " = " << code;
    }
  }
  // Guards against a pass with nothing checked, for instance if the layout of the headers changed
  // and the pattern stopped matching.
  EXPECT_GT(codes, 50);
}

TEST_F(ErrorStateTest, ExpressionCodesHaveTheirOwnTexts) {
  const TextCase cases[] = {
      {80, "Error # 80 (File exists)"},
      {300, "Error # 300 (Expression too long)"},
      {351, "Error # 351 (Error in expression)"},
      {354, "Error # 354 (Expression working pool overflow)"},
      {358, "Error # 358 (Error during evaluation)"},
      {359, "Error # 359 (Empty expression)"},
      {360, "Error # 360 (Index key too long)"},
      {361, "Error # 361 (Index key of memo or logical type)"},
      {362, "Error # 362 (FOR condition not logical)"},
  };
  for (const TextCase& c : cases) EXPECT_EQ(support::ErrorText(c.code), c.text) << "code " << c.code;
}

TEST_F(ErrorStateTest, LastErrorTextConsumesTheErrorButKeepsTheCode) {
  // The setter returns the previous flag, which is on after a reset. It has to be off here, or the
  // next call would report the error at once instead of leaving it to be read.
  EXPECT_TRUE(support::SetAutoReport(false));
  support::SetError(5, "Unable to flush file [FlushFile]");
  EXPECT_EQ(support::LastErrorText(), "Error # 5 (File access denied)\r\nUnable to flush file [FlushFile]");
  // Reading the text used up the pending error and its detail, so a second read is empty. The code
  // is kept apart from them and still answers 5.
  EXPECT_EQ(support::LastErrorText(), "");
  EXPECT_EQ(Errors().ErrorCode, 5);
  EXPECT_EQ(Errors().LastError, 0);
}

// The second detail replaces the first even though the code is the same; nothing is joined. Taking
// the detail also empties it, so the second take returns nothing.
TEST_F(ErrorStateTest, LaterErrorReplacesTheDetail) {
  support::AutoReportOff quiet;
  support::SetError(100, "first");
  support::SetError(100, "second [Outer]");
  EXPECT_EQ(support::TakeErrorDetail(), "second [Outer]");
  EXPECT_EQ(support::TakeErrorDetail(), "");
}

// Automatic reporting is still on here, so a report would have ended the process before the
// checks. Code zero stores its detail and goes no further.
TEST_F(ErrorStateTest, SetErrorWithCodeZeroStoresDetailAndReportsNothing) {
  support::SetError(0, "nothing wrong");
  EXPECT_EQ(Errors().ErrorCode, 0);
  EXPECT_EQ(Errors().ErrorDetail, "nothing wrong");
  EXPECT_FALSE(Errors().Halting);
}

TEST_F(ErrorStateTest, RaiseOnErrorThrowsTheTwoLineMessageAndKeepsTheCode) {
  EXPECT_FALSE(support::SetRaiseOnError(true));
  try {
    support::SetError(215, "No database in use [GoTop]  WorkArea = 1");
    FAIL() << "SetError returned";
  } catch (const support::EVexalError& error) {
    EXPECT_STREQ(error.what(), "Error # 215 (No database in use)\r\nNo database in use [GoTop]  WorkArea = 1");
  }
  // Throwing counts as reporting: the pending error and its detail are cleared because the
  // exception now carries them, while the code remains for callers that ask later.
  EXPECT_EQ(Errors().ErrorCode, 215);
  EXPECT_EQ(Errors().LastError, 0);
  EXPECT_EQ(Errors().ErrorDetail, "");
}

// This call throws although automatic reporting is off and raising was not requested, so neither
// flag holds it back.
TEST_F(ErrorStateTest, SetErrorAndRaiseRaisesWhenAutoReportIsOff) {
  support::AutoReportOff quiet;
  try {
    support::SetErrorAndRaise(222, "bad node [SeekKey]");
    FAIL() << "SetErrorAndRaise returned";
  } catch (const support::EVexalError& error) {
    EXPECT_STREQ(error.what(), "Error # 222 (Corrupted index file)\r\nbad node [SeekKey]");
  }
  EXPECT_EQ(Errors().ErrorCode, 222);
}

// The guard puts back the value it found, which is on at that point. The exception leaves the
// block early, so the flag can only be restored by the guard's destructor during unwinding.
TEST_F(ErrorStateTest, AutoReportOffRestoresTheSavedFlagOnEveryPath) {
  EXPECT_TRUE(support::SetAutoReport(false));
  EXPECT_FALSE(support::SetAutoReport(true));
  try {
    support::AutoReportOff quiet;
    EXPECT_FALSE(Errors().AutoReport);
    throw std::runtime_error("leaving early");
  } catch (const std::runtime_error&) {
  }
  EXPECT_TRUE(Errors().AutoReport);
}

// Halting outranks the request to raise. The error is still recorded, but no exception leaves the
// call.
TEST_F(ErrorStateTest, HaltingSilencesReporting) {
  Errors().Halting = true;
  support::SetRaiseOnError(true);
  EXPECT_NO_THROW(support::SetError(2, "during shutdown"));
  EXPECT_EQ(Errors().ErrorCode, 2);
}

// Stands in for the real message box: it keeps what it was given and answers IDOK, so no window or
// user is needed.
class RecordingUi : public support::UiServices {
 public:
  int MessageBox(const std::string& text, const std::string& caption, unsigned style) override {
    texts.push_back(text);
    captions.push_back(caption);
    styles.push_back(style);
    return support::IDOK;
  }
  std::vector<std::string> texts, captions;
  std::vector<unsigned> styles;
};

TEST_F(ErrorStateTest, ShowMessageBoxCutsTextAndCaptionTo255Characters) {
  RecordingUi ui;
  support::UiServices* previous = support::InstallUiServices(&ui);
  support::ShowMessageBox(std::string(300, 'x'), std::string(256, 'c'), support::MB_OK);
  // The recorder is a local object, so the previous services go back before it is destroyed. This
  // also comes before the ASSERT, which would leave the test early on failure.
  support::InstallUiServices(previous);
  ASSERT_EQ(ui.texts.size(), 1u);
  EXPECT_EQ(ui.texts[0], std::string(255, 'x'));
  EXPECT_EQ(ui.captions[0], std::string(255, 'c'));
}

// The fatal report: box captioned "Program halted." with at most 255 characters of
// the message, then the process ends with the error code.
void ReportFatalError() {
  // The death tests do not use the fixture, so the reset is done here. It leaves automatic
  // reporting on and raising off, the state in which an error is fatal.
  support::ResetErrorState();
  support::SetError(210, std::string(400, 'd'));
}

// The call runs in a child process, so its exit does not end the test program, and the pattern is
// matched against what the child wrote to standard error. GoogleTest runs suites whose names end
// in DeathTest before the others.
TEST(ErrorStateDeathTest, FatalReportShowsTheBoxAndExitsWithTheCode) {
  // 35 characters of the first line and CR LF leave 218 characters of detail.
  EXPECT_EXIT(ReportFatalError(), ::testing::ExitedWithCode(210),
              "^Program halted\\.\nError # 210 \\(Not a dBASE data file\\)\r\nd{218}\n$");
}

void ReportFatalErrorWithLargeCode() {
  support::ResetErrorState();
  support::SetError(1202, "no semaphore [Test]");
}

TEST(ErrorStateDeathTest, ExitCodeKeepsTheLowEightBitsOfTheCode) {
  // An exit status carries eight bits. 1202 is 4 * 256 + 178, so the process ends with 178, and
  // the full code can be read only from the message.
  EXPECT_EXIT(ReportFatalErrorWithLargeCode(), ::testing::ExitedWithCode(1202 & 0xFF), "Program halted.");
}

}  // namespace
