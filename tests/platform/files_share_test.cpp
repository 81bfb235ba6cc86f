// Sharing between opens of one file: the open modes' sharing bits, creating
// over a file in use, and the results of opens that cannot succeed.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "platform/files.h"
#include "platform/io_result.h"
#include "tests/common/engine_fixture.h"
#include "tests/common/second_process.h"

namespace platform {
namespace {

using testing_support::ReadAllBytes;
using testing_support::RunInChild;
using testing_support::SecondProcess;
using testing_support::TempFolder;
using testing_support::WriteAllBytes;

// Not empty, so a create that truncates the file, or an open that writes to it, shows up when the
// bytes are read back and compared.
const std::vector<unsigned char> kTableBytes = {0x03, 0x7E, 0x05, 0x11, 'd', 'a', 't', 'a', 0x0D, 0x1A};

// Where the second open of a file comes from.
enum class Opener { kSameProcess, kOtherProcess };

std::string OpenerName(Opener opener) { return opener == Opener::kSameProcess ? "SameProcess" : "OtherProcess"; }
// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of Opener.
void PrintTo(Opener opener, std::ostream* out) { *out << OpenerName(opener); }

// Gives two hex digits after the prefix, so 0x05 becomes "0x05": four characters and the
// terminator, which fit the buffer. The suite name generators cut the prefix off with substr(2)
// and rely on it being exactly two characters long.
std::string ModeName(uint8_t mode) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%02X", mode);
  return text;
}

// Opens (or creates) `path` from a second File of this process or from a
// forked process, and returns the I/O result of that open.
int OpenFrom(Opener opener, const std::string& path, uint8_t mode, bool create = false) {
  // The File lives only inside the lambda, so it is gone by the time the caller sees the result
  // code. The caller can therefore repeat the call against the same holder.
  auto open = [&] {
    File file;
    return create ? file.Create(path, mode) : file.Open(path, mode);
  };
  return opener == Opener::kSameProcess ? open() : RunInChild(open);
}

// One row of the table: the mode of the first open, the mode of the second, and the result of the
// second. The first open must succeed in every row.
struct ShareCase {
  uint8_t holder;
  uint8_t opener;
  int expected;
};
void PrintTo(const ShareCase& c, std::ostream* out) {
  *out << "held " << ModeName(c.holder) << ", opened " << ModeName(c.opener) << ", expected " << c.expected;
}

// Deny-none opens coexist; an exclusive or compatibility open needs the file for
// itself and is refused while anybody else holds it, and refuses everybody else.
const ShareCase kShareCases[] = {
    {kModeShared, kModeShared, kIoOk},
    {kModeShared, kModeReadOnlyShared, kIoOk},
    {kModeReadOnlyShared, kModeShared, kIoOk},
    {kModeReadOnlyShared, kModeReadOnlyShared, kIoOk},
    {kModeShared, kModeExclusive, kIoSharingViolation},
    {kModeReadOnlyShared, kModeExclusive, kIoSharingViolation},
    {kModeShared, kModeReadOnlyCompat, kIoSharingViolation},
    {kModeExclusive, kModeShared, kIoSharingViolation},
    {kModeExclusive, kModeReadOnlyShared, kIoSharingViolation},
    {kModeExclusive, kModeExclusive, kIoSharingViolation},
    {kModeExclusive, kModeReadOnlyCompat, kIoSharingViolation},
    {kModeReadOnlyCompat, kModeShared, kIoSharingViolation},
    {kModeReadOnlyCompat, kModeReadOnlyShared, kIoSharingViolation},
    {kModeReadOnlyCompat, kModeReadOnlyCompat, kIoSharingViolation},
};

// Runs each of the 14 rows with both openers, which makes 28 parameter sets for each of the two
// tests below.
class ShareModeTest : public ::testing::TestWithParam<std::tuple<ShareCase, Opener>> {
 protected:
  void SetUp() override { WriteAllBytes(path_, kTableBytes); }

  const ShareCase& Case() const { return std::get<0>(GetParam()); }
  Opener Where() const { return std::get<1>(GetParam()); }

