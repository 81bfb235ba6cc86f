/*
 * Checks the tag reader against real encoded files and against input it has to refuse. The
 * parameterized tests encode a short tone in each format, with and without tags, and compare what
 * comes back. The others write raw bytes and look at the result code and the problem text, which
 * tell apart files that are not audio, files that cannot be read and reads that take too long.
 */
#include "platform/audio/tag_reader.h"

#include <gtest/gtest.h>

#include "tests/common/engine_fixture.h"
#include "tests/platform/audio/tagged_files.h"

namespace platform::audio {
namespace {

using audio_samples::TaggedFormat;

class TagReaderFormatTest : public ::testing::TestWithParam<TaggedFormat> {
 protected:
  testing_support::TempFolder temp_;
};

TEST_P(TagReaderFormatTest, ReadsTheTagsOfEachFormat) {
  const TaggedFormat& format = GetParam();
  const std::string path = temp_.File(std::string("song.") + format.extension);
  // The title has two-byte UTF-8 characters, so a format that stores or returns it in another
  // encoding fails the comparison below.
  ASSERT_EQ(audio_samples::EncodeTagged(
                format, audio_samples::TagList("Song \xC3\x89t\xC3\xA9", "The Band", "First Album", "Rock", 1999), path),
            "");
  TagReader reader;
  AudioTags tags;
  std::string problem;
  ASSERT_EQ(reader.Read(path, tags, &problem), TagReadResult::kRead) << problem;
  EXPECT_EQ(tags.title, "Song \xC3\x89t\xC3\xA9");
  EXPECT_EQ(tags.artist, "The Band");
  EXPECT_EQ(tags.album, "First Album");
  EXPECT_EQ(tags.genre, "Rock");
  EXPECT_EQ(tags.year, 1999);
}

TEST_P(TagReaderFormatTest, AFileWithoutTagsIsReadWithEmptyTags) {
  const TaggedFormat& format = GetParam();
  const std::string path = temp_.File(std::string("plain.") + format.extension);
  // An empty tag list leaves the taginject element out of the pipeline altogether.
  ASSERT_EQ(audio_samples::EncodeTagged(format, "", path), "");
  TagReader reader;
  AudioTags tags;
  ASSERT_EQ(reader.Read(path, tags), TagReadResult::kRead);
  EXPECT_EQ(tags.title, "");
  EXPECT_EQ(tags.artist, "");
  EXPECT_EQ(tags.year, 0);
}

// The names become part of the test names, where GoogleTest accepts only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Formats, TagReaderFormatTest, ::testing::ValuesIn(audio_samples::kTaggedFormats),
                         [](const auto& info) { return std::string(info.param.name); });

class TagReaderTest : public ::testing::Test {
 protected:
  // Drops the tags and keeps the problem text in `problem_`, which the next call may change, so
  // check it right after the read.
  TagReadResult Read(const std::string& name, const std::string& bytes) {
    const std::string path = temp_.File(name);
    testing_support::WriteAllBytes(path, {bytes.begin(), bytes.end()});
    AudioTags tags;
    return reader_.Read(path, tags, &problem_);
  }

  testing_support::TempFolder temp_;
  TagReader reader_;
  std::string problem_;
};

TEST_F(TagReaderTest, TextAndMissingFilesAreNotAudio) {
  EXPECT_EQ(Read("notes.txt", "Track list\nOne\nTwo\n"), TagReadResult::kNotAudio);
  AudioTags tags;
  EXPECT_EQ(reader_.Read(temp_.File("missing.ogg"), tags, &problem_), TagReadResult::kUnreadable);
  EXPECT_FALSE(problem_.empty());
}

TEST_F(TagReaderTest, DamagedFilesCannotBeRead) {
  // A FLAC signature and then noise: a known type that will not decode.
  EXPECT_EQ(Read("damaged.flac", "fLaC" + std::string(60, '\x01')), TagReadResult::kUnreadable) << problem_;
  EXPECT_FALSE(problem_.empty());
}

TEST_F(TagReaderTest, AFileThatNeverGetsReadyTimesOut) {
  const std::string good = temp_.File("good.ogg");
  ASSERT_EQ(audio_samples::EncodeTagged(audio_samples::kTaggedFormats[0], "", good), "");
  const std::vector<unsigned char> bytes = testing_support::ReadAllBytes(good);
  // The first page's header and then noise: the demuxer keeps looking for
  // the next page and the reader gives up after its timeout.
  std::string damaged(bytes.begin(), bytes.begin() + 40);
  // The noise is the same on each run. Neighbouring bytes differ by 239 modulo 256, so the two
  // equal letters in the page marker "OggS" cannot occur and no later page is found.
  for (int i = 0; i < 4000; ++i) damaged.push_back(static_cast<char>((i * 7919) & 0xFF));
  // A short timeout keeps the test quick; the reader waits it out in full.
  TagReader quick(std::chrono::seconds(1));
  const std::string path = temp_.File("damaged.ogg");
  testing_support::WriteAllBytes(path, {damaged.begin(), damaged.end()});
  AudioTags tags;
  EXPECT_EQ(quick.Read(path, tags, &problem_), TagReadResult::kUnreadable);
  EXPECT_EQ(problem_, "reading it took too long");
}

}  // namespace
}  // namespace platform::audio
