// Rebuilding a memo file with only the memos the table's records refer to.
#pragma once

namespace memo {

// Copies every memo that a record of the current table refers to into a new
// memo file of the same style and block size (the memo file's name with the
// extension "$$$"), one after the other, gives the records their new block
// numbers and puts the new file in the old one's place. A memo that cannot be
// read stops the pack with the records and the old memo file unchanged (1003
// with the memo name, block and record). Failures are recorded in the error state.
void PackMemofile();

}  // namespace memo
