// The picture inside a sound file, read through GStreamer: MP3 files with
// ID3v2.3 and ID3v2.4 APIC frames and FLAC files with a PICTURE block or a
// picture in their Vorbis comment, made here from encoded test tones and tag
// bytes written by hand; and the files that have none.
#include "platform/audio/embedded_cover.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/common/engine_fixture.h"
#include "tests/platform/audio/sample_files.h"

namespace platform::audio {
namespace {

using audio_samples::Bytes;

// A 1 x 1 PNG and the start of a JPEG: the reader hands over bytes and does
// not decode them.
const std::string kPng(
    "\x89PNG\r\n\x1A\n\0\0\0\rIHDR\0\0\0\x01\0\0\0\x01\x08\x06\0\0\0\x1F\x15\xC4\x89\0\0\0\nIDAT"
    "x\x9C" "c\0\x01\0\0\x05\0\x01\r\n-\xB4\0\0\0\0IEND\xAE" "B`\x82",
    67);
// The length is given because the bytes contain zeros. Built from the literal alone, the string
// would stop at the first zero, after four bytes.
const std::string kJpeg("\xFF\xD8\xFF\xE0\0\x10JFIF\0\x01\x01\0\0\x01\0\x01\0\0\xFF\xD9", 22);

// ID3v2 picture types.
constexpr int kOtherPicture = 0;
constexpr int kFrontCover = 3;
constexpr int kBackCover = 4;

// Input for both tag builders. `mime_type` and `bytes` are written as they stand, so a test can
// also pass the "-->" type, with a URL in place of image data.
struct Picture {
  std::string mime_type;
  int type;
  std::string bytes;
};

void Append(Bytes& out, const std::string& text) { out.insert(out.end(), text.begin(), text.end()); }

// Four bytes, high part first, with seven bits in each, so that no byte has its top bit set. 300
// becomes 00 00 02 2C, as 2 * 128 + 44. Only 28 bits fit; higher ones are dropped.
void PutSyncsafe(Bytes& out, uint32_t value) {
  for (int shift = 21; shift >= 0; shift -= 7) out.push_back(static_cast<unsigned char>((value >> shift) & 0x7F));
}

// An ID3v2 tag of the given version (3 or 4) with one APIC frame per
// picture.
Bytes Id3Tag(int version, const std::vector<Picture>& pictures) {
  Bytes frames;
  for (const Picture& picture : pictures) {
    Bytes body;
    body.push_back(0);  // ISO-8859-1 texts
    Append(body, picture.mime_type);
    body.push_back(0);
    body.push_back(static_cast<unsigned char>(picture.type));
    body.push_back(0);  // empty description
    Append(body, picture.bytes);
    Append(frames, "APIC");
    // Version 4 stores frame sizes syncsafe, version 3 as plain big-endian numbers. The two forms
    // agree below 128, such as the 80 bytes of a body with `kPng`, and differ from there on: 136
    // is 00 00 01 08 in version 4 and 00 00 00 88 in version 3.
    if (version == 4) {
      PutSyncsafe(frames, static_cast<uint32_t>(body.size()));
    } else {
      audio_samples::PutBE32(frames, static_cast<uint32_t>(body.size()));
    }
    audio_samples::PutBE16(frames, 0);  // frame flags
    frames.insert(frames.end(), body.begin(), body.end());
  }
  Bytes tag;
  Append(tag, "ID3");
  tag.push_back(static_cast<unsigned char>(version));
  tag.push_back(0);
  tag.push_back(0);  // no flags
  // The tag size is syncsafe in both versions and leaves out the ten header bytes. With no
  // pictures it is 0 and the tag is just the header.
  PutSyncsafe(tag, static_cast<uint32_t>(frames.size()));
  tag.insert(tag.end(), frames.begin(), frames.end());
  return tag;
}

// The body of a FLAC PICTURE block (also what METADATA_BLOCK_PICTURE holds).
Bytes FlacPictureBody(const Picture& picture) {
  Bytes body;
  audio_samples::PutBE32(body, static_cast<uint32_t>(picture.type));
  audio_samples::PutBE32(body, static_cast<uint32_t>(picture.mime_type.size()));
  Append(body, picture.mime_type);
  audio_samples::PutBE32(body, 0);  // description
  // The four numbers are width, height, colour depth and the palette size, which is 0 for a
  // picture without a palette.
  for (int i = 0; i < 4; ++i) audio_samples::PutBE32(body, i < 2 ? 1 : (i == 2 ? 24 : 0));  // 1 x 1, 24 bits
  audio_samples::PutBE32(body, static_cast<uint32_t>(picture.bytes.size()));
  Append(body, picture.bytes);
  return body;
}

// Each three bytes form a 24-bit group that is written as four digits of six bits. Bytes missing
// from the last group count as zero, and their digits become "=": the single byte 0x4D gives
// "TQ==". Empty input gives an empty text.
std::string Base64(const Bytes& bytes) {
  static const char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string text;
  for (size_t i = 0; i < bytes.size(); i += 3) {
    const uint32_t group = bytes[i] << 16 | (i + 1 < bytes.size() ? bytes[i + 1] << 8 : 0) |
                           (i + 2 < bytes.size() ? bytes[i + 2] : 0);
    text += kDigits[group >> 18 & 63];
    text += kDigits[group >> 12 & 63];
    text += i + 1 < bytes.size() ? kDigits[group >> 6 & 63] : '=';
    text += i + 2 < bytes.size() ? kDigits[group & 63] : '=';
  }
  return text;
}

// A Vorbis comment block body holding one picture.
Bytes VorbisCommentWithPicture(const Picture& picture) {
  const std::string comment = "METADATA_BLOCK_PICTURE=" + Base64(FlacPictureBody(picture));
  Bytes body;
  const std::string vendor = "tomekeep test";
  // Vorbis comment lengths are little-endian, even inside a FLAC file, while the picture body
  // within the comment and the FLAC block headers are big-endian. Mixing them up makes the lengths
  // unreadable.
  audio_samples::PutLE32(body, static_cast<uint32_t>(vendor.size()));
  Append(body, vendor);
  audio_samples::PutLE32(body, 1);
  audio_samples::PutLE32(body, static_cast<uint32_t>(comment.size()));
  Append(body, comment);
  return body;
}

// A FLAC file's metadata blocks rewritten: the encoder's STREAMINFO kept,
// its other blocks (the Vorbis comment, padding) replaced by `blocks`
// (type, body).
Bytes WithFlacBlocks(const Bytes& flac, const std::vector<std::pair<int, Bytes>>& blocks) {
  // Skips the "fLaC" marker, so that `at` stands on the first block header.
  size_t at = 4;
  Bytes streaminfo;
  bool last = false;
  // Walks the blocks until the header whose top bit marks the last one. Each header is a type byte
  // and a 24-bit big-endian body length, so the next one is 4 + length further on. After the loop
  // `at` is the first byte of the audio frames.
  while (!last) {
    last = (flac.at(at) & 0x80) != 0;
    const size_t length = static_cast<size_t>(flac[at + 1]) << 16 | flac[at + 2] << 8 | flac[at + 3];
    if ((flac[at] & 0x7F) == 0) streaminfo.assign(flac.begin() + at + 4, flac.begin() + at + 4 + length);
    at += 4 + length;
  }
  // STREAMINFO has type 0 and must come first in a FLAC file, so the given blocks go after it.
  std::vector<std::pair<int, Bytes>> all = {{0, streaminfo}};
  all.insert(all.end(), blocks.begin(), blocks.end());
  Bytes out;
  Append(out, "fLaC");
  for (size_t i = 0; i < all.size(); ++i) {
    // Only the final block carries the last-block bit; a picture block (type 6) there starts with
    // 0x86. With no extra blocks, STREAMINFO itself gets the bit.
    out.push_back(static_cast<unsigned char>(all[i].first | (i + 1 == all.size() ? 0x80 : 0)));
    const size_t length = all[i].second.size();
    out.push_back(static_cast<unsigned char>(length >> 16));
    out.push_back(static_cast<unsigned char>(length >> 8));
    out.push_back(static_cast<unsigned char>(length));
    out.insert(out.end(), all[i].second.begin(), all[i].second.end());
  }
  // The audio frames follow unchanged. They hold no offsets into the metadata, so blocks of
  // another size do not disturb them.
  out.insert(out.end(), flac.begin() + static_cast<std::ptrdiff_t>(at), flac.end());
  return out;
}

// The tone is encoded once for the whole suite and the tests build their tagged variants from
// those bytes. `encoded_` is shared and must stay unmodified, while `temp_` is new for each test.
class EmbeddedCoverTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Created before the encoding asserts, as a failed one returns from here at once and both the
    // tests and the teardown use the pointer.
    encoded_ = new testing_support::TempFolder();
    ASSERT_EQ(audio_samples::EncodeTone("lamemp3enc", 0.5, encoded_->File("plain.mp3")), "");
    ASSERT_EQ(audio_samples::EncodeTone("flacenc", 0.5, encoded_->File("plain.flac")), "");
  }
  static void TearDownTestSuite() {
    delete encoded_;
    encoded_ = nullptr;
  }

