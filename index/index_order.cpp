#include "index/index_order.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "engine/internal/navigation.h"
#include "engine/internal/navigation_steps.h"
#include "engine/internal/record_count.h"
#include "engine/internal/work_areas.h"
#include "engine/navigation.h"
#include "index/area_index.h"
#include "index/index_file_name.h"
#include "index/index_maintenance.h"
#include "index/key_encoding.h"
#include "index/semaphore.h"
#include "parser/date_values.h"
#include "platform/ansi_case.h"
#include "platform/files.h"
#include "platform/io_result.h"
#include "support/error_codes.h"
#include "support/errors.h"

namespace mdx {

namespace {

constexpr size_t kFindTextMax = 100;
// Pads a descending tag's search text: above every character a key holds,
// so the search lands on the first key (in descending order) with the prefix.
constexpr char kDescendingPad = static_cast<char>(254);

bool IndexNotOpen(const engine::WorkArea& area, const std::string& routine) {
  support::SetError(support::kIndexNotOpen, "Index not open. (DBF=" + TableName(area) + ") [" + routine + "]");
  return false;
}

bool InvalidOrder(const engine::WorkArea& area, const std::string& routine) {
  support::SetError(support::kInvalidParameter, "Invalid Index Order Specified: SET_ORDER_TO. [" + routine +
                                                    "] (DBF=" + TableName(area) + ")");
  return false;
}

std::string OrderRoutine(int n) { return "Set_Order_To(" + std::to_string(n) + ")"; }

// The tag name as SetOrderToTag looks for it: cut to the name's length,
// trailing blanks removed.
std::string WantedTag(const std::string& name) {
  std::string wanted = name.substr(0, kTagNameMax);
  wanted.erase(wanted.find_last_not_of(' ') + 1);
  return wanted;
}

std::string TagRoutine(const std::string& wanted) { return "SetOrderToTag(" + wanted + ")"; }

// The reader bracket of the semaphore file around a search or order change.
class ReadBracket {
 public:
  explicit ReadBracket(engine::WorkArea& area) : area_(area) { SetReadSemaphoreProc(area_, true); }
  ~ReadBracket() {
    support::AutoReportOff quiet;
    const uint16_t code = support::ErrorCode();
    SetReadSemaphoreProc(area_, false);
    if (code != 0) support::SetErrorCode(code);
  }
  ReadBracket(const ReadBracket&) = delete;
  ReadBracket& operator=(const ReadBracket&) = delete;

