/*
 * Hands out and takes back runs of blocks in a dBASE IV memo file through a linked list kept in
 * the file itself. AllocateBlocks looks first at the blocks the memo already has, then along the
 * list, then at the file's end; FreeRun puts a run into the list at its place by block number. The
 * head is read from offset 0 whenever the list is used, so no copy of it is kept in memory. A
 * failed read or write goes through MemoError, which also releases the memo file lock.
 */
#include "memo/free_chain.h"

#include "engine/internal/little_endian.h"
#include "memo/memo_blocks.h"
#include "memo/memo_errors.h"
#include "platform/io_result.h"

namespace memo {

namespace {

struct ChainNode {
  uint32_t next = 0;
  uint32_t blocks = 0;
  bool used_memo = false;  // the block starts with 255, 255: a memo, not a node
};

// The file's end in blocks (at least 1).
uint32_t EndBlock(const MemoDescriptor& memo) {
  const uint64_t end = MemoFileLength(memo) / memo.block_size;
  return static_cast<uint32_t>(std::max<uint64_t>(end, 1));
}

// The first block a memo (and so a node) may occupy.
uint32_t FirstDataBlock(const MemoDescriptor& memo) {
  // With 512-byte blocks this is block 1, with 64-byte blocks it is block 8.
  return static_cast<uint32_t>(BlocksFor(kHeaderArea, memo.block_size));
}

bool ReadU32At(MemoDescriptor& memo, uint64_t offset, uint32_t& value, const std::string& routine) {
  uint8_t bytes[4];
  if (ReadExactly(memo, offset, bytes, sizeof bytes) != platform::kIoOk) {
    MemoError(memo, kReadFault, memo.file_name + " [" + routine + "]");
    return false;
  }
  value = engine::ReadU32(bytes);
  return true;
}

bool WriteU32At(MemoDescriptor& memo, uint64_t offset, uint32_t value, const std::string& routine) {
  uint8_t bytes[4];
  engine::PutU32(bytes, value);
  if (WriteBytes(memo, offset, bytes, sizeof bytes) == platform::kIoOk) return true;
  MemoError(memo, kWriteFault, memo.file_name + " [" + routine + "]");
  return false;
}

bool ReadNode(MemoDescriptor& memo, uint32_t block, ChainNode& node, const std::string& routine) {
  uint8_t bytes[8];
  if (ReadExactly(memo, uint64_t{block} * memo.block_size, bytes, sizeof bytes) != platform::kIoOk) {
    MemoError(memo, kReadFault, memo.file_name + " [" + routine + "]");
    return false;
  }
  node.next = engine::ReadU32(bytes);
  node.blocks = engine::ReadU32(bytes + 4);
  node.used_memo = bytes[0] == 0xFF && bytes[1] == 0xFF;
  return true;
}

bool WriteNode(MemoDescriptor& memo, uint32_t block, uint32_t next, uint32_t blocks, const std::string& routine) {
  uint8_t bytes[8];
  engine::PutU32(bytes, next);
  engine::PutU32(bytes + 4, blocks);
  if (WriteBytes(memo, uint64_t{block} * memo.block_size, bytes, sizeof bytes) == platform::kIoOk) return true;
  MemoError(memo, kWriteFault, memo.file_name + " [" + routine + "]");
  return false;
}

// Points the link at `from` (0: the header) to `to`.
bool Link(MemoDescriptor& memo, uint32_t from, uint32_t to, const std::string& routine) {
  // A node's next field is its first four bytes, just as the head is the header's first four, so
  // one write serves both and leaves the node's own length alone.
  return WriteU32At(memo, uint64_t{from} * memo.block_size, to, routine);
}

// A node that lies where nodes may lie and whose run stays inside the file.
bool NodePlaceValid(const MemoDescriptor& memo, uint32_t block, uint32_t end) {
  return block >= FirstDataBlock(memo) && block < end;
}

}  // namespace

uint32_t OwnedBlocks(MemoDescriptor& memo, uint32_t block) {
  const uint32_t end = EndBlock(memo);
  if (block == 0 || !NodePlaceValid(memo, block, end)) return 0;
  GroupHeader header;
  if (!ReadGroupHeader(memo, block, header)) return 0;
  if (!header.IsDbase4() || header.Dbase4Length() < kGroupHeaderSize) return 0;
  // The length field counts the 8 header bytes: a text of 1000 bytes is stored as 1008, which
  // takes 2 blocks of 512.
  const uint64_t blocks = BlocksFor(header.Dbase4Length(), memo.block_size);
  // The sum is taken in 64 bits so that a huge length in a damaged header cannot wrap round and
  // seem to fit.
  return uint64_t{block} + blocks <= end ? static_cast<uint32_t>(blocks) : 0;
}

bool FreeRun(MemoDescriptor& memo, uint32_t first, uint32_t blocks, const std::string& routine) {
  uint32_t head = 0;
  if (!ReadU32At(memo, 0, head, routine)) return false;
  const uint32_t end = EndBlock(memo);
  if (head == end || blocks == 0) return true;
  // The node is written before the link that leads to it, so if the first write fails the old
  // chain is untouched.
  if (head > first) return WriteNode(memo, first, head, blocks, routine) && Link(memo, 0, first, routine);
  uint32_t at = head;
  for (int walked = 0; walked < kMaxChainNodes && NodePlaceValid(memo, at, end); ++walked) {
    ChainNode node;
    if (!ReadNode(memo, at, node, routine)) return false;
    if (node.used_memo || node.next <= at) return true;  // not a chain to extend
    // With first 20 and a node at 10 whose next is 40, node 20 gets next 40 and node 10 is then
    // linked to 20, which keeps the block order.
    if (node.next > first) return WriteNode(memo, first, node.next, blocks, routine) && Link(memo, at, first, routine);
    at = node.next;
  }
  return true;
}

uint32_t AllocateBlocks(MemoDescriptor& memo, uint32_t owned, uint32_t k, const std::string& routine) {
  if (owned != 0) {
    const uint32_t has = OwnedBlocks(memo, owned);
    if (has >= k && has > 0) {
      // A memo at block 20 that has 5 blocks and needs 3 stays at 20, and blocks 23 and 24 are
      // freed.
      if (has > k && !FreeRun(memo, owned + k, has - k, routine)) return 0;
      return owned;
    }
  }
  const uint32_t end = EndBlock(memo);
  uint32_t previous = 0;  // the link to change: 0 is the header
  uint32_t at = 0;
  if (!ReadU32At(memo, 0, at, routine)) return 0;
  for (int walked = 0; walked < kMaxChainNodes && NodePlaceValid(memo, at, end); ++walked) {
    ChainNode node;
    if (!ReadNode(memo, at, node, routine)) return 0;
    // A node that fails these tests ends the search, not the allocation: the memo then goes to the
    // file's end.
    if (node.used_memo || node.blocks == 0 || uint64_t{at} + node.blocks > end) break;
    if (node.blocks >= k) {
      const bool remainder = node.blocks > k;
      // A run of 8 blocks at 10 with k = 3 leaves a node of 5 blocks at 13, and the link before it
      // moves from 10 to 13.
      if (remainder && !WriteNode(memo, at + k, node.next, node.blocks - k, routine)) return 0;
      if (!Link(memo, previous, remainder ? at + k : node.next, routine)) return 0;
      return at;
    }
    if (node.next <= at) break;
    previous = at;
    at = node.next;
  }
  // Nothing here extends the file. With end 30 and k = 4 the last link becomes 34, which is the
  // file's end once the caller has filled the 4 blocks.
  if (!Link(memo, previous, end + k, routine)) return 0;
  return end;
}

}  // namespace memo
