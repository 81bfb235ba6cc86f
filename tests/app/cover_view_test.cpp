// The cover beside the editor's fields: pictures of every kind Qt reads, the
// picture inside an MP3's ID3v2 tag and a FLAC's PICTURE block, a cover
// picture beside a file, the placeholder for what has no usable picture, a
// slow older choice that never replaces a newer one, and the editor's
// actions that change the file.
#include "app/cover_view.h"

#include <QAction>
#include <QBuffer>
#include <QFile>
#include <QImageWriter>
#include <QTest>
#include <cstdlib>
#include <cstring>

#include "tests/app/catalog_fixture.h"
#include "tests/platform/audio/sample_files.h"

namespace app_testing {
namespace {

using audio_samples::Bytes;

// Each pair differs by at least 140 in some channel, far more than Near() tolerates, so the colour
// alone tells which picture is shown.
const QColor kRed(220, 30, 30);
const QColor kGreen(30, 200, 60);
const QColor kBlue(40, 60, 220);

// Whether two colours are alike within what JPEG and scaling change.
bool Near(const QColor& a, const QColor& b) {
  // All three channels must be within 39. A red decoded as (225, 35, 25) still matches kRed, while
  // kGreen is 190 away in the red channel.
  return std::abs(a.red() - b.red()) < 40 && std::abs(a.green() - b.green()) < 40 &&
         std::abs(a.blue() - b.blue()) < 40;
}

// Gives the bytes of a plain one-colour picture. A failed write is recorded as a test failure, but
// the function still returns what it has, since it must return a value.
QByteArray Encoded(const QColor& colour, const QSize& size, const char* format) {
  QImage image(size, QImage::Format_RGB32);
  image.fill(colour);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, format);
  writer.setQuality(90);
  if (!writer.write(image)) ADD_FAILURE() << "cannot write " << format << ": " << writer.errorString().toStdString();
  return bytes;
}

// A 1 x 1 GIF whose one colour is red (Qt writes no GIFs).
const QByteArray kRedGif = QByteArray::fromHex(
    "474946383961010001008000" "00ff0000ffffff" "2c00000000010001000002024401003b");

// Also takes string literals, which convert to QByteArray without their final zero. Formats that
// need that zero get it from a separate push_back.
void Append(Bytes& out, const QByteArray& bytes) { out.insert(out.end(), bytes.begin(), bytes.end()); }

// An ID3v2.3 tag holding one front cover.
Bytes Id3WithCover(const QByteArray& picture, const char* mime_type) {
  // The frame's content is built first, because both the tag header and the frame header state its
  // length.
  Bytes body;
  body.push_back(0);  // ISO-8859-1 texts
  Append(body, mime_type);
  body.push_back(0);
  body.push_back(3);  // front cover
  body.push_back(0);  // no description
  Append(body, picture);
  Bytes tag;
  Append(tag, "ID3");
  // Major version 3, revision 0 and no flags.
  tag.insert(tag.end(), {3, 0, 0});
  // The tag size counts the ten bytes of the frame header as well: four of name, four of size and
  // two of flags.
  const uint32_t size = static_cast<uint32_t>(body.size() + 10);
  // The tag size is stored in four bytes of seven bits each, so the top bit stays clear. A size of
  // 300 becomes 0, 0, 2, 44, as 2 * 128 + 44 = 300.
  for (int shift = 21; shift >= 0; shift -= 7) tag.push_back(static_cast<unsigned char>(size >> shift & 0x7F));
  Append(tag, "APIC");
  // Unlike the tag size, a frame size in version 2.3 is a plain 32-bit number.
  audio_samples::PutBE32(tag, static_cast<uint32_t>(body.size()));
  audio_samples::PutBE16(tag, 0);
  tag.insert(tag.end(), body.begin(), body.end());
  return tag;
}

// The FLAC file with a PICTURE block put in after its STREAMINFO block.
Bytes FlacWithCover(const Bytes& flac, const QByteArray& picture, const char* mime_type) {
  Bytes block;
  audio_samples::PutBE32(block, 3);  // front cover
  audio_samples::PutBE32(block, static_cast<uint32_t>(std::strlen(mime_type)));
  Append(block, mime_type);
  audio_samples::PutBE32(block, 0);  // description
  // Width, height, colour depth and palette size. They are fixed and need not match the picture,
  // whose real size stands in its own bytes.
  for (const uint32_t value : {8u, 8u, 24u, 0u}) audio_samples::PutBE32(block, value);
  audio_samples::PutBE32(block, static_cast<uint32_t>(picture.size()));
  Append(block, picture);

  // The "fLaC" marker, the block header and the STREAMINFO content, 42 bytes. FLAC requires
  // STREAMINFO to be the first block, so this offset holds for any valid file.
  const size_t streaminfo_end = 4 + 4 + 34;
  // The top bit of a block header marks the last metadata block. If STREAMINFO carries it, the
  // mark has to move to the picture block, or a reader would stop before the picture.
  const bool streaminfo_last = (flac.at(4) & 0x80) != 0;
  Bytes out(flac.begin(), flac.begin() + streaminfo_end);
  out[4] &= 0x7F;
  // Type 6 is PICTURE, so the byte is 0x86 when this block is now the last and 0x06 when others
  // follow.
  out.push_back(static_cast<unsigned char>(6 | (streaminfo_last ? 0x80 : 0)));
  // The block length has 24 bits, high byte first: 700 is written as 00 02 BC. The block must
  // therefore stay below 16 MiB.
  for (int shift = 16; shift >= 0; shift -= 8) out.push_back(static_cast<unsigned char>(block.size() >> shift & 0xFF));
  out.insert(out.end(), block.begin(), block.end());
  out.insert(out.end(), flac.begin() + streaminfo_end, flac.end());
  return out;
}

// Adds a stand-alone cover view for each test and two sound files shared by the whole suite. Tests
// of the editor use the view inside the main form instead.
class CoverViewTest : public CatalogTest {
 protected:
  static void SetUpTestSuite() {
    encoded_ = new testing_support::TempFolder();
    // The sounds are encoded once, as the tests only read them. EncodeTone reports success with an
    // empty string, so a failure prints its message here.
    ASSERT_EQ(audio_samples::EncodeTone("lamemp3enc", 0.3, encoded_->File("plain.mp3")), "");
    ASSERT_EQ(audio_samples::EncodeTone("flacenc", 0.3, encoded_->File("plain.flac")), "");
  }
  static void TearDownTestSuite() {
    delete encoded_;
    encoded_ = nullptr;
  }
  void SetUp() override {
    // The base is set up first and torn down last, so the view lives entirely within the fixture's
    // lifetime.
    CatalogTest::SetUp();
    view_ = std::make_unique<app::CoverView>();
    // A fixed size gives the tests of scaling a known area.
    view_->resize(200, 200);
    view_->show();
  }
  void TearDown() override {
    view_.reset();
    CatalogTest::TearDown();
  }

