// Which picture the editor shows for an attached file: the file itself when
// it is a picture, the picture inside a sound file, a cover/folder/front
// picture beside it, or nothing - for files made here. The sound files'
// own pictures are read by a stand-in here; the GStreamer reader has its own
// tests (tests/platform/audio/embedded_cover_test.cpp).
#include "catalog/cover_source.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <map>
#include <string>
#include <vector>

#include "tests/common/engine_fixture.h"

namespace catalog {
namespace {

using Origin = CoverPicture::Origin;

// A 1 x 1 PNG.
const std::string kPng(
    "\x89PNG\r\n\x1A\n\0\0\0\rIHDR\0\0\0\x01\0\0\0\x01\x08\x06\0\0\0\x1F\x15\xC4\x89\0\0\0\nIDAT"
    "x\x9C" "c\0\x01\0\0\x05\0\x01\r\n-\xB4\0\0\0\0IEND\xAE" "B`\x82",
    67);
// The start of a JPEG file (JFIF), which is what tells it.
const std::string kJpeg("\xFF\xD8\xFF\xE0\0\x10JFIF\0\x01\x01\0\0\x01\0\x01\0\0\xFF\xD9", 22);
// A sound file's first bytes: an ID3v2 tag's header.
const std::string kTaggedSound("ID3\x03\0\0\0\0\0\0 and the frames", 25);
// None of the known kinds starts like this, so a picture's file name around it must not be enough.
const std::string kDamaged = "not a picture at all";
// A JPEG too large for a limit of 30 bytes.
const std::string kLargerJpeg = kJpeg + std::string(20, 'x');

// The first fields set up a folder and an attached file; origin, picture_file and bytes are what
// the search should give. The limit comes last, so that cases which do not test it can leave it
// out.
struct CoverCase {
  const char* name;
  std::map<std::string, std::string> files;  // name in the folder -> bytes
  std::string attached;                      // "" for an empty path
  bool sound_has_picture = false;            // what the stand-in reader finds
  std::optional<Origin> origin;              // nothing: no picture
  std::string picture_file;                  // the picture's file name
  std::string bytes;
  size_t max_bytes = 32u << 20;
};

// Find runs the real search over the case's files, with a lambda in place of the reader of sound
// files. The lambda records each path it is given, so a test can tell "the reader found nothing"
// from "the reader was not asked".
class CoverSourceTest : public ::testing::Test {
 protected:
  // Writes the case's files into `folder` and looks for the attached file's
  // picture.
  std::optional<CoverPicture> Find(const CoverCase& c, const testing_support::TempFolder& folder,
                                   const std::atomic<bool>* cancel = nullptr) {
    for (const auto& [name, bytes] : c.files) {
      testing_support::WriteAllBytes(folder.File(name), std::vector<unsigned char>(bytes.begin(), bytes.end()));
    }
    CoverLimits limits;
    limits.max_bytes = c.max_bytes;
    // An empty name must stay an empty path; joined to the folder it would name the folder
    // instead.
    const std::string attached = c.attached.empty() ? "" : folder.File(c.attached);
    return FindCoverPicture(attached, cancel, limits,
                            [&](const std::string& native_path, const std::atomic<bool>*,
                                const platform::audio::EmbeddedCoverLimits& reader_limits) {
                              reader_paths_.push_back(native_path);
                              // The limit set for the search must also reach the reader, or an
                              // oversized picture inside a sound file would slip past it.
                              EXPECT_EQ(reader_limits.max_bytes, c.max_bytes);
                              std::optional<platform::audio::EmbeddedPicture> found;
                              // The reader answers with the PNG, while the cover beside the sound
                              // file is the JPEG, so the bytes show which source won.
                              if (c.sound_has_picture) found = platform::audio::EmbeddedPicture{kPng, "image/png"};
                              return found;
                            });
  }

