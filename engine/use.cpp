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

// What the command text asks for, once its option words are taken out.
struct OpenRequest {
  std::string command;  // the command as the texts of later failures show it
  std::string path;     // full path with extension
  std::string alias;
  bool exclusive = false;
  TableText text = TableText::kSetting;
};

bool StoresOemText(TableText text) {
  if (text == TableText::kSetting) return !support::Settings().AnsiTables;
  return text == TableText::kOem;
}

// Takes every " EXCLUSIVE" out of the command (which ends with a blank, so a
// whole word is always followed by one); true when there was one.
bool TakeExclusiveOption(std::string& command) {
  static const std::string kWord = " EXCLUSIVE";
  bool found = false;
  for (size_t at = command.find(kWord + " "); at != std::string::npos; at = command.find(kWord + " ", at)) {
    command.erase(at, kWord.size());
    found = true;
  }
  return found;
}

// Takes " ALIAS name" off the command; the alias, or empty when none is given.
std::string TakeAliasOption(std::string& command) {
  static const std::string kWord = " ALIAS ";
  size_t at = command.find(kWord);
  if (at == std::string::npos) return {};
  size_t start = at + kWord.size();
  size_t end = command.find(' ', start);
  std::string alias = command.substr(start, end - start).substr(0, kMaxAliasLength);
  command = support::TrimBlanks(command.substr(0, at));
  return alias;
}

OpenRequest ParseCommand(std::string command) {
  OpenRequest request;
  request.exclusive = TakeExclusiveOption(command);
  request.alias = TakeAliasOption(command);
  request.command = command;
  request.path = platform::ExpandFullPath(support::TrimBlanks(command));
  if (support::SplitPath(request.path).extension.empty()) request.path += ".DBF";
  if (request.alias.empty()) {
    request.alias = support::NameOnly(request.path).substr(0, kMaxAliasLength);
  }
  request.alias = platform::AnsiUpper(request.alias);
  return request;
}

uint8_t FileModeFor(bool exclusive) {
  const OpenSettings& settings = OpeningSettings();
  if (settings.OpenModeOverride) return *settings.OpenModeOverride;
  return exclusive ? settings.ExclusiveMode : settings.ShareMode;
}

std::unique_ptr<WorkArea> NewWorkArea(const OpenRequest& request, platform::File file, DbfHeader header) {
  auto area = std::make_unique<WorkArea>();
  area->path = request.path;
  area->header = header.prolog;
  area->form = header.form;
  area->has_memo = header.has_memo;
  area->header_length = header.header_length;
  area->record_length = header.record_length;
  area->fields = std::move(header.fields);
  area->record.assign(area->record_length, ' ');
  area->file = std::move(file);
  area->exclusive = request.exclusive;
  area->alias = request.alias;
  area->oem = StoresOemText(request.text);
  area->record_count = header.record_count;
  if (OpeningSettings().RecountOnOpen) CountRecordsFromFileSize(*area, area->record_count);
  const bool empty = area->record_count <= 0;
  area->current_record = empty ? 0 : 1;
  area->bof = empty;
  area->eof = empty;
  area->header_state = kHeaderClean;
  return area;
}

bool AliasInUseElsewhere(const std::string& alias) {
  for (uint8_t n = 1; n <= kCallerSlots; ++n) {
    const WorkArea* other = AreaInSlot(n);
    if (n != CurrentArea() && other != nullptr && other->alias == alias) return true;
  }
  return false;
}

// Closes the new table again without reporting, so that a failure found after
// it was placed in its slot is recorded with the slot already empty.
void CloseQuietly() {
  support::AutoReportOff quiet;
  CloseDbf();
}

