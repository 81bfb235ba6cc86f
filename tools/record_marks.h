// What delete and recall share: setting or clearing the deletion mark of the
// records named on the command line, each under its own record lock.
#pragma once

#include "tools/commands.h"

namespace tools {

// Runs `operation` (engine::DeleteRec or engine::RecallRec) on each record of
// `args` (TABLE RECNO... [--ansi]). Every number is checked before the first
// record is changed; a record lock that another program holds is waited for
// up to 10 seconds.
int MarkRecords(const Command& command, const Arguments& args, void (*operation)());

}  // namespace tools
