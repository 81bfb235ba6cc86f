// What delete and recall share: setting or clearing the deletion mark of the
// records named on the command line, each under its own record lock.
#pragma once

#include "engine/table.h"
#include "tools/commands.h"

namespace tools {

// Runs `operation` (deleting or recalling) on each record of
// `args` (TABLE RECNO... [--ansi]). Every number is checked before the first
// record is changed; a record lock that another program holds is waited for
// up to 10 seconds.
int MarkRecords(const Command& command, const Arguments& args, bool (*operation)(engine::Table&));

}  // namespace tools