// Fits the field buffer to the table: allocates one, or checks the caller's.
// False (work area closed, error recorded) when the caller's has another size.
bool AttachFieldBuffer(WorkArea& area, const OpenRequest& request, void* buffer, uint16_t size) {
  const uint16_t needed = FieldBufferSize(area.fields);
  if (buffer == nullptr) {
    area.owned_field_buffer.assign(needed, 0);
    area.field_buffer = area.owned_field_buffer.data();
    area.field_buffer_size = needed;
    area.field_buffer_owned = true;
    return true;
  }
  if (size != needed) {
    CloseQuietly();
    support::SetError(support::kInvalidSize, "Database record/buffer size mismatch: " + request.command + " [USE()]\n\r" +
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
bool RunOpenStep(Step step, const std::string* detail = nullptr) {
  uint16_t code = 0;
  std::string step_detail;
  try {
    support::AutoReportOff quiet;
    step();
    code = support::ErrorCode();
    if (code != 0) step_detail = support::TakeErrorDetail();
  } catch (...) {
    CloseQuietly();
    throw;
  }
  if (code == 0) return true;
  CloseQuietly();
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
  GoTop();
}

void OpenMemoFile(const WorkArea& area, const OpenRequest& request) {
  const MemoHooks& memo = Hooks().memo;
  if (!area.has_memo || memo.OpenMemofile == nullptr) return;
  const std::string detail = "Problem opening memo file [USE(" + request.command + ",<@Buffer>," +
                             std::to_string(area.field_buffer_size) + ")]";
  const std::string table = support::RemoveExtension(area.path);
  RunOpenStep([&] { memo.OpenMemofile(table); }, &detail);
}

// After the open: a pack that an open finished (here or in another program)
// but whose index rebuild it did not live to do is flagged, so that whoever
// opens the table's index rebuilds it; without a production index to rebuild
// the pack is done, and its marker goes. Temporaries of a pack that never
// wrote its marker are removed: no pack can be running, as the table is open
// here. A table open for reading alone changes nothing on disk.
void SettleEarlierPack(WorkArea& area) {
  const bool writable = !area.file.ReadsOnly();
  if (IndexRebuildAfterPack(area.file.Path())) {
    const bool index_to_rebuild =
        Hooks().IndexLinked && area.form != HeaderForm::kDbase2 && area.header[kProductionIndexByte] != 0;
    if (index_to_rebuild) {
      area.index_rebuild_pending = true;
    } else if (writable) {
      RemovePackMarker(area.file.Path());
    }
    return;
  }
  if (writable && !platform::FileExists(PackMarkerOf(area.file.Path()))) RemovePackTemporaries(area.file.Path());
}

}  // namespace

void UseTranslated(const std::string& command_text, void* field_buffer, uint16_t size,
                   TranslationRoutine read_translation, TranslationRoutine write_translation, TableText text) {
  support::ClearErrorCode();
  CloseDbf();
  if (support::ErrorCode() != 0) return;
  std::string command = support::TrimBlanks(command_text);
  if (command.empty()) return;
  command = platform::AnsiUpper(command) + " ";
  if (command.find("LINKED LIST") != std::string::npos || command.find("VIRTUAL FILE") != std::string::npos) {
    support::SetError(support::kVirtualFileManagerMissing, "[USE(" + command + ",<@Buffer>,<size>)]");
    return;
  }
  if ((field_buffer == nullptr) != (size == 0)) {
    support::SetError(support::kInvalidParameter, "Buffer is NIL or size is zero, attempting to open " + command + " [USE]");
    return;
  }
  const OpenRequest request = ParseCommand(command);
  const OpenSettings& settings = OpeningSettings();
  const bool exclusive = request.exclusive || settings.ShareMode == settings.ExclusiveMode;

  if (FinishInterruptedPack(request.path) == PackRecovery::kFailed) return;
  platform::File file;
  if (int result = file.Open(request.path, FileModeFor(exclusive)); result != 0) {
    support::SetError(static_cast<uint16_t>(result), "Failure to open " + request.path + " [USE/OpenDbf]");
    return;
  }
  HeaderReadResult header = ReadDbfHeader(file, request.path);
  if (header.error_code != 0) {
    file.Close();
    support::SetError(header.error_code, header.error_detail);
    return;
  }

  OpenRequest opened = request;
  opened.exclusive = exclusive;
  opened.text = text;
  std::unique_ptr<WorkArea>& slot = WorkAreas().slots[CurrentArea()];
  slot = NewWorkArea(opened, std::move(file), std::move(header.header));
  WorkArea& area = *slot;
  if (!AttachFieldBuffer(area, request, field_buffer, size)) return;
  if (AliasInUseElsewhere(area.alias)) {
    const std::string alias = area.alias;
    CloseQuietly();
    support::SetError(support::kInvalidParameter, "Alias name \"" + alias + "\" already in use. [USE]");
    return;
  }
  area.read_translation = read_translation;
  area.write_translation = write_translation;
  if (!RunOpenStep([&] { PositionOnFirstRecord(area); })) return;
  area.swap_buffer.assign(area.field_buffer_size, 0);
  SettleEarlierPack(area);
  OpenMemoFile(area, request);
}

void Use(const std::string& command, void* field_buffer, uint16_t size, TableText text) {
  UseTranslated(command, field_buffer, size, nullptr, nullptr, text);
}

}  // namespace engine