  static Bytes Sound(const std::string& name) { return testing_support::ReadAllBytes(encoded_->File(name)); }

  // Both overloads write into the test's own folder and return the path in the form that
  // PicturePath() is compared with.
  QString Write(const std::string& name, const QByteArray& bytes) {
    const std::string path = temp_.File(name);
    testing_support::WriteAllBytes(path, Bytes(bytes.begin(), bytes.end()));
    return QString::fromStdString(path);
  }
  QString Write(const std::string& name, const Bytes& bytes) {
    testing_support::WriteAllBytes(temp_.File(name), bytes);
    return QString::fromStdString(temp_.File(name));
  }

  // Shows the cover of `path` and waits until it is settled.
  void Choose(const QString& path) {
    view_->ShowCoverOf(path);
    Settle(*view_);
  }
  static void Settle(app::CoverView& view) {
    // Runs the event loop while waiting, so that a finished load can be delivered. A failed ASSERT
    // leaves only this helper, so the callers check State() themselves.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view.Loading(); }, 20000));
  }
  // The colour at the middle of the view as it draws itself.
  static QColor Middle(QWidget& view) {
    // Grabbing the widget checks what is painted, not just what was loaded. The middle lies on the
    // picture whatever its aspect, while the edges may be background.
    const QImage shown = view.grab().toImage();
    return shown.pixelColor(shown.width() / 2, shown.height() / 2);
  }

