// Byte streams: the abstract stream that blob fields read and write through,
// and a stream held in memory.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace db {

enum TSeekOrigin { soBeginning, soCurrent, soEnd };

class TStream {
 public:
  virtual ~TStream() = default;

  // Move up to count bytes; answer how many were moved (0 at the end).
  virtual int64_t Read(void* buffer, int64_t count) = 0;
  virtual int64_t Write(const void* buffer, int64_t count) = 0;
  // Answers the new position.
  virtual int64_t Seek(int64_t offset, TSeekOrigin origin) = 0;

  int64_t Position() { return Seek(0, soCurrent); }
  void SetPosition(int64_t position) { Seek(position, soBeginning); }
  virtual int64_t Size();
  virtual void SetSize(int64_t size);  // the base has no size to change: does nothing

  // The whole count or an exception: EReadError "Stream read error",
  // EWriteError "Stream write error".
  void ReadBuffer(void* buffer, int64_t count);
  void WriteBuffer(const void* buffer, int64_t count);
  // Copies count bytes from source's position; count 0 copies all of source
  // from its beginning. Answers the number of bytes copied.
  int64_t CopyFrom(TStream& source, int64_t count);

  // Everything from the current position to the end, and text written whole.
  std::string ReadRest();
  void WriteString(const std::string& text);
};

class TMemoryStream : public TStream {
 public:
  TMemoryStream() = default;

  int64_t Read(void* buffer, int64_t count) override;
  int64_t Write(const void* buffer, int64_t count) override;
  // The position may be set past the end (a later write fills the gap with
  // zeros); a position before the start reads and writes nothing.
  int64_t Seek(int64_t offset, TSeekOrigin origin) override;
  int64_t Size() override { return static_cast<int64_t>(data_.size()); }
  // Raises EStreamError "Out of memory while expanding memory stream" for a
  // size above 2 GiB - 1 or one that cannot be had.
  void SetSize(int64_t size) override;

  void Clear();
  const std::vector<uint8_t>& Memory() const { return data_; }
  void LoadFromStream(TStream& source);
  void SaveToStream(TStream& dest);

 private:
  std::vector<uint8_t> data_;
  int64_t position_ = 0;
};

}  // namespace db
