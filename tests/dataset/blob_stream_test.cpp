// Memo fields of the table component read and written through its blob
// stream: in every memo style, from the browse and the edit state, emptied by
// a stream that writes nothing, translated for OEM tables, refused on a
// read-only dataset.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "dataset/blob_stream.h"
#include "engine/create.h"
#include "support/errors.h"
#include "support/settings.h"
#include "tests/dataset/indexed_fixture.h"

namespace {

using testing_dataset::MessageOf;
using testing_support::DbfBuilder;
using testing_support::ReadAllBytes;
using Bytes = std::vector<unsigned char>;

struct MemoStyle {
  const char* name;
  uint8_t version;
  const char* extension;
  uint16_t block_size;
};

const MemoStyle kStyles[] = {{"dBASE IV", 0x8B, "DBT", 512}, {"FoxPro", 0xF5, "FPT", 64}, {"dBASE III", 0x83, "DBT", 512}};

class BlobStreamTest : public testing_dataset::IndexedDatasetTest {
 protected:
  // NOTES.DBF: NAME C(10), NOTES M(10), two records with empty memos, and
  // its empty memo file.
  void WriteNotes(const MemoStyle& style) {
    std::vector<engine::FieldEntry> fields = {{"NAME", 'C', 10, 0, 0}, {"NOTES", 'M', 10, 0, 0}};
    engine::CreateDbfWithMemoStyle(PathOf("NOTES.DBF"), fields, style.version, style.block_size);
    ASSERT_EQ(support::ErrorCode(), 0);
    memo_path_ = PathOf(std::string("NOTES.") + style.extension);
    // The same table with two records whose memos are empty.
    DbfBuilder table(style.version);
    table.Field("NAME", 'C', 10).Field("NOTES", 'M', 10);
    table.Record("first").Record("second");
    table.WriteTo(PathOf("NOTES.DBF"));
  }

  std::unique_ptr<dataset::TVxDbf> OpenNotes(dataset::TVxTableLanguage language = dataset::tlAnsi) {
    auto dbf = std::make_unique<dataset::TVxDbf>();
    dbf->SetName("dbf");
    dbf->SetTableLanguage(language);
    dbf->SetDbfFileName(PathOf("NOTES.DBF"));
    dbf->Open();
    return dbf;
  }

  // The memo field's 10 bytes of record `n` in the table file.
  std::string StoredMemoField(int n) {
    const Bytes bytes = ReadAllBytes(PathOf("NOTES.DBF"));
    const size_t header = bytes[8] | bytes[9] << 8;
    const size_t at = header + static_cast<size_t>(n - 1) * 21 + 11;
    return std::string(bytes.begin() + static_cast<long>(at), bytes.begin() + static_cast<long>(at + 10));
  }