  testing_support::TempFolder temp_;
  // Grows with each call of Find within a test, so a test that searches twice clears it in
  // between.
  std::vector<std::string> reader_paths_;
};

TEST_F(CoverSourceTest, FindsThePictureThatBelongsToTheFile) {
  // The last case works with a limit of 30 bytes: photo.png has 67 and cover.jpg 22 + 20 = 42, so
  // both are passed over, and front.jpg with 22 is taken. In the case with cover.gif the bytes are
  // a good JPEG, but the name is not one that is looked for.
  const CoverCase cases[] = {
      {"a picture is its own cover", {{"photo.png", kPng}, {"cover.jpg", kJpeg}}, "photo.png", false,
       Origin::kFileItself, "photo.png", kPng},
      {"a picture by its bytes, not its name", {{"scan.dat", kJpeg}}, "scan.dat", false, Origin::kFileItself,
       "scan.dat", kJpeg},
      {"the picture inside a sound file", {{"song.mp3", kTaggedSound}, {"cover.jpg", kJpeg}}, "song.mp3", true,
       Origin::kEmbedded, "song.mp3", kPng},
      {"a sound file without one: the folder's", {{"song.mp3", kTaggedSound}, {"folder.JPG", kJpeg}}, "song.mp3",
       false, Origin::kFolder, "folder.JPG", kJpeg},
      {"any other file: the folder's", {{"book.pdf", "%PDF-1.4"}, {"Cover.Png", kPng}}, "book.pdf", false,
       Origin::kFolder, "Cover.Png", kPng},
      {"cover before folder before front",
       {{"a.txt", "text"}, {"front.jpg", kJpeg}, {"FOLDER.jpeg", kJpeg}, {"cover.png", kPng}}, "a.txt", false,
       Origin::kFolder, "cover.png", kPng},
      {"a damaged folder picture is passed over", {{"a.txt", "text"}, {"cover.jpg", kDamaged}, {"front.png", kPng}},
       "a.txt", false, Origin::kFolder, "front.png", kPng},
      {"other pictures in the folder do not count", {{"a.txt", "text"}, {"back.jpg", kJpeg}, {"cover.gif", kJpeg}},
       "a.txt", false, std::nullopt, "", ""},
      {"a damaged picture alone", {{"photo.jpg", kDamaged}}, "photo.jpg", false, std::nullopt, "", ""},
      {"a file that is neither", {{"notes.txt", "some notes"}}, "notes.txt", false, std::nullopt, "", ""},
      {"an empty file", {{"empty.mp3", ""}}, "empty.mp3", false, std::nullopt, "", ""},
      {"a missing file, even beside a cover", {{"cover.jpg", kJpeg}}, "gone.mp3", false, std::nullopt, "", ""},
      {"no file attached", {{"cover.jpg", kJpeg}}, "", false, std::nullopt, "", ""},
      {"pictures over the limit are passed over", {{"photo.png", kPng}, {"cover.jpg", kLargerJpeg}, {"front.jpg", kJpeg}},
       "photo.png", false, Origin::kFolder, "front.jpg", kJpeg, 30},
  };
  for (const CoverCase& c : cases) {
    // A new folder for each case, so that a cover left by one case cannot serve the next.
    const testing_support::TempFolder folder;
    const std::optional<CoverPicture> picture = Find(c, folder);
    // Stops at the first mismatch, because the lines below read both the picture and the expected
    // origin.
    ASSERT_EQ(picture.has_value(), c.origin.has_value()) << c.name;
    if (!picture) continue;
    EXPECT_EQ(picture->origin, *c.origin) << c.name;
    EXPECT_EQ(picture->path, folder.File(c.picture_file)) << c.name;
    EXPECT_EQ(picture->bytes, c.bytes) << c.name;
  }
}

TEST_F(CoverSourceTest, OnlySoundFilesAreHandedToTheReader) {
  // The letters "fLaC" at the start are enough for the file to be handed to the reader.
  const CoverCase sound = {"", {{"song.flac", "fLaC\0\0\0\x22"}}, "song.flac", true, Origin::kEmbedded, "", ""};
  EXPECT_TRUE(Find(sound, temp_).has_value());
  EXPECT_EQ(reader_paths_, std::vector<std::string>{temp_.File("song.flac")});
  reader_paths_.clear();
  // The reader would return a picture if it were asked, so getting nothing shows that an .mp3 name
  // on plain text does not lead to it.
  const CoverCase text = {"", {{"notes.mp3", "no tag here"}}, "notes.mp3", true, std::nullopt, "", ""};
  EXPECT_FALSE(Find(text, temp_).has_value());
  EXPECT_TRUE(reader_paths_.empty());
}

TEST_F(CoverSourceTest, AFolderOrAPipeInTheFilesPlaceGivesNothing) {
  ASSERT_EQ(mkdir(temp_.File("album").c_str(), 0700), 0);
  // Opening a pipe for reading normally waits until someone writes to it. Nobody does here, so a
  // search that simply opened the file would hang the test.
  ASSERT_EQ(mkfifo(temp_.File("pipe.mp3").c_str(), 0600), 0);
  // A cover lies beside the folder and still does not count: something other than an ordinary file
  // gets no picture from its surroundings.
  const CoverCase folder = {"", {{"cover.jpg", kJpeg}}, "album", false, std::nullopt, "", ""};
  EXPECT_FALSE(Find(folder, temp_).has_value());
  // The cover.jpg written for the case before is still in this folder, so the pipe too has a cover
  // beside it.
  const CoverCase pipe = {"", {}, "pipe.mp3", false, std::nullopt, "", ""};
  EXPECT_FALSE(Find(pipe, temp_).has_value());
}

TEST_F(CoverSourceTest, APipeNamedAsAFolderPictureIsPassedOverWithoutWaiting) {
  // "folder" comes before "front", so the search meets the pipe first and has to get past it
  // without blocking.
  ASSERT_EQ(mkfifo(temp_.File("folder.jpg").c_str(), 0600), 0);
  // The expected fields are left empty because Find does not read them; the test checks the path
  // itself.
  const CoverCase beside_pipe = {"", {{"a.txt", "text"}, {"front.png", kPng}}, "a.txt", false, Origin::kFolder, "", ""};
  const std::optional<CoverPicture> picture = Find(beside_pipe, temp_);
  ASSERT_TRUE(picture.has_value());
  EXPECT_EQ(picture->path, temp_.File("front.png"));
}

TEST_F(CoverSourceTest, ACancelledSearchGivesNothing) {
  // Set before the search starts. Both a picture inside the file and a cover beside it are there
  // to be found, so only the flag can explain an empty result.
  const std::atomic<bool> cancelled{true};
  const CoverCase sound = {"", {{"song.mp3", kTaggedSound}, {"cover.jpg", kJpeg}}, "song.mp3", true,
                           Origin::kEmbedded, "", ""};
  EXPECT_FALSE(Find(sound, temp_, &cancelled).has_value());
}

TEST(PictureKindTest, TellsPicturesByTheirFirstBytes) {
  struct Case {
    std::string head;
    std::optional<PictureKind> kind;
  };
  // Heads with zero bytes inside are given with their length, since a plain literal would end at
  // the first zero. RIFF alone does not decide, as sound files share it: the name at byte 8 does.
  // For a BMP the header size at byte 14 counts as well, so 0x28 (40) passes and 0x29 does not.
  const Case cases[] = {
      {kJpeg, PictureKind::kJpeg},
      {kPng, PictureKind::kPng},
      {std::string("\x89PNG\r\n\x1A\n\0\0\0\rIDAT", 16), std::nullopt},  // no IHDR first
      {std::string("GIF89a\x01\0\x01\0\x80\0\0", 13), PictureKind::kGif},
      {"GIF87a", std::nullopt},  // cut short
      {std::string("RIFF\x24\0\0\0WEBPVP8 ", 16), PictureKind::kWebp},
      {std::string("RIFF\x24\0\0\0WAVEfmt ", 16), std::nullopt},
      {std::string("BM\x3A\0\0\0\0\0\0\0\x36\0\0\0\x28\0\0\0", 18), PictureKind::kBmp},
      {std::string("BM\x3A\0\0\0\0\0\0\0\x36\0\0\0\x29\0\0\0", 18), std::nullopt},  // no known header size
      {"", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(PictureKindOf(c.head), c.kind) << c.head;
}

}  // namespace
}  // namespace catalog
