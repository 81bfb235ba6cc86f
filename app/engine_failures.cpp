#include "app/engine_failures.h"

#include "platform/io_result.h"
#include "support/error_codes.h"

namespace app {

namespace {

constexpr size_t kBoxTextLimit = 255;
constexpr char kParagraph[] = "\r\n\r\n";

constexpr char kDiskFullAdvice[] = "Free some space on the disk and try again.";
constexpr char kMissingAdvice[] = "Check that the catalog's file is still there and can be reached.";

}  // namespace

void CheckEngine(const std::string& advice) {
  const uint16_t code = support::ErrorCode();
  if (code == 0) return;
  std::string text = support::LastErrorText();
  // The text was taken by whoever met the error first: the code's line still tells what happened.
  if (text.empty()) text = support::ErrorText(code);
  throw EngineFailure(code, text, advice.empty() ? AdviceFor(code) : advice);
}

std::string AdviceFor(uint16_t code) {
  switch (code) {
    case platform::kIoSharingViolation:  // another program has the file open
    case platform::kIoLockViolation:
    case support::kRecordNotLocked:      // another program holds the record's lock
      return kInUseAdvice;
    case platform::kIoWriteError:  // a write failed, most probably on a full disk
    case support::kInsufficientDiskSpace:  // no room for the packed copy of the catalog
      return kDiskFullAdvice;
    case platform::kIoFileNotFound:
    case platform::kIoPathNotFound:
      return kMissingAdvice;
    default:
      return {};
  }
}

std::string FailureBoxText(const std::string& error, const std::string& advice, const std::string& note) {
  std::string tail;
  for (const std::string& sentence : {advice, note}) {
    if (sentence.empty()) continue;
    if (!tail.empty()) tail += ' ';
    tail += sentence;
  }
  if (tail.empty()) return error;
  tail = kParagraph + tail;
  const size_t room = tail.size() < kBoxTextLimit ? kBoxTextLimit - tail.size() : 0;
  return error.substr(0, room) + tail;
}

}  // namespace app