  std::string memo_path_;
};

TEST_F(BlobStreamTest, AMemoWrittenThroughTheStreamIsPostedAndReadBackInEveryStyle) {
  for (const MemoStyle& style : kStyles) {
    SCOPED_TRACE(style.name);
    WriteNotes(style);
    {
      auto dbf = OpenNotes();
      dbf->Next();
      dbf->Edit();
      dbf->FieldByName("NOTES").SetAsString("second's notes");
      EXPECT_TRUE(dbf->Modified());
      dbf->Post();
    }
    auto dbf = OpenNotes();
    EXPECT_EQ(dbf->FieldByName("NOTES").AsString(), "");
    dbf->Next();
    EXPECT_EQ(dbf->FieldByName("NOTES").AsString(), "second's notes");
    dbf->Close();
    EXPECT_EQ(StoredMemoField(1), "          ");
    // The first block after the memo file's header.
    if (style.version != 0x83) {
      EXPECT_EQ(StoredMemoField(2), style.version == 0xF5 ? "         8" : "         1");
    }
  }
}

TEST_F(BlobStreamTest, AWriteFromTheBrowseStateKeepsItsMemoWhenTheEditBegins) {
  WriteNotes(kStyles[0]);
  {
    auto dbf = OpenNotes();
    ASSERT_EQ(dbf->State(), db::dsBrowse);
    dbf->FieldByName("NOTES").SetAsString("written while browsing");
    EXPECT_EQ(dbf->State(), db::dsEdit);
    dbf->Post();
  }
  auto dbf = OpenNotes();
  EXPECT_EQ(dbf->FieldByName("NOTES").AsString(), "written while browsing");
  // The memo went to block 1, the first after the header.
  dbf->Close();
  EXPECT_EQ(StoredMemoField(1), "         1");
}

TEST_F(BlobStreamTest, AStreamForWritingEndedWithoutAWriteEmptiesTheMemo) {
  WriteNotes(kStyles[0]);
  {
    auto dbf = OpenNotes();
    dbf->FieldByName("NOTES").SetAsString("to be emptied");
    dbf->Post();
    dbf->Edit();
    dbf->FieldByName("NOTES").Clear();
    EXPECT_TRUE(dbf->Modified());
    dbf->Post();
  }
  auto dbf = OpenNotes();
  EXPECT_EQ(dbf->FieldByName("NOTES").AsString(), "");
  dbf->Close();
  EXPECT_EQ(StoredMemoField(1), "         0");
}

TEST_F(BlobStreamTest, AReadStreamSeeksAndReadsInPieces) {
  WriteNotes(kStyles[1]);
  auto dbf = OpenNotes();
  dbf->FieldByName("NOTES").SetAsString("0123456789");
  dbf->Post();
  std::unique_ptr<db::TStream> stream = dbf->CreateBlobStream(dbf->FieldByName("NOTES"), db::bmRead);
  EXPECT_EQ(stream->Seek(0, db::soEnd), 10);
  EXPECT_EQ(stream->Seek(4, db::soBeginning), 4);
  char piece[4] = {};
  EXPECT_EQ(stream->Read(piece, 3), 3);
  EXPECT_EQ(std::string(piece, 3), "456");
  EXPECT_EQ(stream->Seek(-100, db::soCurrent), 0);
  EXPECT_EQ(stream->ReadRest(), "0123456789");
  EXPECT_EQ(stream->Read(piece, 3), 0);
  EXPECT_FALSE(static_cast<dataset::TVxBlobStream&>(*stream).Modified());
}

TEST_F(BlobStreamTest, AnOemTableStoresMemoTextInTheOemCodePage) {
  WriteNotes(kStyles[0]);
  auto dbf = OpenNotes(dataset::tlOem);
  // "Müller": ü is 0xFC in Windows-1252 and 0x81 in code page 850.
  dbf->FieldByName("NOTES").SetAsString("M\xFCller");
  dbf->Post();
  EXPECT_EQ(dbf->FieldByName("NOTES").AsString(), "M\xFCller");
  dbf->Close();
  const Bytes memo = ReadAllBytes(memo_path_);
  ASSERT_GE(memo.size(), 512u + 8 + 6);
  EXPECT_EQ(std::string(memo.begin() + 520, memo.begin() + 526), "M\x81ller");
}

TEST_F(BlobStreamTest, AReadOnlyDatasetRefusesToWriteAMemo) {
  WriteNotes(kStyles[0]);
  const Bytes before = ReadAllBytes(memo_path_);
  auto dbf = std::make_unique<dataset::TVxDbf>();
  dbf->SetName("dbf");
  dbf->SetReadOnly(true);
  dbf->SetDbfFileName(PathOf("NOTES.DBF"));
  dbf->Open();
  EXPECT_EQ(MessageOf([&] { dbf->FieldByName("NOTES").SetAsString("no"); }), "Cannot modify a read-only dataset");
  EXPECT_EQ(dbf->FieldByName("NOTES").AsString(), "");
  dbf->Close();
  EXPECT_EQ(ReadAllBytes(memo_path_), before);
}

}  // namespace
