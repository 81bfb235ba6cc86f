// Memo files and the commands that read no memo text.
#pragma once

namespace tools {

// For a command that reads no memo text (info, dump --memo-blocks): tables
// with memo fields then open without their memo files, so a missing or
// damaged memo file does not keep the table's own bytes from being shown.
void LeaveMemoFilesClosed();

}  // namespace tools
