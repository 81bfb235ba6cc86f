// Use: opening a table into the current work area.
#include <memory>
#include <string>
#include <utility>

#include "engine/internal/dbf_header.h"
#include "engine/internal/hooks.h"
#include "engine/internal/navigation.h"
#include "engine/internal/pack_marker.h"
#include "engine/internal/record_count.h"
#include "engine/internal/records.h"
#include "engine/settings.h"
#include "engine/tables.h"
#include "engine/internal/work_areas.h"
#include "platform/ansi_case.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "support/error_codes.h"
#include "support/errors.h"
#include "support/path_names.h"
#include "support/settings.h"
#include "support/text.h"

namespace engine {

namespace {

constexpr size_t kMaxAliasLength = 64;

// One open as the engine carries it out: the request, the paths it names and
// the file-mode choices of the face it came through.
struct OpenPlan {
  OpenRequest request;
  std::string shown;   // the file as failures show it (as given)
  std::string path;    // full path with extension, uppercase: what comparisons use
  std::string name;    // full path with extension as given or found on disk
  std::optional<uint8_t> forced_mode;
  bool recount = false;
};

bool StoresOemText(TableText text) {
  if (text == TableText::kSetting) return !support::Settings().AnsiTables;
  return text == TableText::kOem;
}

// The command's text between `from` and `to`, option words found in its
// upper-cased copy `upper` (the same length, byte for byte).
struct CommandText {
  std::string text;
  std::string upper;
};

// Takes every " EXCLUSIVE" out of the command (which ends with a blank, so a
// whole word is always followed by one); true when there was one.
bool TakeExclusiveOption(CommandText& command) {
  static const std::string kWord = " EXCLUSIVE";
  bool found = false;
  for (size_t at = command.upper.find(kWord + " "); at != std::string::npos;
       at = command.upper.find(kWord + " ", at)) {
    command.upper.erase(at, kWord.size());
    command.text.erase(at, kWord.size());
    found = true;
  }
  return found;
}

// Takes " ALIAS name" off the command; the alias, or empty when none is given.
std::string TakeAliasOption(CommandText& command) {
  static const std::string kWord = " ALIAS ";
  size_t at = command.upper.find(kWord);
  if (at == std::string::npos) return {};
  size_t start = at + kWord.size();
  size_t end = command.upper.find(' ', start);
  std::string alias = command.upper.substr(start, end - start);
  command.upper = support::TrimBlanks(command.upper.substr(0, at));
  command.text = support::TrimBlanks(command.text.substr(0, at));
  return alias;
}

// The text form: a file name followed by option words, in any case. `shown`
// receives the command without its options as failures show it.
OpenRequest ParseCommand(const std::string& trimmed_command, std::string& shown) {
  CommandText command{trimmed_command + " ", platform::AnsiUpper(trimmed_command) + " "};
  OpenRequest request;
  request.exclusive = TakeExclusiveOption(command);
  request.alias = TakeAliasOption(command);
  request.file = support::TrimBlanks(command.text);
  shown = command.text;
  return request;
}

OpenPlan PlanOpen(const OpenRequest& request, std::optional<uint8_t> forced_mode, bool recount) {
  OpenPlan plan;
  plan.request = request;
  plan.request.file = support::TrimBlanks(request.file);
  plan.shown = plan.request.file;
  std::string full = platform::ExpandFullPath(plan.request.file);
  if (support::SplitPath(full).extension.empty()) full += ".dbf";
  plan.name = platform::ResolveCaseInsensitive(full);
  // The name upper-cased before a relative one meets the current folder.
  plan.path = platform::ExpandFullPath(platform::AnsiUpper(plan.request.file));
  if (support::SplitPath(plan.path).extension.empty()) plan.path += ".DBF";
  if (plan.request.alias.empty()) plan.request.alias = support::NameOnly(plan.path);
  plan.request.alias = platform::AnsiUpper(plan.request.alias.substr(0, kMaxAliasLength));
  plan.forced_mode = forced_mode;
  plan.recount = recount;
  return plan;
}

uint8_t FileModeFor(const OpenPlan& plan, bool exclusive) {
  if (plan.forced_mode) return *plan.forced_mode;
  const OpenSettings& settings = OpeningSettings();
  return exclusive ? settings.ExclusiveMode : settings.ShareMode;
}

std::unique_ptr<WorkArea> NewWorkArea(const OpenPlan& plan, uint8_t slot, bool exclusive, platform::File file,
                                      DbfHeader header) {
  const OpenRequest& request = plan.request;
  auto area = std::make_unique<WorkArea>();
  area->path = plan.path;
  area->name = plan.name;
  area->number = slot;
  area->forced_mode = plan.forced_mode;
  area->header = header.prolog;
  area->form = header.form;
  area->has_memo = header.has_memo;
  area->header_length = header.header_length;
  area->record_length = header.record_length;
  area->fields = std::move(header.fields);
  area->record.assign(area->record_length, ' ');
  area->file = std::move(file);
  area->exclusive = exclusive;
  area->alias = request.alias;
  area->oem = StoresOemText(request.text);
  area->read_translation = request.read_translation;
  area->write_translation = request.write_translation;
  area->record_count = header.record_count;
  if (plan.recount) CountRecordsFromFileSize(*area, area->record_count);
  const bool empty = area->record_count <= 0;
  area->current_record = empty ? 0 : 1;
  area->bof = empty;
  area->eof = empty;
  area->header_state = kHeaderClean;
  return area;
}

bool AliasInUseElsewhere(const WorkArea& area) {
  for (uint8_t n = 1; n <= kCallerSlots; ++n) {
    const WorkArea* other = AreaInSlot(n);
    if (other != nullptr && other != &area && other->alias == area.alias) return true;
  }
  return false;
}

// Closes the new table again without reporting, so that a failure found after
// it was placed in its slot is recorded with the slot already empty.
void CloseQuietly(WorkArea& area) {
  support::AutoReportOff quiet;
  CloseDbf(area);
}

// Fits the field buffer to the table: allocates one, or checks the caller's.
// False (work area closed, error recorded) when the caller's has another size.
bool AttachFieldBuffer(WorkArea& area, const OpenPlan& plan) {
  void* buffer = plan.request.field_buffer;
  const uint16_t size = plan.request.field_buffer_size;
  const uint16_t needed = FieldBufferSize(area.fields);
  if (buffer == nullptr) {
    area.owned_field_buffer.assign(needed, 0);
    area.field_buffer = area.owned_field_buffer.data();
    area.field_buffer_size = needed;
    area.field_buffer_owned = true;
    return true;
  }
  if (size != needed) {
    CloseQuietly(area);
    support::SetError(support::kInvalidSize, "Database record/buffer size mismatch: " + plan.shown + " [USE()]\n\r" +
                               "Record Size=" + std::to_string(needed) + ", Buffer Size=" + std::to_string(size));
    return false;
  }
  area.field_buffer = static_cast<uint8_t*>(buffer);
  area.field_buffer_size = size;
  return true;
}

// Runs a step of the open with reporting held back; when it fails the work
// area is closed and the failure recorded again (reported now when AutoReport
// is on), with `detail` replacing the step's own text when one is given.
template <typename Step>
bool RunOpenStep(WorkArea& area, Step step, const std::string* detail = nullptr) {
  uint16_t code = 0;
  std::string step_detail;
  try {
    support::AutoReportOff quiet;
    step();
    code = support::ErrorCode();
    if (code != 0) step_detail = support::TakeErrorDetail();
  } catch (...) {
    CloseQuietly(area);
    throw;
  }
  if (code == 0) return true;
  CloseQuietly(area);
  support::SetError(code, detail ? *detail : step_detail);
  return false;
}

void PositionOnFirstRecord(WorkArea& area) {
  if (area.record_count < 1) {
    ClearRecordBuffers(area);
    area.bof = true;
    area.eof = true;
    return;
  }
  GoTop(area);
}

void OpenMemoFile(WorkArea& area, const OpenPlan& plan) {
  const MemoHooks& memo = Hooks().memo;
  if (!area.has_memo || memo.OpenMemofile == nullptr) return;
  const std::string detail = "Problem opening memo file [USE(" + plan.shown + ",<@Buffer>," +
                             std::to_string(area.field_buffer_size) + ")]";
  const std::string table = support::RemoveExtension(area.path);
  RunOpenStep(area, [&] { memo.OpenMemofile(area, table); }, &detail);
}

// After the open: a pack that an open finished (here or in another program)
// but whose index rebuild it did not live to do is flagged, so that whoever
// opens the table's index rebuilds it; without a production index to rebuild
// the pack is done, and its marker goes. Temporaries of a pack that never
// wrote its marker are removed: no pack can be running, as the table is open
// here. A table open for reading alone changes nothing on disk.
void SettleEarlierPack(WorkArea& area) {
  const bool writable = !area.file.ReadsOnly();
  const PackLeftovers leftovers = FindPackLeftovers(area.file.Path());
  if (!leftovers.marker) {
    if (writable) RemovePackTemporaries(leftovers);
    return;
  }
  if (IndexRebuildAfterPack(area.file.Path())) {
    const bool index_to_rebuild =
        Hooks().IndexLinked && area.form != HeaderForm::kDbase2 && area.header[kProductionIndexByte] != 0;
    if (index_to_rebuild) {
      area.index_rebuild_pending = true;
    } else if (writable) {
      RemovePackMarker(area.file.Path());
    }
  }
}


// Carries out one open into work area `slot` (left empty by the caller);
// the new work area, or nullptr after a recorded error.
WorkArea* OpenPlanned(uint8_t slot, const OpenPlan& plan) {
  const OpenSettings& settings = OpeningSettings();
  const bool exclusive = plan.request.exclusive || settings.ShareMode == settings.ExclusiveMode;
  if (FinishInterruptedPack(plan.name) == PackRecovery::kFailed) return nullptr;
  platform::File file;
  if (int result = file.Open(plan.name, FileModeFor(plan, exclusive)); result != 0) {
    support::SetError(static_cast<uint16_t>(result), "Failure to open " + plan.name + " [USE/OpenDbf]");
    return nullptr;
  }
  HeaderReadResult header = ReadDbfHeader(file, plan.name);
  if (header.error_code != 0) {
    file.Close();
    support::SetError(header.error_code, header.error_detail);
    return nullptr;
  }

  std::unique_ptr<WorkArea>& held = WorkAreas().slots[slot];
  held = NewWorkArea(plan, slot, exclusive, std::move(file), std::move(header.header));
  WorkArea& area = *held;
  if (!AttachFieldBuffer(area, plan)) return nullptr;
  if (AliasInUseElsewhere(area)) {
    const std::string alias = area.alias;
    CloseQuietly(area);
    support::SetError(support::kInvalidParameter, "Alias name \"" + alias + "\" already in use. [USE]");
    return nullptr;
  }
  if (!RunOpenStep(area, [&] { PositionOnFirstRecord(area); })) return nullptr;
  area.swap_buffer.assign(area.field_buffer_size, 0);
  SettleEarlierPack(area);
  OpenMemoFile(area, plan);
  return support::ErrorCode() == 0 ? &area : nullptr;
}

// The file mode a read-only open uses: shared with readers and writers, or
// in compatibility mode for an exclusive one.
std::optional<uint8_t> ReadOnlyMode(const OpenRequest& request) {
  if (!request.read_only) return std::nullopt;
  return request.exclusive ? platform::kModeReadOnlyCompat : platform::kModeReadOnlyShared;
}

}  // namespace

WorkArea* UseIn(uint8_t slot, const OpenRequest& request) {
  support::ClearErrorCode();
  if (WorkArea* open = AreaInSlot(slot); open != nullptr && !CloseDbf(*open)) return nullptr;
  if ((request.field_buffer == nullptr) != (request.field_buffer_size == 0)) {
    support::SetError(support::kInvalidParameter,
                      "Buffer is NIL or size is zero, attempting to open " + request.file + " [USE]");
    return nullptr;
  }
  if (support::TrimBlanks(request.file).empty()) return nullptr;
  return OpenPlanned(slot, PlanOpen(request, ReadOnlyMode(request), request.count_from_file_size));
}

void Use(const OpenRequest& request) { UseIn(CurrentArea(), request); }

void UseTranslated(const std::string& command_text, void* field_buffer, uint16_t size,
                   TranslationRoutine read_translation, TranslationRoutine write_translation, TableText text) {
  support::ClearErrorCode();
  CloseDbf();
  if (support::ErrorCode() != 0) return;
  const std::string command = support::TrimBlanks(command_text);
  if (command.empty()) return;
  const std::string upper = platform::AnsiUpper(command) + " ";
  if (upper.find("LINKED LIST") != std::string::npos || upper.find("VIRTUAL FILE") != std::string::npos) {
    support::SetError(support::kVirtualFileManagerMissing, "[USE(" + upper + ",<@Buffer>,<size>)]");
    return;
  }
  if ((field_buffer == nullptr) != (size == 0)) {
    support::SetError(support::kInvalidParameter,
                      "Buffer is NIL or size is zero, attempting to open " + command + "  [USE]");
    return;
  }
  std::string shown;
  OpenRequest request = ParseCommand(command, shown);
  request.text = text;
  request.field_buffer = field_buffer;
  request.field_buffer_size = size;
  request.read_translation = read_translation;
  request.write_translation = write_translation;
  const OpenSettings& settings = OpeningSettings();
  OpenPlan plan = PlanOpen(request, settings.OpenModeOverride, settings.RecountOnOpen);
  plan.shown = shown;
  OpenPlanned(CurrentArea(), plan);
}

void Use(const std::string& command, void* field_buffer, uint16_t size, TableText text) {
  UseTranslated(command, field_buffer, size, nullptr, nullptr, text);
}

}  // namespace engine
