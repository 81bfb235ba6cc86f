// A read-only table component with an index: an existing index is opened for
// reading and searched whatever CreateIndex asks, nothing is ever built or
// written, a missing or unusable index leaves the table in record order, an
// index file or folder that cannot be written at all still works, and a
// semaphore file it may not write is watched for other programs' changes.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <exception>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "engine/area_queries.h"
#include "index/area_index.h"
#include "index/index_order.h"
#include "index/semaphore.h"
#include "platform/files.h"
#include "support/errors.h"
#include "support/text.h"
#include "tests/common/engine_tables.h"
#include "tests/common/private_mounts.h"
#include "tests/common/second_process.h"
#include "tests/dataset/indexed_fixture.h"

namespace {

using testing_support::ReadAllBytes;

const std::vector<std::string> kTwoTags = {"TITLE,F,F,UPPER(TITLE)", "", "YEAR,T,F,YEAR", "YEAR > 1990"};
const std::vector<std::string> kTitleOrder = {"apple", "Mango", "Zebra"};
const std::vector<std::string> kRecordOrder = {"Zebra", "apple", "Mango"};

// How a table registers with the semaphore file of its index.
enum class Registration { kNone, kLoggedIn, kWatching };

Registration RegistrationOf(uint8_t area) {
  const mdx::SemaphoreView view = mdx::SemaphoreState(area);
  if (view.logged_in) return Registration::kLoggedIn;
  return view.watching ? Registration::kWatching : Registration::kNone;
}

int ChildResult() {
  std::fflush(stdout);
  return ::testing::Test::HasFailure() ? 1 : 0;
}

class IndexReadOnlyTest : public testing_dataset::BooksDatasetTest {
 protected:
  // BOOKS.DBF with its index file holding kTwoTags, built by a writable open.
  void WriteIndexedBooks() {
    WriteBooks();
    auto writer = Books(kTwoTags);
    writer->SetReadOnly(false);
    writer->Open();
    ASSERT_TRUE(writer->Active());
    writer->Close();
    before_.clear();
    after_.clear();
    windows_ui_.windows.clear();
  }

  // A closed read-only component on BOOKS.DBF that records its make-index
  // events.
  std::unique_ptr<dataset::TVxDbf> Books(const std::vector<std::string>& indexList,
                                         dataset::TCreateIndexType createIndex = dataset::ciNotFound) {
    auto dbf = BooksDatasetTest::Books(indexList, createIndex);
    dbf->SetReadOnly(true);
    return dbf;
  }

  // The bytes of every file in the folder, by name (the sort folder aside).
  std::map<std::string, std::vector<unsigned char>> FolderBytes() {
    std::map<std::string, std::vector<unsigned char>> files;
    for (const auto& entry : std::filesystem::directory_iterator(temp_.Path())) {
      if (entry.is_regular_file()) files[entry.path().filename().string()] = ReadAllBytes(entry.path().string());
    }
    return files;
  }

  // The index open on the component's work area is open as its table is:
  // for reading only, with the table's sharing.
  static void ExpectIndexOpenForReading(dataset::TVxDbf& dbf) {
    mdx::AreaIndex* index = mdx::IndexOfArea(dbf.WorkArea());
    ASSERT_NE(index, nullptr);
    const uint8_t mode = index->index.file.File().Mode();
    EXPECT_EQ(mode & 0x03, platform::kAccessRead);
    EXPECT_EQ(mode, engine::AreaFileMode(dbf.WorkArea()));
  }

  // Searches and walks the TITLE order of an open component.
  static void ExpectSearchesInTitleOrder(dataset::TVxDbf& dbf) {
    EXPECT_EQ(TitlesInOrder(dbf), kTitleOrder);
    EXPECT_TRUE(dbf.Find("MAN"));
    EXPECT_EQ(Title(dbf), "Mango");
    dbf.Next();
    EXPECT_EQ(Title(dbf), "Zebra");
    EXPECT_FALSE(dbf.FindExact("ZEB"));
    EXPECT_TRUE(dbf.FindExact("ZEBRA"));
    EXPECT_EQ(dbf.RecNo(), 1);
    EXPECT_TRUE(dbf.Locate("", std::string("AP"), db::loPartialKey));
    EXPECT_EQ(Title(dbf), "apple");
    EXPECT_FALSE(dbf.Locate("", std::string("AP"), {}));
    EXPECT_EQ(support::ErrorCode(), 0);
  }

