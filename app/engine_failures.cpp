#include "app/engine_failures.h"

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
    case 32:    // file sharing violation: another program has the file open
    case 33:    // file lock violation
    case 162:   // file sharing violation (device code)
    case 214:   // file already in use
    case 1200:  // record not locked: another program holds its lock
    case 1201:  // file not locked: another program holds the append lock
      return kInUseAdvice;
    case 101:   // disk write error, probably a full disk
    case 227:   // insufficient disk space
    case 1004:  // disk full
      return kDiskFullAdvice;
    case 2:   // file not found
    case 3:   // path not found
    case 15:  // invalid drive
    case 21:  // drive not ready
    case 53:  // network name not found
    case 55:  // device no longer exists on network
    case 59:  // unexpected network error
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
