// A text read or written line by line through routines that its provider
// installs. The memo files hand out a memo this way (the memo text reader
// hook), and every work area keeps one such record for the index engine.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace engine {

enum class TextFileMode : uint8_t { kClosed, kInput, kOutput };

struct TextFile {
  TextFileMode mode = TextFileMode::kClosed;
  uint8_t work_area = 0;     // work area the text belongs to; 0 when unbound
  int32_t* block = nullptr;  // block-number variable a memo text is bound to

  // Installed by the provider when it binds the record; empty while unbound.
  // Each returns false on failure, leaving the reason in the error state.
  bool (*open)(TextFile& file, TextFileMode mode) = nullptr;
  // Delivers the next line without its line end; false at the end of the text.
  bool (*read_line)(TextFile& file, std::string& line) = nullptr;
  bool (*write)(TextFile& file, const std::string& text) = nullptr;
  bool (*close)(TextFile& file) = nullptr;

  // The provider's own state for this text.
  std::shared_ptr<void> state;
};

}  // namespace engine
