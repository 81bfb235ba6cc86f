#include "catalog/failures.h"

#include "platform/db/errors.h"
#include "platform/io_result.h"
#include "support/error_codes.h"

namespace catalog {

namespace {

constexpr char kDiskFullAdvice[] = "Free some space on the disk and try again.";
constexpr char kMissingAdvice[] = "Check that the catalog's file is still there and can be reached.";
constexpr char kUnknownError[] = "Unknown error";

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

void ThrowIfFailed(const Outcome& outcome) {
  if (!outcome) throw Failed(*outcome.failure);
}

Failure FailureOf(std::exception_ptr error) {
  const uint16_t engine_code = support::ErrorCode();
  try {
    std::rethrow_exception(error);
  } catch (const Failed& failed) {
    return failed.failure();
  } catch (const db::EAbort&) {
    // The silent exception ends the action without a message.
    return {engine_code, {}, {}, true};
  } catch (const EngineFailure& failure) {
    return {failure.code(), failure.what(), failure.advice()};
  } catch (const std::exception& exception) {
    return {engine_code, exception.what(), engine_code != 0 ? AdviceFor(engine_code) : ""};
  } catch (...) {
    return {engine_code, kUnknownError, {}};
  }
}

Outcome Attempt(const std::function<void()>& action) {
  support::AutoReportOff held_back;
  try {
    action();
    CheckEngine();
    return {};
  } catch (...) {
    return {FailureOf(std::current_exception())};
  }
}

}  // namespace catalog