 private:
  engine::WorkArea& area_;
};

// Writes back a tag header changed since it was read, under the one-byte
// lock at offset 0 of the index file when others may be writing too.
void WriteBackTagHeader(AreaIndex& index, OpenTag& tag) {
  if (!tag.header.changed) return;
  MdxFile& file = index.index.file;
  if (index.logged_in && file.File().LockRange(0, 1) != 0) {
    support::SetError(support::kSemaphoreFileError, "Could not lock index for writing anchor node " + file.Name());
    return;
  }
  file.WriteTagHeader(tag.header_page, tag.header);
  if (index.logged_in && file.File().UnlockRange(0, 1) != 0) {
    support::SetError(support::kSemaphoreFileError, "Could not unlock index after writing anchor node " + file.Name());
  }
}

void CloseIndexOf(uint8_t area_number) {
  AreaIndex* index = IndexOfArea(area_number);
  if (index == nullptr) return;
  support::AutoReportOff quiet;
  for (OpenTag& tag : index->index.tags) WriteBackTagHeader(*index, tag);
  if (index->index.file.header.changed) index->index.file.WriteHeader();
  const std::string name = index->index.file.Name();
  if (index->index.file.Close() != 0) {
    support::SetError(support::kCorruptedIndex, "Error closing index file:  " + name);
  }
  const bool logged_in = index->logged_in;
  RemoveIndex(area_number);
  if (logged_in) HandleSemafore(area_number, SemaphoreAction::kLogout);
}

// The index file is opened as its table is: a table open for reading alone
// opens it for reading alone, with the table's own sharing, so that an index
// file or a medium that cannot be written still serves.
uint8_t IndexFileMode(const engine::WorkArea& area) {
  if (area.file.ReadsOnly()) return area.file.Mode();
  return area.exclusive ? platform::kModeExclusive : platform::kModeShared;
}

// What registering as an index user gave.
enum class Login { kLoggedIn, kNotPossible, kFailed };

// A table open for reading alone may find the semaphore file impossible to
// make or write. One that other programs made is then watched (see Watch in
// semaphore.cpp); where there is none and none can be made (a folder or
// medium nobody may write), no program is using the index, and the table
// reads it unregistered. Any other failure stays recorded.
Login LogIn(engine::WorkArea& area, uint8_t area_number) {
  if (!area.file.ReadsOnly()) {
    HandleSemafore(area_number, SemaphoreAction::kLogin);
    return support::ErrorCode() == 0 ? Login::kLoggedIn : Login::kFailed;
  }
  uint16_t code = 0;
  std::string detail;
  {
    support::AutoReportOff quiet;
    HandleSemafore(area_number, SemaphoreAction::kLogin);
    code = support::ErrorCode();
    if (code != 0) detail = support::TakeErrorDetail();
    support::ClearErrorCode();
  }
  if (code == 0) return Login::kLoggedIn;
  if (SemaphoreWriteRefused(code)) return Login::kNotPossible;
  support::SetError(code, detail);
  return Login::kFailed;
}

bool OpenTags(engine::WorkArea& area, const std::string& path, AreaIndex& index) {
  ReadBracket reading(area);
  if (!OpenIndexFile(path, IndexFileMode(area), area, IndexKeySources(), index.index)) return false;
  index.positions.assign(index.index.tags.size(), TagPosition{});
  index.natural_order = !index.HasTags();
  return true;
}

// The search key of `text` for the controlling tag.
std::vector<uint8_t> SearchKey(const OpenTag& tag, const engine::WorkArea& area, std::string text, bool exact) {
  const uint16_t length = tag.layout.key_length;
  std::vector<uint8_t> key(length, 0);
  switch (tag.order.type) {
    case 'N':
    case 'F': {
      const NumericKey packed = PackNumericKey(text, 0);
      std::copy(packed.begin(), packed.end(), key.begin());
      break;
    }
    case 'D': {
      text.erase(text.find_last_not_of(' ') + 1);
      PutDateKey(parser::DisplayToJulian(text), key.data());
      break;
    }
    default: {
      if (exact && text.size() < length) text.resize(length, ' ');
      const size_t given = std::min<size_t>(text.size(), length);
      PutCharacterKey(text, static_cast<uint16_t>(given), area.oem, key.data());
      std::fill(key.begin() + given, key.end(), tag.order.descending ? kDescendingPad : ' ');
    }
  }
  return key;
}

// The number of key bytes a search compares: a shorter text on a character
// key without the exact switch compares as a prefix.
uint16_t ComparedLength(const OpenTag& tag, const std::string& text, bool exact) {
  if (tag.order.type != 'C' || exact || text.size() >= tag.layout.key_length) return tag.layout.key_length;
  return static_cast<uint16_t>(text.size());
}

bool FindIn(AreaIndex& index, engine::WorkArea& area, uint8_t area_number, std::string text, bool exact) {
  OpenTag& tag = index.Controlling();
  TagPosition& position = index.ControllingPosition();
  const std::vector<uint8_t> key = SearchKey(tag, area, text, exact);
  const TagView view = index.index.View(index.controlling, area_number);
  index.path_tag = -1;
  if (!SeekPath(view, key.data(), SeekBound::kFirstNotBelow, index.path)) return false;
  bool moved = true;
  if (!index.path.OnEntry() && !StepForward(view, index.path, moved)) return false;
  bool on_entry = index.path.OnEntry();
  // Records the table hides are passed.
  while (on_entry) {
    const int32_t record = static_cast<int32_t>(index.path.Record(tag.layout));
    if (record > area.record_count) engine::RefreshRecordCount(area);
    if (!engine::ReadRecord(area, record)) return false;
    if (engine::RecordVisible(area)) break;
    if (!StepForward(view, index.path, moved)) return false;
    on_entry = moved && index.path.OnEntry();
  }
  bool found = false;
  if (on_entry) {
    const uint8_t* held = index.path.Key(tag.layout);
    const uint16_t compared = ComparedLength(tag, text, exact);
    found = tag.order.type == 'C' ? std::memcmp(held, key.data(), compared) == 0
                                  : tag.order.Compare(held, key.data()) == 0;
  }
  index.found = found;
  if (!found) {
    engine::SetEofState(area);
    position.eof = true;
    return true;
  }
  area.eof = area.bof = false;
  position.eof = position.bof = false;
  position.key = CurrentKey(index, index.controlling, area);
  index.path_tag = static_cast<int>(index.controlling);
  index.path_exact = true;
  return true;
}

bool FindWith(engine::WorkArea& area, const std::string& given, bool exact) {
  support::ClearErrorCode();
  AreaIndex* index = IndexOf(area);
  if (index == nullptr || !index->HasTags()) return IndexNotOpen(area, "Find");
  if (index->natural_order) {
    support::SetError(support::kInternalError, "Cannot use Find() with index order 0 (natural order) [Find]");
    return false;
  }
  const std::string text = given.substr(0, kFindTextMax);
  index->found = false;
  if (text.empty()) return false;
  {
    ReadBracket reading(area);
    if (!ReadAnchorsIfChanged(*index, area, area.number)) return false;
    if (!FindIn(*index, area, area.number, text, exact)) return false;
  }
  return index->found;
}

bool FindWith(const std::string& given, bool exact) {
  support::ClearErrorCode();
  engine::WorkArea* area = engine::RequireTable("Find");
  if (area == nullptr) return false;
  return FindWith(*area, given, exact);
}

// Makes tag n (1 to the tag count) the controlling tag, positioned on the
// current record; false after a recorded failure.
bool ControlBy(AreaIndex& index, engine::WorkArea& area, int n) {
  ReadBracket reading(area);
  if (!ReadAnchorsIfChanged(index, area, area.number)) return false;
  index.controlling = static_cast<size_t>(n - 1);
  index.natural_order = false;
  index.path_tag = -1;
  const bool found = index.found;
  const bool synced = SyncIndex(index, index.controlling, area, area.number);
  if (synced && area.current_record <= area.record_count) {
    index.ControllingPosition().key = CurrentKey(index, index.controlling, area);
  }
  index.found = found;
  return synced;
}

}  // namespace

bool SetIndexTo(engine::WorkArea& area, const std::string& name) {
  support::ClearErrorCode();
  const uint8_t area_number = area.number;
  CloseIndexOf(area_number);
  support::ClearErrorCode();
  const std::string path = IndexFileName(area.path, name);
  if (!platform::FileExists(path)) {
    support::SetError(platform::kIoFileNotFound, "SetIndexTo(" + path + ")");
    return false;
  }
  auto opened = std::make_unique<AreaIndex>();
  if (!area.exclusive) {
    const Login login = LogIn(area, area_number);
    if (login == Login::kFailed) return false;
    opened->logged_in = login == Login::kLoggedIn;
  }
  engine::RefreshRecordCount(area);
  if (!OpenTags(area, path, *opened)) {
    const uint16_t code = support::ErrorCode();
    const std::string detail = support::TakeErrorDetail();
    if (opened->logged_in) {
      support::AutoReportOff quiet;
      HandleSemafore(area_number, SemaphoreAction::kLogout);
    }
    support::ClearErrorCode();
    support::SetError(code, detail);
    return false;
  }
  AreaIndex& index = InstallIndex(area_number, std::move(opened));
  engine::GoTop(area);
  if (area.record_count == 0 && index.HasTags()) {
    engine::SetEofState(area);
    index.ControllingPosition().eof = index.ControllingPosition().bof = true;
  }
  return support::ErrorCode() == 0;
}

bool SetIndexTo(const std::string& name) {
  support::ClearErrorCode();
  engine::WorkArea* area = engine::RequireTable("SetIndexTo");
  if (area == nullptr) return false;
  return SetIndexTo(*area, name);
}

bool CloseIndexes(engine::WorkArea& area) {
  support::ClearErrorCode();
  CloseIndexOf(area.number);
  return support::ErrorCode() == 0;
}

void CloseIndexes() {
  support::ClearErrorCode();
  CloseIndexOf(engine::CurrentArea());
}

bool Set_Order_To(engine::WorkArea& area, int n) {
  support::ClearErrorCode();
  const std::string routine = OrderRoutine(n);
  AreaIndex* index = IndexOf(area);
  if (index == nullptr) return IndexNotOpen(area, routine);
  if (n == 0) {
    index->natural_order = true;
    return true;
  }
  try {
    if (n < 0 || n > static_cast<int>(index->index.tags.size())) return InvalidOrder(area, routine);
    ControlBy(*index, area, n);
  } catch (const support::EVexalError&) {
    // The failure stays recorded; the order change ends here.
  }
  return support::ErrorCode() == 0;
}

void Set_Order_To(int n) {
  support::ClearErrorCode();
  engine::WorkArea* area = engine::RequireTable(OrderRoutine(n));
  if (area == nullptr) return;
  Set_Order_To(*area, n);
}

bool SetOrderToTag(engine::WorkArea& area, const std::string& name) {
  support::ClearErrorCode();
  const std::string wanted = WantedTag(name);
  const std::string routine = TagRoutine(wanted);
  AreaIndex* index = IndexOf(area);
  if (index == nullptr) return IndexNotOpen(area, routine);
  if (wanted.empty()) return Set_Order_To(area, 0);
  const uint8_t n = index->index.file.header.FindByPrefix(platform::AnsiUpper(wanted));
  if (n == 0) return InvalidOrder(area, routine);
  return Set_Order_To(area, n);
}

void SetOrderToTag(const std::string& name) {
  support::ClearErrorCode();
  engine::WorkArea* area = engine::RequireTable(TagRoutine(WantedTag(name)));
  if (area == nullptr) return;
  SetOrderToTag(*area, name);
}

int CurrentOrder(const engine::WorkArea& area) {
  const AreaIndex* index = IndexOf(area);
  if (index == nullptr || !index->InIndexOrder()) return 0;
  return index->index.tags[index->controlling].descriptor;
}

int CurrentOrder() {
  const engine::WorkArea* area = engine::CurrentWorkArea();
  return area == nullptr ? 0 : CurrentOrder(*area);
}

bool Find(engine::WorkArea& area, const std::string& text) { return FindWith(area, text, false); }

bool FindExact(engine::WorkArea& area, const std::string& text) { return FindWith(area, text, true); }

bool Find(const std::string& text) { return FindWith(text, false); }

bool FindExact(const std::string& text) { return FindWith(text, true); }

bool Found(const engine::WorkArea& area) {
  const AreaIndex* index = IndexOf(area);
  return index != nullptr && index->found;
}

bool Found() {
  const AreaIndex* index = CurrentIndex();
  return index != nullptr && index->found;
}

}  // namespace mdx
