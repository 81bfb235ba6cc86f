// The exception classes of the data-access layer, the texts of its own errors
// and the application-wide handler that exceptions are handed to when they must
// not travel further (destructors, notifications).
#pragma once

#include <exception>
#include <functional>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>

namespace db {

// The general exception class: carries only its message text.
class Exception : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A database error: dataset state, field access, field definitions.
class EDatabaseError : public Exception {
 public:
  using Exception::Exception;
};

// A text that cannot be read as a number, date or time.
class EConvertError : public Exception {
 public:
  using Exception::Exception;
};

// A variant value that cannot be turned into the requested type.
class EVariantError : public Exception {
 public:
  using Exception::Exception;
};

// An index, offset or size outside its allowed range.
class ERangeError : public Exception {
 public:
  ERangeError() : Exception("Range check error") {}
  using Exception::Exception;
};

// Stream failures; reads and writes that could not move the requested count.
class EStreamError : public Exception {
 public:
  using Exception::Exception;
};
class EReadError : public EStreamError {
 public:
  EReadError() : EStreamError("Stream read error") {}
};
class EWriteError : public EStreamError {
 public:
  EWriteError() : EStreamError("Stream write error") {}
};

// The silent exception: ends an operation without a message.
class EAbort : public Exception {
 public:
  EAbort() : Exception("Operation aborted") {}
};

// Texts of the layer's own errors. "%s" and "%d" are filled in order by Format.
namespace msg {
inline constexpr std::string_view kNotEditing = "Dataset not in edit or insert mode";
inline constexpr std::string_view kFieldReadOnly = "Field '%s' cannot be modified";
inline constexpr std::string_view kDataSetReadOnly = "Cannot modify a read-only dataset";
inline constexpr std::string_view kFieldNotFound = "Field '%s' not found";
inline constexpr std::string_view kDataSetClosed = "Cannot perform this operation on a closed dataset";
inline constexpr std::string_view kDataSetOpen = "Cannot perform this operation on an open dataset";
inline constexpr std::string_view kDataSetEmpty = "Cannot perform this operation on an empty dataset";
inline constexpr std::string_view kRecordNotFound = "Record not found";
inline constexpr std::string_view kFieldRequired = "Field '%s' must have a value";
inline constexpr std::string_view kDuplicateFieldName = "Duplicate field name '%s'";
inline constexpr std::string_view kUnknownFieldType = "Field '%s' is of an unknown type";
inline constexpr std::string_view kFieldTypeMismatch = "Type mismatch for field '%s', expecting: %s actual: %s";
inline constexpr std::string_view kInvalidFieldSize = "Invalid field size";
inline constexpr std::string_view kFieldAccessError = "Cannot access field '%s' as type %s";
inline constexpr std::string_view kFieldRangeError = "%s is not a valid value for field '%s'. The allowed range is %s to %s";
inline constexpr std::string_view kInvalidIntegerValue = "'%s' is not a valid integer value for field '%s'";
inline constexpr std::string_view kInvalidFloatValue = "'%s' is not a valid floating point value for field '%s'";
inline constexpr std::string_view kInvalidBoolValue = "'%s' is not a valid boolean value for field '%s'";
inline constexpr std::string_view kInvalidDateValue = "'%s' is not a valid date value for field '%s'";
inline constexpr std::string_view kDataSetMissing = "Field '%s' has no dataset";
inline constexpr std::string_view kFieldIndexError = "Field index out of range";
inline constexpr std::string_view kNoBlobStream = "Field '%s' has no blob stream";
inline constexpr std::string_view kKeyValueCount = "Number of key values does not match the number of key fields";
inline constexpr std::string_view kInvalidInteger = "'%s' is not a valid integer value";
inline constexpr std::string_view kInvalidFloat = "'%s' is not a valid floating point value";
inline constexpr std::string_view kInvalidDate = "'%s' is not a valid date";
inline constexpr std::string_view kInvalidTime = "'%s' is not a valid time";
inline constexpr std::string_view kInvalidDateTime = "'%s' is not a valid date and time";
inline constexpr std::string_view kInvalidTimeStamp = "'%d.%d' is not a valid timestamp";
inline constexpr std::string_view kDateEncodeError = "Invalid argument to date encode";
inline constexpr std::string_view kTimeEncodeError = "Invalid argument to time encode";
inline constexpr std::string_view kVariantConvert = "Could not convert variant of type (%s) into type (%s)";
inline constexpr std::string_view kStreamOutOfMemory = "Out of memory while expanding memory stream";
}  // namespace msg

// Fills each "%s" or "%d" of the pattern with the next argument, in order;
// "%%" gives one percent sign. Missing arguments leave the placeholder as it is.
std::string Format(std::string_view pattern, std::initializer_list<std::string_view> args);

[[noreturn]] void DatabaseError(std::string_view message);
[[noreturn]] void DatabaseErrorFmt(std::string_view pattern, std::initializer_list<std::string_view> args);

// What happens to an exception that must not travel further. The default
// writes its message to standard error; EAbort is dropped silently.
using ExceptionHandler = std::function<void(std::exception_ptr)>;
void SetApplicationExceptionHandler(ExceptionHandler handler);  // empty: the default
void ApplicationHandleException(std::exception_ptr error);

// Runs body; when it throws, runs finally before the exception travels on.
// Mirrors try/finally: finally also runs after a normal end.
template <class Body, class Finally>
void TryFinally(Body&& body, Finally&& finally) {
  try {
    body();
  } catch (...) {
    finally();
    throw;
  }
  finally();
}

}  // namespace db
