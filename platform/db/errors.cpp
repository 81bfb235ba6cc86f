/*
 * Builds error messages, throws database errors and passes exceptions that must stop here to one
 * process-wide handler. An installed handler replaces the default entirely, including its silence
 * for EAbort.
 */
#include "platform/db/errors.h"

#include <cstdio>

namespace db {

namespace {

// A function-local static is created on first use, so other static initializers can already call
// this.
ExceptionHandler& InstalledHandler() {
  static ExceptionHandler handler;
  return handler;
}

void DefaultHandler(std::exception_ptr error) {
  try {
    // Rethrowing recovers the concrete type; EAbort must be caught before its base std::exception.
    std::rethrow_exception(error);
  } catch (const EAbort&) {
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
  } catch (...) {
    std::fprintf(stderr, "Unknown exception\n");
  }
}

}  // namespace

std::string Format(std::string_view pattern, std::initializer_list<std::string_view> args) {
  std::string out;
  out.reserve(pattern.size() + 32);
  auto next = args.begin();
  for (size_t i = 0; i < pattern.size(); ++i) {
    char c = pattern[i];
    if (c == '%' && i + 1 < pattern.size()) {
      char kind = pattern[i + 1];
      if (kind == '%') {
        out += '%';
        ++i;
        continue;
      }
      if ((kind == 's' || kind == 'd') && next != args.end()) {
        // Inserted text is not scanned again, so a percent sign in an argument stays literal.
        // Surplus arguments are ignored.
        out += *next++;
        ++i;
        continue;
      }
    }
    out += c;
  }
  return out;
}

void DatabaseError(std::string_view message) { throw EDatabaseError(std::string(message)); }

void DatabaseErrorFmt(std::string_view pattern, std::initializer_list<std::string_view> args) {
  throw EDatabaseError(Format(pattern, args));
}

void SetApplicationExceptionHandler(ExceptionHandler handler) { InstalledHandler() = std::move(handler); }

void ApplicationHandleException(std::exception_ptr error) {
  if (!error) return;
  if (InstalledHandler()) {
    InstalledHandler()(error);
  } else {
    DefaultHandler(error);
  }
}

}  // namespace db