  TempFolder temp_;
  // Initialised from temp_, so it must stay declared after it: members are set up in declaration
  // order.
  const std::string path_ = temp_.File("books.dbf");
};

TEST_P(ShareModeTest, SecondOpenMeetsTheHoldersSharing) {
  File holder;
  ASSERT_EQ(holder.Open(path_, Case().holder), kIoOk);
  // The holder stays in scope until the test ends, so the second open meets it still open. With a
  // shared holder, an exclusive second open gives kIoSharingViolation and a read-only shared one
  // gives kIoOk.
  EXPECT_EQ(OpenFrom(Where(), path_, Case().opener), Case().expected);
  // A refused open leaves the holder's file as it was.
  EXPECT_EQ(ReadAllBytes(path_), kTableBytes);
}

// Uses the same rows but ignores their expected result: once the holder is closed, the pairs that
// conflict above must open as well.
TEST_P(ShareModeTest, OpenSucceedsOnceTheHolderClosed) {
  File holder;
  ASSERT_EQ(holder.Open(path_, Case().holder), kIoOk);
  ASSERT_EQ(holder.Close(), kIoOk);
  EXPECT_EQ(OpenFrom(Where(), path_, Case().opener), kIoOk);
}

INSTANTIATE_TEST_SUITE_P(Modes, ShareModeTest,
                         ::testing::Combine(::testing::ValuesIn(kShareCases),
                                            ::testing::Values(Opener::kSameProcess, Opener::kOtherProcess)),
                         [](const auto& info) {
                           // Test names may hold only letters, digits and underscores and must be
                           // unique in the suite. The expected result is not part of the name, so
                           // a pair of modes may appear only once in the table. Modes 0x10 and
                           // 0x02 from this process would give "Held10Open02SameProcess".
                           const ShareCase& c = std::get<0>(info.param);
                           return "Held" + ModeName(c.holder).substr(2) + "Open" + ModeName(c.opener).substr(2) +
                                  OpenerName(std::get<1>(info.param));
                         });

TEST(ShareModeBetweenProcesses, FileHeldByAnEndedProcessOpensAgain) {
  TempFolder temp;
  const std::string path = temp.File("books.dbf");
  WriteAllBytes(path, kTableBytes);
  SecondProcess other([&](File& held) { return held.Open(path, kModeExclusive); });
  // Without this check, a failed open in the other process would surface below as a puzzling
  // missing sharing violation.
  ASSERT_EQ(other.SetupResult(), kIoOk);
  File file;
  // Shows that the other process really holds the file, so the success after Release comes from
  // the release. The same File object is used again after its refused open.
  EXPECT_EQ(file.Open(path, kModeShared), kIoSharingViolation);
  other.Release();
  // The exclusive mode is refused by any remaining holder, so this shows that nothing of the old
  // hold is left. There is no retry: the file must be free as soon as Release returns.
  EXPECT_EQ(file.Open(path, kModeExclusive), kIoOk);
}

// Creating over a file that anybody holds open, in whatever mode, must fail
// before the file is emptied: the holder would lose its data otherwise.
class CreateOverHeldFileTest : public ::testing::TestWithParam<std::tuple<uint8_t, uint8_t>> {
 protected:
  void SetUp() override { WriteAllBytes(path_, kTableBytes); }

  // Both tuple elements are uint8_t, so a swap would compile unnoticed. The order here must match
  // the Combine call and the name generator: holder first, creator second.
  uint8_t HolderMode() const { return std::get<0>(GetParam()); }
  uint8_t CreateMode() const { return std::get<1>(GetParam()); }