  static Bytes Encoded(const std::string& name) { return testing_support::ReadAllBytes(encoded_->File(name)); }

  std::string Write(const std::string& name, const Bytes& bytes) {
    const std::string path = temp_.File(name);
    testing_support::WriteAllBytes(path, bytes);
    return path;
  }

  // Puts the tag in front of the plain MP3's frames. The file name is the same for each call, so a
  // test has to read one result before it makes the next.
  std::string Mp3With(int version, const std::vector<Picture>& pictures) {
    Bytes bytes = Id3Tag(version, pictures);
    const Bytes frames = Encoded("plain.mp3");
    bytes.insert(bytes.end(), frames.begin(), frames.end());
    return Write("tagged.mp3", bytes);
  }

  static testing_support::TempFolder* encoded_;
  testing_support::TempFolder temp_;
};

testing_support::TempFolder* EmbeddedCoverTest::encoded_ = nullptr;

TEST_F(EmbeddedCoverTest, ReadsTheFrontCoverOfAnMp3sId3Tag) {
  for (const int version : {3, 4}) {
    // The front cover wins over a picture that comes first.
    const std::string path = Mp3With(version, {{"image/jpeg", kBackCover, kJpeg}, {"image/png", kFrontCover, kPng}});
    const std::optional<EmbeddedPicture> picture = ReadEmbeddedCover(path);
    ASSERT_TRUE(picture.has_value()) << "ID3v2." << version;
    EXPECT_EQ(picture->bytes, kPng) << "ID3v2." << version;
    EXPECT_EQ(picture->mime_type, "image/png") << "ID3v2." << version;
  }
  // Without a front cover, the first picture.
  const std::string path = Mp3With(3, {{"image/jpeg", kOtherPicture, kJpeg}, {"image/png", kBackCover, kPng}});
  const std::optional<EmbeddedPicture> picture = ReadEmbeddedCover(path);
  ASSERT_TRUE(picture.has_value());
  // The back cover gets no preference over the type 0 picture; only the order in the tag counts
  // here.
  EXPECT_EQ(picture->bytes, kJpeg);
}

