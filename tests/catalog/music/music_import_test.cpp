// A folder of tagged audio files, made by the test, into a catalog.
#include "catalog/music_import.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "catalog/import_run.h"
#include "tests/catalog/import_fixture.h"
#include "tests/platform/audio/tagged_files.h"

namespace catalog_tests {
namespace {

using audio_samples::EncodeTagged;
using audio_samples::kTaggedFormats;
using audio_samples::TagList;

// Gives each test a new catalog and a folder of six files: four tagged audio files in different
// formats, a text file and a damaged FLAC file. The expected counts in the tests all follow from
// this set.
class MusicImportTest : public CatalogTest {
 protected:
  void SetUp() override {
    CatalogTest::SetUp();
    catalog_ = NewCatalog();
    music_ = temp_.File("Music");
    std::filesystem::create_directories(music_ + "/Band/Album");
    std::filesystem::create_directories(music_ + "/Other");
    Encode(0, TagList("Song One", "The Band", "First Album", "Rock", 1999), "/Band/Album/01.ogg");
    Encode(1, TagList("Song Two", "The Band", "First Album", "Rock", 2001), "/Band/Album/02.flac");
    // With no title tag, the entry is expected to take the file name without its extension,
    // "Untitled Tune".
    Encode(2, TagList("", "Solo", "", "Jazz", 0), "/Other/Untitled Tune.mp3");
    Encode(3, TagList("Song Four", "Quartet", "Live", "", 2020), "/Other/04.opus");
    WriteFile("Music/Band/cover.txt", "not a picture\n");
    // The FLAC signature at the start makes this count as audio that cannot be read, not as a file
    // that is not audio.
    WriteFile("Music/Other/broken.flac", "fLaC" + std::string(60, '\x01'));
  }

  void Encode(int format, const std::string& tags, const std::string& name) {
    // EncodeTagged returns a problem text that is empty on success, so comparing with "" also
    // prints the reason when it fails.
    ASSERT_EQ(EncodeTagged(kTaggedFormats[format], tags, music_ + name), "");
  }

  // Reads the catalog anew on each call, so a plan made after an import knows the entries that
  // import added. The plan covers what the last Scan of music found, so Scan has to come first.
  catalog::ImportPlan Plan(catalog::MusicImport& music) {
    catalog::ExistingEntries existing;
    std::string problem;
    EXPECT_TRUE(catalog::ReadExistingEntries(catalog_, existing, problem)) << problem;
    return music.Plan(existing);
  }

  std::string catalog_;
  std::string music_;
};

TEST_F(MusicImportTest, EveryAudioFileBecomesAnEntryFromItsTags) {
  catalog::MusicImport music;
  std::string error;
  size_t last_done = 0;
  size_t last_total = 0;
  ASSERT_TRUE(music.Scan({music_}, [&](size_t done, size_t total) {
    last_done = done;
    last_total = total;
    return true;
  }, error)) << error;
  // Progress counts every file looked at, including the two that are skipped later.
  EXPECT_EQ(last_done, 6u);
  EXPECT_EQ(last_total, 6u);
  EXPECT_EQ(music.NotAudio(), 1u);
  EXPECT_EQ(music.Unreadable(), 1u);
  ASSERT_EQ(music.Skipped().size(), 2u);
  EXPECT_EQ(music.Skipped()[0].path, music_ + "/Band/cover.txt");
  EXPECT_EQ(music.Skipped()[1].path, music_ + "/Other/broken.flac");

  const catalog::ImportResult result = catalog::RunImport(catalog_, Plan(music), {}, {});
  ASSERT_EQ(result.outcome, catalog::ImportOutcome::kDone) << result.message;
  EXPECT_EQ(catalog::SummaryText(result.summary), "4 entries added, 0 skipped, 0 changed");
  // Entries come in path order, not in the order SetUp made the files: "04.opus" stands before
  // "Untitled Tune.mp3".
  EXPECT_EQ(ReadEntries(catalog_),
            (std::vector<Values>{
                {"Song One", "The Band", "First Album", "1999", "Rock", "", music_ + "/Band/Album/01.ogg"},
                {"Song Two", "The Band", "First Album", "2001", "Rock", "", music_ + "/Band/Album/02.flac"},
                {"Song Four", "Quartet", "Live", "2020", "", "", music_ + "/Other/04.opus"},
                {"Untitled Tune", "Solo", "", "0", "Jazz", "", music_ + "/Other/Untitled Tune.mp3"}}));
}

TEST_F(MusicImportTest, FilesTheCatalogHoldsAlreadyAreSkipped) {
  catalog::MusicImport music;
  std::string error;
  ASSERT_TRUE(music.Scan({music_ + "/Band"}, {}, error)) << error;
  ASSERT_EQ(catalog::RunImport(catalog_, Plan(music), {}, {}).outcome, catalog::ImportOutcome::kDone);
  ASSERT_TRUE(music.Scan({music_}, {}, error)) << error;
  const catalog::ImportResult again = catalog::RunImport(catalog_, Plan(music), {}, {});
  // The two skipped are the Band songs from the first import, recognised when the whole folder is
  // scanned again. The text file and the broken file are not in this number, or it would be 4.
  EXPECT_EQ(catalog::SummaryText(again.summary), "2 entries added, 2 skipped, 0 changed");
  EXPECT_EQ(ReadEntries(catalog_).size(), 4u);
}

TEST_F(MusicImportTest, ScanCanBeCancelledAndRefusesAMissingFolder) {
  catalog::MusicImport music;
  std::string error;
  // The callback returns false once two files are done, which stops the scan. Scan then returns
  // false with an empty error, and that is how a cancelled scan differs from a failed one such as
  // the missing folder below.
  EXPECT_FALSE(music.Scan({music_}, [](size_t done, size_t) { return done < 2; }, error));
  EXPECT_EQ(error, "");
  EXPECT_FALSE(music.Scan({temp_.File("Nowhere")}, {}, error));
  EXPECT_EQ(error, "\"" + temp_.File("Nowhere") + "\" is not a folder");
}

}  // namespace
}  // namespace catalog_tests
