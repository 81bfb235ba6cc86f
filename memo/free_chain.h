// The chain of free block runs in dBASE IV memo files. The header's first four
// bytes point at the first free run; each run starts with a node holding the
// next run's block and its own length in blocks. The chain is ordered by block
// and ends at a node whose next block is at or beyond the file's end.
#pragma once

#include <cstdint>
#include <string>

#include "memo/memo_descriptor.h"

namespace memo {

// Nodes walked at most, so that a chain that loops ends.
constexpr int kMaxChainNodes = 100;

// Gives the `blocks` blocks from `first` back to the chain. Nothing is recorded
// when the file has no chain (its head is its end). A chain that cannot be
// followed (it loops, leaves the file or is out of order) is left as it is:
// the blocks stay unused until the file is packed. False after a recorded
// read (30) or write (29) failure.
bool FreeRun(MemoDescriptor& memo, uint32_t first, uint32_t blocks, const std::string& routine);

// Blocks for a memo of k blocks that may own block `owned` already (0: none):
// the memo's own blocks when it has at least k (the surplus is freed), else
// the first free run of at least k blocks (its remainder stays in the chain,
// and the run leaves it), else the end of the file. 0 after a recorded error.
uint32_t AllocateBlocks(MemoDescriptor& memo, uint32_t owned, uint32_t k, const std::string& routine);

// Blocks a dBASE IV memo at `block` owns, from its block header; 0 when the
// block does not start a memo in the dBASE IV layout that fits the file.
uint32_t OwnedBlocks(MemoDescriptor& memo, uint32_t block);

}  // namespace memo
