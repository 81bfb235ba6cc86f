// Index files of any bytes beside a small table: opening the file, walking
// and searching every tag and checking it against the table must report
// damage through the error state - never crash, hang or read outside a node.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "dataset/system_startup.h"
#include "engine/internal/work_areas.h"
#include "engine/navigation.h"
#include "engine/startup.h"
#include "engine/tables.h"
#include "index/tag_check.h"
#include "index/tag_open.h"
#include "platform/temp_folder.h"
#include "support/errors.h"
#include "tests/index/field_key_source.h"

namespace {

namespace fs = std::filesystem;

// NAME C10, PRICE N8.2, BORN D; five records, the third deleted.
constexpr unsigned char kTable[] = {
    0x03, 126, 12, 13, 5, 0, 0, 0, 129, 0, 27, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    'N', 'A', 'M', 'E', 0, 0, 0, 0, 0, 0, 0, 'C', 0, 0, 0, 0, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    'P', 'R', 'I', 'C', 'E', 0, 0, 0, 0, 0, 0, 'N', 0, 0, 0, 0, 8, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    'B', 'O', 'R', 'N', 0, 0, 0, 0, 0, 0, 0, 'D', 0, 0, 0, 0, 8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0x0D};

constexpr const char* kRecords[] = {
    " pear         12.50        ",
    " apple        -3.0019991231",
    "*fig           0.0020000229",
    " Apple      1000.0020240101",
    " kiwi          7.2518000101",
};

struct Folder {
  fs::path path;
  std::string table;
  std::string index;
};

const Folder& Setup() {
  static const Folder folder = [] {
    Folder made;
    made.path = fs::temp_directory_path() / ("tomekeep-mdx-fuzz-" + std::to_string(::getpid()));
    fs::create_directories(made.path / "sort");
    made.table = (made.path / "T.DBF").string();
    made.index = (made.path / "T.MDX").string();
    std::ofstream table(made.table, std::ios::binary);
    table.write(reinterpret_cast<const char*>(kTable), sizeof kTable);
    for (const char* record : kRecords) table.write(record, 27);
    table.put('\x1A');
    std::atexit([] { fs::remove_all(Setup().path); });
    dataset::StartUpSystem(dataset::KeepingSupportConventions(platform::UserLanguage{"en", "US"}));
    support::SetAutoReport(false);
    platform::SetTemporaryFolderForTests((made.path / "sort").string());
    return made;
  }();
  return folder;
}

void ExerciseTag(const mdx::OpenIndex& index, size_t tag) {
  const mdx::TagView view = index.View(tag, 1);
  mdx::WalkTag(view, [](const uint8_t*, uint32_t) { return true; });
  std::string key(view.order.length, 'm');
  mdx::SeekResult found;
  mdx::SeekKey(view, reinterpret_cast<const uint8_t*>(key.data()), &found);
  mdx::TagCheck check;
  mdx::CheckTag(index, tag, 1, *engine::CurrentWorkArea(), &check);
  support::ClearErrorCode();
}

// The table never changes, so it is opened once and stays open from one
// input to the next (opening it again each time cost a quarter of each run
// and exercised nothing the input decides); each input starts at its first
// record. It must always open; a failure is reported with the engine's error
// and stops the run.
void UseTable(const Folder& folder) {
  if (engine::CurrentWorkArea() == nullptr) engine::Use(folder.table + " exclusive");
  if (engine::CurrentWorkArea() == nullptr) {
    const uint16_t code = support::ErrorCode();
    std::fprintf(stderr, "The fuzz table did not open: error %u: %s\n", static_cast<unsigned>(code),
                 support::TakeErrorDetail().c_str());
    std::abort();
  }
  engine::GoTop();
  support::ClearErrorCode();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const Folder& folder = Setup();
  {
    std::ofstream index(folder.index, std::ios::binary | std::ios::trunc);
    index.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  UseTable(folder);
  mdx::OpenIndex index;
  if (mdx::OpenIndexFile(folder.index, platform::kModeReadOnlyShared, *engine::CurrentWorkArea(),
                         testing_support::FieldKeys(), index)) {
    for (size_t tag = 0; tag < index.tags.size(); ++tag) ExerciseTag(index, tag);
  }
  index.file.Close();
  support::ClearErrorCode();
  support::TakeErrorDetail();
  return 0;
}