  static testing_support::TempFolder* encoded_;
  std::unique_ptr<app::CoverView> view_;
};

testing_support::TempFolder* CoverViewTest::encoded_ = nullptr;

TEST_F(CoverViewTest, ShowsAPictureFileOfEveryKindQtReads) {
  struct Case {
    std::string name;
    QByteArray bytes;
    QColor colour;
  };
  const std::vector<Case> cases = {
      {"photo.jpg", Encoded(kRed, {64, 48}, "jpeg"), kRed},
      {"scan.png", Encoded(kGreen, {48, 64}, "png"), kGreen},
      {"old.bmp", Encoded(kBlue, {32, 32}, "bmp"), kBlue},
      {"web.webp", Encoded(kGreen, {40, 40}, "webp"), kGreen},
      {"tiny.gif", kRedGif, QColor(255, 0, 0)},
      // The first bytes tell the kind, not the extension.
      {"misnamed.txt", Encoded(kBlue, {20, 20}, "png"), kBlue},
  };
  for (const Case& c : cases) {
    const QString path = Write(c.name, c.bytes);
    Choose(path);
    ASSERT_EQ(view_->State(), app::CoverView::Showing::kPicture) << c.name;
    EXPECT_EQ(view_->PicturePath(), path) << c.name;
    EXPECT_TRUE(Near(Middle(*view_), c.colour)) << c.name << ": " << Middle(*view_).name().toStdString();
  }
}

TEST_F(CoverViewTest, AHugePictureIsDecodedForTheAreaKeepingItsAspect) {
  // Twice as wide as high, so in the square view of 200 by 200 the width sets the scale and the
  // result is 200 by 100.
  const QString path = Write("poster.jpg", Encoded(kRed, {3000, 1500}, "jpeg"));
  Choose(path);
  ASSERT_EQ(view_->State(), app::CoverView::Showing::kPicture);
  const QImage picture = view_->Picture();
  // The area in device pixels, so the expectation also holds on a scaled display.
  const QSize area = view_->contentsRect().size() * view_->devicePixelRatioF();
  EXPECT_EQ(picture.width(), area.width());
  // One pixel of leeway for rounding the halved height.
  EXPECT_NEAR(picture.height(), area.width() / 2, 1);
  // The view grown: the kept bytes are decoded again for the larger area.
  view_->resize(400, 400);
  // Expecting the full 400 relies on a device pixel ratio of 1 and on no frame around the
  // contents.
  ASSERT_TRUE(QTest::qWaitFor([&] { return view_->Picture().width() == 400; }, 5000));
  EXPECT_TRUE(Near(Middle(*view_), kRed));
}

TEST_F(CoverViewTest, ShowsTheCoverInsideAnMp3AndAFlac) {
  Bytes mp3 = Id3WithCover(Encoded(kGreen, {30, 30}, "png"), "image/png");
  const Bytes frames = Sound("plain.mp3");
  // The tag goes in front of the sound frames, where an ID3v2 reader looks for it.
  mp3.insert(mp3.end(), frames.begin(), frames.end());
  const QString mp3_path = Write("song.mp3", mp3);
  Choose(mp3_path);
  ASSERT_EQ(view_->State(), app::CoverView::Showing::kPicture);
  EXPECT_EQ(view_->PicturePath(), mp3_path);
  EXPECT_TRUE(Near(Middle(*view_), kGreen)) << Middle(*view_).name().toStdString();

  // Another colour and another format than the MP3's cover, so a picture left over from the step
  // before would be noticed.
  const QString flac_path = Write("song.flac", FlacWithCover(Sound("plain.flac"), Encoded(kBlue, {30, 30}, "jpeg"), "image/jpeg"));
  Choose(flac_path);
  ASSERT_EQ(view_->State(), app::CoverView::Showing::kPicture);
  EXPECT_EQ(view_->PicturePath(), flac_path);
  EXPECT_TRUE(Near(Middle(*view_), kBlue)) << Middle(*view_).name().toStdString();
}

TEST_F(CoverViewTest, ShowsTheCoverPictureBesideAFileWithoutOne) {
  // Two candidates stand in the folder. The blue one must lose to cover.png, and the colours show
  // which was taken.
  Write("Folder.JPG", Encoded(kBlue, {30, 30}, "jpeg"));
  const QString cover = Write("cover.png", Encoded(kGreen, {30, 30}, "png"));
  const QString notes = Write("notes.txt", QByteArray("read me"));
  const QString song = Write("plain.mp3", Sound("plain.mp3"));
  for (const QString& path : {notes, song}) {
    Choose(path);
    ASSERT_EQ(view_->State(), app::CoverView::Showing::kPicture) << path.toStdString();
    // The path reported is that of the picture found, not of the file that was chosen.
    EXPECT_EQ(view_->PicturePath(), cover);
    EXPECT_TRUE(Near(Middle(*view_), kGreen));
  }
}

TEST_F(CoverViewTest, ShowsThePlaceholderWhenThereIsNoUsablePicture) {
  QByteArray damaged = Encoded(kRed, {64, 64}, "jpeg");
  // The first 20 bytes survive, so the file still starts like a JPEG and fails only when it is
  // decoded.
  damaged.replace(20, damaged.size() - 20, QByteArray(damaged.size() - 20, 'x'));
  // A PNG's signature and header chunk take 33 bytes, so the size can still be read but the
  // picture data is missing.
  QByteArray cut = Encoded(kRed, {64, 64}, "png").left(40);
  const QString folder = QString::fromStdString(temp_.Path());
  // None of these files, nor good.png below, has a name that counts as a cover. Otherwise the
  // picture beside the file would be shown instead of the placeholder.
  const std::vector<QString> paths = {
      Write("damaged.jpg", damaged),
      Write("cut.png", cut),
      Write("empty.png", QByteArray()),
      folder + "/missing.jpg",
      folder,  // a folder, not a file
  };
  const QString good = Write("good.png", Encoded(kRed, {30, 30}, "png"));
  for (const QString& path : paths) {
    // A real picture goes first, so the placeholder has to replace something; the view's starting
    // state would not prove that.
    Choose(good);
    ASSERT_EQ(view_->State(), app::CoverView::Showing::kPicture);
    Choose(path);
    EXPECT_EQ(view_->State(), app::CoverView::Showing::kPlaceholder) << path.toStdString();
    EXPECT_TRUE(view_->Picture().isNull()) << path.toStdString();
    EXPECT_FALSE(Near(Middle(*view_), kRed)) << path.toStdString();
  }
  Choose(good);
  view_->ShowCoverOf(QString());
  // An empty path is settled at once, so there is no waiting here.
  EXPECT_FALSE(view_->Loading());
  EXPECT_EQ(view_->State(), app::CoverView::Showing::kPlaceholder);
  // A file without a usable picture is no error to the user, so no message appears.
  EXPECT_TRUE(ui_.boxes.empty());
}

TEST_F(CoverViewTest, ANewerChoiceIsNeverReplacedByAnOlderOneStillLoading) {
  // Sixteen million pixels against a hundred, so the older request is expected to finish after the
  // newer one.
  const QString slow = Write("slow.png", Encoded(kRed, {4000, 4000}, "png"));
  const QString fast = Write("fast.png", Encoded(kGreen, {10, 10}, "png"));
  // The outcome depends on timing, so the race is run several times.
  for (int round = 0; round < 5; ++round) {
    view_->ShowCoverOf(slow);
    // Follows at once, without the event loop running in between, so the first result cannot have
    // been delivered yet.
    view_->ShowCoverOf(fast);
    Settle(*view_);
    // Long enough for the slow picture to have finished decoding.
    QTest::qWait(400);
    ASSERT_EQ(view_->State(), app::CoverView::Showing::kPicture);
    EXPECT_EQ(view_->PicturePath(), fast) << "round " << round;
    EXPECT_TRUE(Near(Middle(*view_), kGreen)) << "round " << round;
  }
  // Ending on the placeholder: the slow picture does not come back.
  view_->ShowCoverOf(slow);
  view_->ShowPlaceholder();
  // A fixed wait, because a late result would arrive after the view had already stopped reporting
  // that it is loading.
  QTest::qWait(600);
  EXPECT_EQ(view_->State(), app::CoverView::Showing::kPlaceholder);
}

TEST_F(CoverViewTest, TheViewCanGoWhileAPictureIsStillLoading) {
  const QString slow = Write("slow.png", Encoded(kRed, {3000, 3000}, "png"));
  view_->ShowCoverOf(slow);
  // Destroys the view with its load outstanding. The wait that follows lets a late result arrive,
  // and the test passes if nothing touches the view that is gone.
  view_.reset();
  QTest::qWait(50);
}

TEST_F(CoverViewTest, TheEditorShowsTheCoverOfTheEntryInItsFields) {
  const QString red = Write("red.png", Encoded(kRed, {30, 30}, "png"));
  const QString green = Write("green.png", Encoded(kGreen, {30, 30}, "png"));
  CreateCatalog("Covers");
  Add({"With picture", "", "", "", "", "", red});
  Add({"Without file", "", "", "", "", "", ""});
  auto& cover = Child<app::CoverView>(Form(), "imgcover");

  SelectLine(0);
  Settle(cover);
  EXPECT_EQ(cover.PicturePath(), red);
  SelectLine(1);
  Settle(cover);
  EXPECT_EQ(cover.State(), app::CoverView::Showing::kPlaceholder);

  // Browsing for a file shows its picture; removing the file takes it away.
  modals_.files.push_back(green);
  Click(Form(), "btnbrowse");
  Settle(cover);
  EXPECT_EQ(cover.PicturePath(), green);
  Click(Form(), "btnclear");
  // Checked without settling: taking the file away must show the placeholder immediately.
  EXPECT_EQ(cover.State(), app::CoverView::Showing::kPlaceholder);

  SelectLine(0);
  Settle(cover);
  ASSERT_EQ(cover.State(), app::CoverView::Showing::kPicture);
  Click(Form(), "btnclearfields");
  EXPECT_EQ(cover.State(), app::CoverView::Showing::kPlaceholder);

  SelectLine(0);
  Settle(cover);
  ASSERT_EQ(cover.State(), app::CoverView::Showing::kPicture);
  Child<QAction>(Form(), "mnuclose").trigger();
  EXPECT_EQ(cover.State(), app::CoverView::Showing::kPlaceholder);
}

}  // namespace
}  // namespace app_testing
