/*
 * Creates a memo file that holds no memos yet, only a header laid out for one of three formats.
 * The version picks both the default extension and the header builder, and the finished bytes go
 * to the file in one write at offset 0. Nothing is returned: a failed file call is left in the
 * support error state, with the caller's routine name in the detail.
 */
#include "engine/internal/memo_create.h"

#include <algorithm>
#include <vector>

#include "engine/internal/little_endian.h"
#include "platform/files.h"
#include "platform/io_result.h"
#include "support/errors.h"
#include "support/numbers.h"
#include "support/path_names.h"

namespace engine {

namespace {

constexpr size_t kDbase3HeaderSize = 513;
constexpr size_t kFoxProHeaderSize = 512;
constexpr size_t kDbase4HeaderSize = 24;
constexpr size_t kDbase4NameAt = 8;
constexpr size_t kDbase4NameSize = 8;
constexpr uint16_t kDbase4Mark = 0x0102;
constexpr uint8_t kMemoEndMark = 0x1A;

// Block 0 holds the header, so a new file's next free block is 1.
std::vector<uint8_t> Dbase3Header() {
  std::vector<uint8_t> header(kDbase3HeaderSize, 0);
  PutU32(header.data(), 1);
  header[kDbase3HeaderSize - 1] = kMemoEndMark;
  return header;
}

// The header fills block 0 up to offset 511, so the first free block is the
// one that starts behind it.
std::vector<uint8_t> FoxProHeader(uint16_t block_size) {
  std::vector<uint8_t> header(kFoxProHeaderSize, 0);
  // Gives the first block that starts at or past byte 512: with blocks of 64, 511 / 64 + 1 = 8 and
  // 8 * 64 = 512. The swap stores the number big-endian, unlike in the other two headers.
  PutU32(header.data(), support::SwapLong(511u / block_size + 1));
  PutU16(header.data() + 6, support::SwapWord(block_size));
  return header;
}

std::vector<uint8_t> Dbase4Header(const std::string& path, uint16_t block_size) {
  std::vector<uint8_t> header(kDbase4HeaderSize, 0);
  PutU32(header.data(), 1);
  // A longer name is cut to stay within bytes 8 to 15; a shorter one leaves the rest zero.
  const std::string name = support::NameOnly(path).substr(0, kDbase4NameSize);
  std::copy(name.begin(), name.end(), header.begin() + kDbase4NameAt);
  PutU16(header.data() + 18, kDbase4Mark);
  PutU16(header.data() + 20, block_size);
  return header;
}

std::vector<uint8_t> EmptyMemoHeader(const std::string& path, uint8_t version, uint16_t block_size) {
  switch (version) {
    case kMemoDbase3:
      return Dbase3Header();
    case kMemoFoxPro:
      return FoxProHeader(block_size);
    default:
      return Dbase4Header(path, block_size);
  }
}

}  // namespace

void CreateEmptyMemoFile(const std::string& path_text, uint8_t version, uint16_t block_size,
                         const std::string& routine) {
  support::ClearErrorCode();
  const std::string path = support::DefaultExtension(path_text, version == kMemoFoxPro ? "FPT" : "DBT");
  // Has to precede building the header, because FoxProHeader divides by the block size.
  if (block_size == 0) block_size = kDefaultMemoBlockSize;
  platform::File file;
  if (int result = file.Create(path, platform::kModeExclusive); result != platform::kIoOk) {
    support::SetError(static_cast<uint16_t>(result), "Cannot create memo file " + path + " [" + routine + "]");
    return;
  }
  const std::vector<uint8_t> header = EmptyMemoHeader(path, version, block_size);
  const int written = file.WriteAt(0, header.data(), header.size());
  const int closed = file.Close();
  // The file is closed even after a failed write, whose result then takes precedence.
  const int result = written != platform::kIoOk ? written : closed;
  if (result != platform::kIoOk) support::SetError(static_cast<uint16_t>(result), path + " [" + routine + "]");
}

}  // namespace engine