  void ExpectReadWithMountedReadOnly(const std::string& readOnly, bool exclusive, Registration registration);
  void ReadWithMountedReadOnly(const std::string& readOnly, bool exclusive, Registration registration);
  void WatchWhileAnotherProgramWrites(const std::string& semaphore, int ready, int written);
};

// Settings under which a writable component would open, check or rebuild
// the existing index file; the read-only one opens it as it is.
struct ExistingIndexCase {
  const char* what;
  std::vector<std::string> indexList;
  dataset::TCreateIndexType createIndex;
  bool exclusive;
  uint8_t productionFlag;
};

TEST_F(IndexReadOnlyTest, AnExistingIndexIsOpenedForReadingAndNothingIsWritten) {
  const ExistingIndexCase cases[] = {
      {"not found", kTwoTags, dataset::ciNotFound, false, 1},
      {"always", kTwoTags, dataset::ciAlways, false, 1},
      {"always, exclusive", kTwoTags, dataset::ciAlways, true, 1},
      {"verify, same tags", kTwoTags, dataset::ciVerifyHeader, false, 1},
      {"verify, other tags", {"YEAR,F,F,YEAR", ""}, dataset::ciVerifyHeader, false, 1},
      {"verify, other tags, exclusive", {"YEAR,F,F,YEAR", ""}, dataset::ciVerifyHeader, true, 1},
      {"empty list, flagged table", {}, dataset::ciAlways, false, 1},
      {"list, table not flagged", kTwoTags, dataset::ciAlways, false, 0},
  };
  WriteIndexedBooks();
  for (const ExistingIndexCase& c : cases) {
    SCOPED_TRACE(c.what);
    WriteBooks(c.productionFlag);
    const auto files = FolderBytes();
    auto dbf = Books(c.indexList, c.createIndex);
    dbf->SetExclusive(c.exclusive);
    dbf->Open();
    ASSERT_TRUE(dbf->Active());
    EXPECT_EQ(mdx::CurrentOrder(), 1);
    EXPECT_FALSE(dbf->IsSequenced());
    ExpectIndexOpenForReading(*dbf);
    EXPECT_EQ(mdx::SemaphoreState(dbf->WorkArea()).logged_in, !c.exclusive);
    ExpectSearchesInTitleOrder(*dbf);
    dbf->Close();
    EXPECT_EQ(support::ErrorCode(), 0);
    EXPECT_TRUE(before_.empty());
    EXPECT_TRUE(after_.empty());
    EXPECT_TRUE(windows_ui_.windows.empty());
    EXPECT_EQ(FolderBytes(), files);
  }
}

// Where a writable component would build the index file (or fail for a
// flagged table without one), the read-only one opens the table in record
// order without an index.
struct NoUsableIndexCase {
  const char* what;
  std::vector<std::string> indexList;
  dataset::TCreateIndexType createIndex;
  uint8_t productionFlag;
  std::vector<unsigned char> indexBytes;  // empty: no index file
};

TEST_F(IndexReadOnlyTest, WithoutAUsableIndexTheTableOpensInRecordOrder) {
  const std::vector<unsigned char> garbage(4096, 0xEE);
  const NoUsableIndexCase cases[] = {
      {"missing, not found", kTwoTags, dataset::ciNotFound, 0, {}},
      {"missing, always", kTwoTags, dataset::ciAlways, 0, {}},
      {"missing, verify", kTwoTags, dataset::ciVerifyHeader, 1, {}},
      {"missing, flagged table, empty list", {}, dataset::ciNotFound, 1, {}},
      {"unusable, not found", kTwoTags, dataset::ciNotFound, 1, garbage},
      {"unusable, verify", kTwoTags, dataset::ciVerifyHeader, 1, garbage},
      {"unusable, flagged table, empty list", {}, dataset::ciNotFound, 1, garbage},
  };
  for (const NoUsableIndexCase& c : cases) {
    SCOPED_TRACE(c.what);
    WriteBooks(c.productionFlag);
    std::filesystem::remove(PathOf("BOOKS.MDX"));
    if (!c.indexBytes.empty()) testing_support::WriteAllBytes(PathOf("BOOKS.MDX"), c.indexBytes);
    const auto files = FolderBytes();
    auto dbf = Books(c.indexList, c.createIndex);
    dbf->Open();
    ASSERT_TRUE(dbf->Active());
    EXPECT_EQ(support::ErrorCode(), 0);
    EXPECT_EQ(mdx::CurrentOrder(), 0);
    EXPECT_TRUE(dbf->IsSequenced());
    EXPECT_EQ(TitlesInOrder(*dbf), kRecordOrder);
    EXPECT_FALSE(dbf->Find("MAN"));
    EXPECT_EQ(support::ErrorCode(), 221);
    EXPECT_EQ(support::TakeErrorDetail(),
              "Index not open. (DBF=" + PathOf("BOOKS.DBF") + ") [Find]");
    EXPECT_TRUE(dbf->Locate("TITLE", std::string("Man"), db::loPartialKey));
    EXPECT_EQ(dbf->RecNo(), 3);
    dbf->Close();
    EXPECT_TRUE(before_.empty());
    EXPECT_TRUE(after_.empty());
    EXPECT_EQ(FolderBytes(), files);
  }
}

// A failure that says nothing about the index file itself (here another
// program holding the table's semaphore byte past the wait) fails the open as
// it does for a writable table.
TEST_F(IndexReadOnlyTest, OtherFailuresToOpenTheIndexStillFailTheOpen) {
  WriteIndexedBooks();
  const auto files = FolderBytes();
  mdx::SemaphoreWaitTimes().region_lock = std::chrono::milliseconds(50);
  platform::File other;
  ASSERT_EQ(other.Open(PathOf("BOOKS.DBF"), platform::kModeShared), 0);
  ASSERT_EQ(other.LockRange(0x40000000, 1), 0);
  auto dbf = Books(kTwoTags);
  EXPECT_EQ(testing_dataset::MessageOf([&] { dbf->Open(); }),
            "Dataset error: Error # 1202 (Semaphore file error. Possible solutions: log into network or load "
            "SHARE.EXE before running Windows)\r\nCannot lock database for: " +
                PathOf("BOOKS.DBF") + " Action=LOGIN [Database Semaphore]");
  EXPECT_FALSE(dbf->Active());
  support::ClearErrorCode();
  other.Close();
  EXPECT_EQ(FolderBytes(), files);
  EXPECT_TRUE(before_.empty());
}

// A shared read-only table still logs in as an index user, so it learns of
// another program's changes and is counted while it reads.
TEST_F(IndexReadOnlyTest, ASharedReadOnlyTableSeesTheChangesOfAWriter) {
  WriteIndexedBooks();
  auto reader = Books(kTwoTags);
  reader->Open();
  ASSERT_TRUE(reader->Active());
  EXPECT_EQ(mdx::SemaphoreState(reader->WorkArea()).login_count, 1);
  auto writer = Books(kTwoTags);
  writer->SetName("writer");
  writer->SetReadOnly(false);
  writer->Open();
  ASSERT_TRUE(writer->Active());
  EXPECT_EQ(mdx::SemaphoreState(writer->WorkArea()).login_count, 2);
  writer->Append();
  writer->SetFieldStr("TITLE", "Banana");
  writer->SetFieldStr("YEAR", "2010");
  writer->Post();
  EXPECT_TRUE(reader->Find("BAN"));
  EXPECT_EQ(reader->RecNo(), 4);
  EXPECT_EQ(TitlesInOrder(*reader), (std::vector<std::string>{"apple", "Banana", "Mango", "Zebra"}));
  writer->Close();
  reader->Close();
  EXPECT_EQ(support::ErrorCode(), 0);
  EXPECT_FALSE(platform::FileExists(PathOf("BOOKS.@S@")));
}

// Opens BOOKS.DBF read-only with kTwoTags and ciAlways in a child process in
// which `readOnly` (a file or the folder) cannot be written by anyone, and
// searches it; the child's mounts go with it.
void IndexReadOnlyTest::ExpectReadWithMountedReadOnly(const std::string& readOnly, bool exclusive,
                                                      Registration registration) {
  std::fflush(stdout);
  EXPECT_EQ(testing_support::RunInChild([&] {
              ReadWithMountedReadOnly(readOnly, exclusive, registration);
              return ChildResult();
            }),
            0);
}

void IndexReadOnlyTest::ReadWithMountedReadOnly(const std::string& readOnly, bool exclusive,
                                                Registration registration) {
  const std::string refused = testing_support::EnterPrivateMounts();
  ASSERT_EQ(refused, "");
  ASSERT_EQ(testing_support::MountReadOnly(readOnly), "");
  auto dbf = Books(kTwoTags, dataset::ciAlways);
  dbf->SetExclusive(exclusive);
  dbf->Open();
  ASSERT_TRUE(dbf->Active());
  EXPECT_EQ(mdx::CurrentOrder(), 1);
  EXPECT_EQ(RegistrationOf(dbf->WorkArea()), registration);
  ExpectSearchesInTitleOrder(*dbf);
  dbf->Close();
  EXPECT_EQ(support::ErrorCode(), 0);
  EXPECT_TRUE(before_.empty());
}

// Files that nobody may write, root included: an index file on its own, and
// the whole folder, where not even the semaphore file can be made.
TEST_F(IndexReadOnlyTest, AnIndexFileOrFolderThatCannotBeWrittenIsStillRead) {
  WriteIndexedBooks();
  WriteBooks(1);
  const auto files = FolderBytes();
  struct Case {
    const char* what;
    std::string readOnly;
    bool exclusive;
    Registration registration;
  };
  const Case cases[] = {
      {"index file, shared", PathOf("BOOKS.MDX"), false, Registration::kLoggedIn},
      {"index file, exclusive", PathOf("BOOKS.MDX"), true, Registration::kNone},
      // No semaphore file, and none can be made: no other program uses the index.
      {"folder, shared", temp_.Path(), false, Registration::kNone},
      {"folder, exclusive", temp_.Path(), true, Registration::kNone},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ExpectReadWithMountedReadOnly(c.readOnly, c.exclusive, c.registration);
    EXPECT_EQ(FolderBytes(), files);
  }
}

// Another program has the index in use (its semaphore file is dated today),
// and this program may not write the semaphore file: the read-only table
// follows the file's change counter without being counted.
TEST_F(IndexReadOnlyTest, ASemaphoreFileThatCannotBeWrittenIsWatched) {
  WriteIndexedBooks();
  WriteBooks(1);
  const std::string semaphore = PathOf("BOOKS.@S@");
  testing_support::WriteAllBytes(semaphore, {1, 0, 0, 0});
  DateFile(semaphore, 2026, 12, 13);
  const auto files = FolderBytes();
  for (const std::string& readOnly : {semaphore, temp_.Path()}) {
    SCOPED_TRACE(readOnly);
    ExpectReadWithMountedReadOnly(readOnly, false, Registration::kWatching);
    EXPECT_EQ(FolderBytes(), files);
  }
}

// The watching reader in one program, a writer in another that may write the
// semaphore file: the reader's next search after the writer's append finds
// the new record (its tag headers and nodes were read again).
TEST_F(IndexReadOnlyTest, AWatchingReaderSeesTheChangesOfAWriterInAnotherProgram) {
  WriteIndexedBooks();
  const std::string semaphore = PathOf("BOOKS.@S@");
  testing_support::WriteAllBytes(semaphore, {1, 0, 0, 0});
  DateFile(semaphore, 2026, 12, 13);
  int ready[2];
  int written[2];
  ASSERT_EQ(pipe(ready), 0);
  ASSERT_EQ(pipe(written), 0);
  std::fflush(stdout);
  const pid_t reader = fork();
  ASSERT_GE(reader, 0);
  if (reader == 0) {
    close(ready[0]);
    close(written[1]);
    try {
      WatchWhileAnotherProgramWrites(semaphore, ready[1], written[0]);
    } catch (const std::exception& error) {
      ADD_FAILURE() << error.what();
    }
    _exit(ChildResult());
  }
  close(ready[1]);
  close(written[0]);
  char signal = 0;
  ASSERT_EQ(read(ready[0], &signal, 1), 1);
  auto writer = Books(kTwoTags);
  writer->SetReadOnly(false);
  writer->Open();
  ASSERT_TRUE(writer->Active());
  writer->Append();
  writer->SetFieldStr("TITLE", "Banana");
  writer->SetFieldStr("YEAR", "2010");
  writer->Post();
  writer->Close();
  ASSERT_EQ(write(written[1], "w", 1), 1);
  close(ready[0]);
  close(written[1]);
  EXPECT_EQ(testing_support::WaitForExit(reader), 0);
  // The other program's login is all that is left on the record.
  EXPECT_EQ(ReadAllBytes(semaphore)[0], 1);
}

void IndexReadOnlyTest::WatchWhileAnotherProgramWrites(const std::string& semaphore, int ready, int written) {
  ASSERT_EQ(testing_support::EnterPrivateMounts(), "");
  ASSERT_EQ(testing_support::MountReadOnly(semaphore), "");
  auto dbf = Books(kTwoTags);
  dbf->Open();
  ASSERT_TRUE(dbf->Active());
  EXPECT_EQ(RegistrationOf(dbf->WorkArea()), Registration::kWatching);
  EXPECT_FALSE(dbf->Find("BAN"));
  EXPECT_EQ(TitlesInOrder(*dbf), kTitleOrder);
  ASSERT_EQ(write(ready, "r", 1), 1);
  char signal = 0;
  ASSERT_EQ(read(written, &signal, 1), 1);
  EXPECT_TRUE(dbf->Find("BAN"));
  EXPECT_EQ(dbf->RecNo(), 4);
  EXPECT_EQ(TitlesInOrder(*dbf), (std::vector<std::string>{"apple", "Banana", "Mango", "Zebra"}));
  dbf->Close();
  EXPECT_EQ(support::ErrorCode(), 0);
}

}  // namespace
