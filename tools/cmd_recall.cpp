// tomekeep-db recall TABLE RECNO...: clears records' deletion marks.
#include "engine/table.h"
#include "tools/commands.h"
#include "tools/record_marks.h"

namespace tools {

namespace {
int RunRecall(const Arguments& args) { return MarkRecords(kRecallCommand, args, [](engine::Table& table) { return table.Recall(); }); }
}  // namespace

constinit const Command kRecallCommand = {"recall", "[--ansi] TABLE RECNO...", &RunRecall};

}  // namespace tools
