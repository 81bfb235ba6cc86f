#include "tools/console.h"

#include <cstdio>

#include "platform/native_path.h"
#include "tools/commands.h"

namespace tools {

std::string AnsiToUtf8(const std::string& text) { return platform::NativePath(text); }

std::optional<std::string> ArgumentToAnsi(const std::string& argument) {
  return platform::AnsiFromNative(argument);
}

int PrintEngineError() {
  std::string message = AnsiToUtf8(engine::Table::TakeErrorMessage());
  // The engine separates the two lines with CR LF; the console wants LF.
  for (size_t at = message.find("\r\n"); at != std::string::npos; at = message.find("\r\n", at)) {
    message.erase(at, 1);
  }
  message.push_back('\n');
  std::fwrite(message.data(), 1, message.size(), stderr);
  return kExitFailure;
}

int OpenTableArgument(engine::Table& table, const std::string& argument, const engine::TableOptions& options) {
  const std::optional<std::string> name = ArgumentToAnsi(argument);
  if (!name) return PrintArgumentError(argument);
  return table.Open(*name, options) ? kExitOk : PrintEngineError();
}

int PrintCommandError(const std::string& command, const std::string& message) {
  std::fprintf(stderr, "tomekeep-db %s: %s\n", command.c_str(), message.c_str());
  return kExitFailure;
}

int PrintArgumentError(const std::string& argument) {
  std::fprintf(stderr, "tomekeep-db: \"%s\" holds characters that Windows-1252 cannot store\n", argument.c_str());
  return kExitFailure;
}

}  // namespace tools
