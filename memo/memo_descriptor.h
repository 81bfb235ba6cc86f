// The state the memo files keep for one open memo file, reached through the
// work area that owns it, and the engine-wide memo settings.
#pragma once

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "engine/internal/work_area.h"
#include "memo/read_ahead.h"
#include "platform/files.h"

namespace memo {

// Memo styles, named by the table version byte that selects them.
constexpr uint8_t kStyleDbase3 = 131;
constexpr uint8_t kStyleDbase4 = 139;
constexpr uint8_t kStyleDbase7 = 140;
constexpr uint8_t kStyleFoxPro = 245;

// Where the buffer of a new stream points: nowhere a real memo lies.
constexpr int32_t kNoBufferPosition = std::numeric_limits<int32_t>::max() - 512;

// One byte stream over a memo (at most one per work area).
struct BlobState {
  bool active = false;
  uint8_t mode = 0;            // 1 reading, 2 writing, 0 none
  int32_t length = -1;         // data bytes; -1 while unknown (ends at byte 26)
  int32_t data_start = 0;      // file offset of the first data byte
  int32_t header_size = 0;     // 0 or 8
  int32_t position = 0;        // offset within the data
  int32_t block = 0;           // the memo's first block
  int32_t translate = 0;       // -1 undecided, 0 bytes as they are, 1 OEM text
  std::vector<char> buffer;    // 512 bytes while the table has a translation routine
  int32_t buffer_position = kNoBufferPosition;  // file offset the buffer holds
  uint16_t pending = 0;        // buffered bytes not yet written
};

struct MemoDescriptor {
  platform::File file;
  std::string file_name;  // full memo file name, as messages show it
  uint8_t style = kStyleDbase4;
  uint16_t block_size = 512;
  bool locked = false;    // the memo file lock is held
  BlobState blob;
  ReadAhead read_ahead;   // memo texts read ahead of the records that need them
};

// Process-wide memo settings.
struct MemoSettings {
  uint8_t DefaultMemoStyle = kStyleDbase4;
  uint16_t DefaultBlockSize = 512;
  uint16_t ChunkSize = 512;        // memo I/O chunk, set by the start-up
  uint16_t MaxLines = 1024;        // lines the memo line buffer holds
  bool MemoWidthOn = false;        // lines wrap at MemoWidth instead of 253
  uint8_t MemoWidth = 78;
  bool FlushAfterTextWrite = false;  // flush the memo file when a memo text file closes
};

MemoSettings& Settings();
void ResetSettings();

// The memo descriptor of a work area; nullptr when it has no memo file open.
MemoDescriptor* DescriptorOf(engine::WorkArea& area);

}  // namespace memo
