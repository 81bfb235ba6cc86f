// tomekeep-db recall TABLE RECNO...: clears records' deletion marks.
#include "engine/updates.h"
#include "tools/commands.h"
#include "tools/record_marks.h"

namespace tools {

namespace {
int RunRecall(const Arguments& args) { return MarkRecords(kRecallCommand, args, &engine::RecallRec); }
}  // namespace

constinit const Command kRecallCommand = {"recall", "[--ansi] TABLE RECNO...", &RunRecall};

}  // namespace tools