  TempFolder temp_;
  const std::string path_ = temp_.File("books.dbf");
};

TEST_P(CreateOverHeldFileTest, FailsWhileThisProcessHoldsTheFile) {
  File holder;
  ASSERT_EQ(holder.Open(path_, HolderMode()), kIoOk);
  // The bytes are checked after each opener, so damage is reported under the opener that caused
  // it.
  for (Opener where : {Opener::kSameProcess, Opener::kOtherProcess}) {
    SCOPED_TRACE(OpenerName(where));
    // Refused for all 12 pairs of modes, even shared over shared, which a plain open accepts.
    EXPECT_EQ(OpenFrom(where, path_, CreateMode(), /*create=*/true), kIoSharingViolation);
    EXPECT_EQ(ReadAllBytes(path_), kTableBytes);
  }
}

TEST_P(CreateOverHeldFileTest, FailsWhileAnotherProcessHoldsTheFile) {
  SecondProcess other([&](File& held) { return held.Open(path_, HolderMode()); });
  ASSERT_EQ(other.SetupResult(), kIoOk);
  File file;
  EXPECT_EQ(file.Create(path_, CreateMode()), kIoSharingViolation);
  // A refused create must also leave its own File object closed.
  EXPECT_FALSE(file.IsOpen());
  EXPECT_EQ(ReadAllBytes(path_), kTableBytes);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, CreateOverHeldFileTest,
    ::testing::Combine(::testing::Values(kModeShared, kModeReadOnlyShared, kModeExclusive, kModeReadOnlyCompat),
                       ::testing::Values(kModeShared, kModeExclusive, kModeReadOnlyShared)),
    [](const auto& info) {
      return "Held" + ModeName(std::get<0>(info.param)).substr(2) + "Create" +
             ModeName(std::get<1>(info.param)).substr(2);
    });

class CreateTest : public ::testing::Test {
 protected:
  TempFolder temp_;
};

TEST_F(CreateTest, EmptiesAnUnheldFileAndKeepsItsName) {
  WriteAllBytes(temp_.File("books.dbf"), kTableBytes);
  File file;
  // The spelling differs from the file on disk, so the create has to find the existing file
  // regardless of case and empty that one.
  ASSERT_EQ(file.Create(temp_.File("BOOKS.DBF"), kModeShared), kIoOk);
  // Starts at a wrong value, so a Size call that never stores its result cannot pass.
  uint64_t size = 1;
  EXPECT_EQ(file.Size(&size), kIoOk);
  EXPECT_EQ(size, 0u);
  EXPECT_EQ(file.Path(), temp_.File("books.dbf"));
  struct stat info;
  // Relies on a file system that tells case apart, where this stat finds something only if a
  // second file exists.
  EXPECT_NE(stat(temp_.File("BOOKS.DBF").c_str(), &info), 0) << "a second file was created beside the first";
}

TEST_F(CreateTest, NewFileKeepsTheCallersCase) {
  File file;
  ASSERT_EQ(file.Create(temp_.File("NEW.DBF"), kModeExclusive), kIoOk);
  const unsigned char byte = 0x03;
  ASSERT_EQ(file.WriteAt(0, &byte, 1), kIoOk);
  ASSERT_EQ(file.Close(), kIoOk);
  EXPECT_EQ(ReadAllBytes(temp_.File("NEW.DBF")), std::vector<unsigned char>{0x03});
}

TEST_F(CreateTest, CreatedFileKeepsTheRequestedSharing) {
  struct Case {
    uint8_t create_mode;
    int shared_open;
  };
  const Case cases[] = {{kModeShared, kIoOk}, {kModeExclusive, kIoSharingViolation}};
  for (const Case& c : cases) {
    SCOPED_TRACE(ModeName(c.create_mode));
    // Declared inside the loop so that the first file is released before the second round creates
    // over the same name.
    File created;
    ASSERT_EQ(created.Create(temp_.File("new.dbf"), c.create_mode), kIoOk);
    EXPECT_EQ(OpenFrom(Opener::kSameProcess, temp_.File("new.dbf"), kModeShared), c.shared_open);
    EXPECT_EQ(OpenFrom(Opener::kOtherProcess, temp_.File("new.dbf"), kModeShared), c.shared_open);
    // Refused for both create modes, because an exclusive open tolerates no other holder.
    EXPECT_EQ(OpenFrom(Opener::kOtherProcess, temp_.File("new.dbf"), kModeExclusive), kIoSharingViolation);
  }
}

// The read-only bits do not limit the handle that Create itself returns: the caller can fill the
// new file.
TEST_F(CreateTest, ReadOnlyModeStillCreatesAWritableFile) {
  File file;
  ASSERT_EQ(file.Create(temp_.File("new.dbf"), kModeReadOnlyShared), kIoOk);
  const unsigned char byte = 0x1A;
  EXPECT_EQ(file.WriteAt(0, &byte, 1), kIoOk);
}

// Opens that cannot succeed, for both ways of opening and for read/write and
// read-only access.
TEST(OpenFailures, ReportWhatIsMissingOrWrong) {
  TempFolder temp;
  WriteAllBytes(temp.File("books.dbf"), kTableBytes);
  ASSERT_EQ(mkdir(temp.File("Catalogs").c_str(), 0755), 0);
  struct Case {
    const char* name;
    std::string path;
    int open_result;
    int create_result;
  };
  const Case cases[] = {
      {"missing file", temp.File("nothing.dbf"), kIoFileNotFound, kIoOk},
      {"missing folder", temp.File("nofolder/books.dbf"), kIoPathNotFound, kIoPathNotFound},
      {"missing folders", temp.File("no/such/folder/books.dbf"), kIoPathNotFound, kIoPathNotFound},
      {"file used as a folder", temp.File("books.dbf/inner.dbf"), kIoPathNotFound, kIoPathNotFound},
      {"folder", temp.File("Catalogs"), kIoAccessDenied, kIoAccessDenied},
      {"folder in other case", temp.File("CATALOGS"), kIoAccessDenied, kIoAccessDenied},
  };
  for (const Case& c : cases) {
    // Each of the six rows runs with four modes, so the result must depend on the path alone.
    for (uint8_t mode : {kModeShared, kModeReadOnlyShared, kModeExclusive, kModeReadOnlyCompat}) {
      SCOPED_TRACE(std::string(c.name) + " " + ModeName(mode));
      File file;
      EXPECT_EQ(file.Open(c.path, mode), c.open_result);
      EXPECT_FALSE(file.IsOpen());
      File created;
      EXPECT_EQ(created.Create(c.path, mode), c.create_result);
      EXPECT_EQ(created.IsOpen(), c.create_result == kIoOk);
      created.Close();
      // The "missing file" row has just created this file. If it stayed, the open in the next mode
      // would find it and succeed. In the other rows there is nothing to remove and the failure is
      // ignored.
      std::remove(temp.File("nothing.dbf").c_str());
    }
  }
  // Neither the path that runs through this file as if it were a folder nor the attempts to create
  // there may touch it.
  EXPECT_EQ(ReadAllBytes(temp.File("books.dbf")), kTableBytes);
}

TEST(OpenFailures, FailedOpenClosesTheFileOpenedBefore) {
  TempFolder temp;
  WriteAllBytes(temp.File("books.dbf"), kTableBytes);
  File file;
  ASSERT_EQ(file.Open(temp.File("books.dbf"), kModeExclusive), kIoOk);
  // Open on a File that is already open gives up the old file first, so a failure leaves it with
  // neither.
  EXPECT_EQ(file.Open(temp.File("nothing.dbf"), kModeExclusive), kIoFileNotFound);
  EXPECT_FALSE(file.IsOpen());
  File other;
  // IsOpen tells only what the object believes. An exclusive open through another File shows that
  // the old hold is really gone.
  EXPECT_EQ(other.Open(temp.File("books.dbf"), kModeExclusive), kIoOk);
}

TEST(OpenFailures, DeviceOrPipeIsNotATableFile) {
  TempFolder temp;
  ASSERT_EQ(mkfifo(temp.File("books.dbf").c_str(), 0644), 0);
  // A named pipe without a writer would block a plain open for reading forever.
  for (uint8_t mode : {kModeShared, kModeReadOnlyShared}) {
    SCOPED_TRACE(ModeName(mode));
    File file;
    EXPECT_EQ(file.Open(temp.File("books.dbf"), mode), kIoAccessDenied);
  }
  File null_device;
  // The null device can normally be opened by everyone, so the refusal comes from the kind of file
  // and not from its permissions.
  EXPECT_EQ(null_device.Open("/dev/null", kModeShared), kIoAccessDenied);
}

}  // namespace
}  // namespace platform
