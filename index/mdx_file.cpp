/*
 * Reads and writes the blocks of one index file by page number and keeps three things in step with
 * it: the in-memory header, the byte size in size_ and the node cache. Create or Open must come
 * first, since they set the size that the range checks rely on. Node reads go through the cache,
 * and writes update it or drop the pages they overlap.
 */
#include "index/mdx_file.h"

#include "platform/io_result.h"
#include "support/error_codes.h"
#include "support/errors.h"

namespace mdx {

namespace {


// Widened before multiplying: page 8388608 starts at 4 GiB, which 32 bits would wrap to 0.
uint64_t OffsetOf(uint32_t page) { return static_cast<uint64_t>(page) * kPageSize; }

// Rounds up, so the 983 bytes of a tag header count as (983 + 511) / 512 = 2 pages.
uint64_t PagesOf(uint64_t bytes) { return (bytes + kPageSize - 1) / kPageSize; }

std::string TagSuffix(const NodeContext& context) {
  return context.tag_name.empty() ? std::string() : " [tag: " + context.tag_name + "]";
}

}  // namespace

int MdxFile::Create(const std::string& path) {
  const int result = file_.Create(path, platform::kModeExclusive);
  nodes_.Clear();
  name_ = path;
  size_ = 0;
  return result;
}

int MdxFile::Open(const std::string& path, uint8_t mode) {
  name_ = path;
  // A failed open leaves the size at 0, so ReadHeader and the page checks then refuse everything.
  size_ = 0;
  nodes_.Clear();
  const int result = file_.Open(path, mode);
  if (result != 0) return result;
  return file_.Size(&size_);
}

int MdxFile::Close() {
  nodes_.Release();
  return file_.IsOpen() ? file_.Close() : 0;
}

bool MdxFile::ReadHeader(const std::string& routine) {
  size_t got = 0;
  // A file that is too short is not read at all; the size test below repeats so that it gets the
  // same message as a failed read.
  const int result = size_ < kMinimumFileSize ? 0 : file_.ReadAt(0, header.Bytes(), kFileHeaderSize, &got);
  if (size_ < kMinimumFileSize || result != 0 || got != kFileHeaderSize) {
    support::SetError(support::kCorruptedIndex, "Unable to open index: " + name_ + " [" + routine + "]");
    return false;
  }
  header.changed = false;
  return true;
}

bool MdxFile::WriteHeader() {
  const int result = file_.WriteAt(0, header.Bytes(), kFileHeaderSize);
  if (result != 0) {
    support::SetError(static_cast<uint16_t>(result), "Error writing index file: " + name_ + " [SeekAndWrite]");
    return false;
  }
  // After the header of a new file the size is 2048, so NextPage gives 4. An existing longer file
  // keeps its size.
  if (size_ < kFileHeaderSize) size_ = kFileHeaderSize;
  header.changed = false;
  return true;
}

bool MdxFile::ReadTagHeader(uint32_t page, TagHeader& tag, int* io_result) const {
  if (io_result != nullptr) *io_result = 0;
  // Refuses pages 0 to 3, which belong to the file header. Only the 983 used bytes must lie in the
  // file, not a whole block.
  if (page * uint64_t{kPageSize} < kFileHeaderSize || OffsetOf(page) + kTagHeaderUsed > size_) return false;
  size_t got = 0;
  const int result = file_.ReadAt(OffsetOf(page), tag.Bytes(), kTagHeaderUsed, &got);
  if (io_result != nullptr) *io_result = result;
  tag.changed = false;
  return result == 0 && got == kTagHeaderUsed;
}

bool MdxFile::WriteTagHeader(uint32_t page, TagHeader& tag) {
  // A node cached for these pages would no longer match the file, whether or not the write
  // succeeds.
  nodes_.ForgetPages(page, PagesOf(kTagHeaderUsed));
  const int result = file_.WriteAt(OffsetOf(page), tag.Bytes(), kTagHeaderUsed);
  if (result != 0) {
    support::SetError(static_cast<uint16_t>(result), "Error writing index file:  " + name_ + " [WriteAnchor]");
    return false;
  }
  tag.changed = false;
  return true;
}

uint32_t MdxFile::AppendBlocks(const uint8_t* blocks, size_t count) {
  // Taken before size_ grows: at 2048 bytes the first block gets page 4, and appending two blocks
  // moves the next page to 8.
  const uint32_t page = NextPage();
  nodes_.ForgetPages(page, PagesOf(count * kBlockSize));
  const int result = file_.WriteAt(size_, blocks, count * kBlockSize);
  if (result != 0) {
    support::SetError(static_cast<uint16_t>(result), "Error writing index file: " + name_ + " [SeekAndWrite]");
    return 0;
  }
  size_ += count * kBlockSize;
  return page;
}

bool MdxFile::ReadNode(uint32_t page, Node& node, const NodeContext& context) const {
  // The whole block must fit: in a file of 3072 bytes page 4 passes (2048 + 1024), while page 5
  // would end at 3584.
  if (page * uint64_t{kPageSize} < kFileHeaderSize || OffsetOf(page) + kBlockSize > size_) {
    support::SetError(support::kInternalError, "Invalid Node Number (" + std::to_string(page) + ") in DBF Area " +
                                        std::to_string(context.area) + ", Order " + std::to_string(context.order) +
                                        " " + name_ + TagSuffix(context) + " [GetNode]");
    return false;
  }
  if (const Node* kept = nodes_.Find(page); kept != nullptr) {
    node = *kept;
  } else if (!ReadNodeFromFile(page, node, context)) {
    return false;
  }
  // Cached nodes are checked too, because the layout comes from the caller and the cache keeps
  // bytes without judging them.
  if (!node.Fits(context.layout)) {
    support::SetError(support::kCorruptedIndex, "Node at page " + std::to_string(page) + " holds " +
                                           std::to_string(node.KeyCount()) + " keys, at most " +
                                           std::to_string(context.layout.max_keys) + " fit: " + name_ +
                                           TagSuffix(context) + " [GetNode]");
    return false;
  }
  return true;
}

bool MdxFile::ReadNodeFromFile(uint32_t page, Node& node, const NodeContext& context) const {
  size_t got = 0;
  const int result = file_.ReadAt(OffsetOf(page), node.Bytes(), kBlockSize, &got);
  if (result != 0 || got != kBlockSize) {
    // A short read without an I/O error still needs a nonzero code to be recorded.
    support::SetError(static_cast<uint16_t>(result != 0 ? result : platform::kIoReadError),
                      "Error reading index file: " + name_ + TagSuffix(context) + " [SeekAndRead]");
    return false;
  }
  nodes_.Put(page, node);
  return true;
}

bool MdxFile::WriteNode(uint32_t page, const Node& node) {
  const int result = file_.WriteAt(OffsetOf(page), node.Bytes(), kBlockSize);
  if (result != 0) {
    // What the file holds there now is not known.
    nodes_.ForgetPages(page, PagesOf(kBlockSize));
    support::SetError(static_cast<uint16_t>(result), "Error writing index file: " + name_ + " [SeekAndWrite]");
    return false;
  }
  if (OffsetOf(page) + kBlockSize > size_) size_ = OffsetOf(page) + kBlockSize;
  // Cached only after the write succeeded, so that the cache never runs ahead of the file.
  nodes_.Put(page, node);
  return true;
}

}  // namespace mdx