TEST_F(EmbeddedCoverTest, ReadsAFlacPictureBlockAndAPictureInItsVorbisComment) {
  const Picture cover{"image/jpeg", kFrontCover, kJpeg};
  // Block type 6 holds the picture body as binary. The second half of the test puts the same body,
  // as Base64 text, into a type 4 block, so both ways must lead to the same bytes.
  const std::string block = Write("block.flac", WithFlacBlocks(Encoded("plain.flac"), {{6, FlacPictureBody(cover)}}));
  std::optional<EmbeddedPicture> picture = ReadEmbeddedCover(block);
  ASSERT_TRUE(picture.has_value());
  EXPECT_EQ(picture->bytes, kJpeg);
  EXPECT_EQ(picture->mime_type, "image/jpeg");

  const std::string comment =
      Write("comment.flac", WithFlacBlocks(Encoded("plain.flac"), {{4, VorbisCommentWithPicture(cover)}}));
  picture = ReadEmbeddedCover(comment);
  ASSERT_TRUE(picture.has_value());
  EXPECT_EQ(picture->bytes, kJpeg);
}

// None of these inputs is an error for the caller: damaged, foreign and missing files give the
// same empty result as a sound file without a picture.
TEST_F(EmbeddedCoverTest, FilesWithoutAPictureGiveNothing) {
  struct Case {
    const char* name;
    std::string path;
  };
  const Case cases[] = {
      {"an MP3 without a tag", encoded_->File("plain.mp3")},
      {"an MP3 whose tag has no picture", Mp3With(4, {})},
      {"a FLAC file without a picture", encoded_->File("plain.flac")},
      {"a text file", Write("notes.txt", Bytes(200, 'x'))},
      {"an MP3 tag cut short in its picture", Write("cut.mp3", [] {
         Bytes bytes = Id3Tag(3, {{"image/png", kFrontCover, kPng}});
         // Takes 30 of the PNG's 67 bytes away while the tag and frame sizes still promise the
         // full picture. No audio follows, so the missing bytes cannot be made up from later data.
         // A partial picture must not be returned.
         bytes.resize(bytes.size() - 30);
         return bytes;
       }())},
      {"a missing file", temp_.File("missing.mp3")},
      {"a folder", temp_.Path()},
      {"no path", ""},
  };
  for (const Case& c : cases) EXPECT_FALSE(ReadEmbeddedCover(c.path).has_value()) << c.name;
}

// The first two pictures are ruled out for different reasons. The MIME type "-->" says that the
// data is a URL and not an image, so the link loses in spite of being the front cover. The JPEG
// has 22 + 100 = 122 bytes, over the limit of 100. The PNG with its 67 bytes is what remains.
TEST_F(EmbeddedCoverTest, PicturesOverTheLimitAndLinksArePassedOver) {
  const std::string path = Mp3With(3, {{"-->", kFrontCover, "http://example.org/cover.jpg"},
                                       {"image/jpeg", kBackCover, kJpeg + std::string(100, 'x')},
                                       {"image/png", kOtherPicture, kPng}});
  EmbeddedCoverLimits limits;
  limits.max_bytes = 100;
  const std::optional<EmbeddedPicture> picture = ReadEmbeddedCover(path, nullptr, limits);
  ASSERT_TRUE(picture.has_value());
  EXPECT_EQ(picture->bytes, kPng);
  // Now the PNG is too large as well, and the result is empty rather than the smallest picture.
  limits.max_bytes = 10;
  EXPECT_FALSE(ReadEmbeddedCover(path, nullptr, limits).has_value());
}

TEST_F(EmbeddedCoverTest, ACancelledReadGivesNothing) {
  const std::string path = Mp3With(3, {{"image/png", kFrontCover, kPng}});
  // Set before the call, so the outcome does not depend on timing. The file has a valid front
  // cover, which leaves the flag as the reason for the empty result.
  const std::atomic<bool> cancelled{true};
  EXPECT_FALSE(ReadEmbeddedCover(path, &cancelled).has_value());
}

}  // namespace
}  // namespace platform::audio
