// tomekeep-db delete TABLE RECNO...: marks records deleted.
#include "engine/table.h"
#include "tools/commands.h"
#include "tools/record_marks.h"

namespace tools {

namespace {
int RunDelete(const Arguments& args) { return MarkRecords(kDeleteCommand, args, [](engine::Table& table) { return table.Delete(); }); }
}  // namespace

constinit const Command kDeleteCommand = {"delete", "[--ansi] TABLE RECNO...", &RunDelete};

}  // namespace tools
