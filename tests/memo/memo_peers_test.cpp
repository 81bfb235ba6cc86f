// Memo files shared with independent dBASE tools (Debian's python3-dbf and
// python3-dbfread): theirs read back exactly, ours read exactly by them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/navigation.h"
#include "memo/memo_read.h"
#include "memo/memo_write.h"
#include "tests/common/run_program.h"
#include "tests/memo/memo_fixture.h"

namespace {

// Texts of 0, 1, 511, 512, 513 and 100,000 bytes with line breaks and a
// letter outside ASCII (é, 0xE9 in Windows-1252).
std::vector<std::string> PeerTexts() {
  std::vector<std::string> texts;
  for (size_t size : {0, 1, 511, 512, 513, 100000}) {
    // The prefix comes before a full sample, so the cut to `size` always has enough to work on: at
    // 0 nothing is left, at 1 just the 0xE9 byte, and at 511 the six prefix bytes are followed by
    // the first 505 of the sample. The Python peer_texts builds and cuts in the same order; change
    // one and the other must follow, or the comparisons fail.
    std::string text = "\xE9" + std::to_string(size) + "\r\n" + memo_testing::SampleText(size);
    text.resize(size);
    texts.push_back(text);
  }
  return texts;
}

// The same texts made by Python (as Windows-1252 bytes).
constexpr const char* kPeerTextsPython = R"(
from itertools import count
def sample(size, seed='a'):
    text = ''
    for i in count():
        if len(text) >= size:
            break
        text += chr(ord(seed) + i % 26)
        if i % 60 == 59:
            text += '\r\n'
    text = text[:size]
    return text[:-1] + 'z' if text else text
def peer_texts():
    return [('\u00e9%d\r\n' % size + sample(size))[:size] for size in (0, 1, 511, 512, 513, 100000)]
)";

class MemoPeersTest : public memo_testing::MemoTest {
 protected:
  // Puts the definition of peer_texts in front of the script, so each script can call it. A
  // failing script is reported with its error output, but what it printed is still returned and
  // the caller's own checks go on.
  std::string RunPython(const std::string& script, const std::vector<std::string>& args) {
    const testing_support::ProgramResult result =
        testing_support::RunPython(std::string(kPeerTextsPython) + script, args, temp_.Path());
    EXPECT_EQ(result.exit_code, 0) << result.err;
    return result.out;
  }
};

TEST_F(MemoPeersTest, MemosWrittenByPythonDbfReadBackExactly) {
  const std::vector<std::string> texts = PeerTexts();
  // The kind serves both as the table type and as the file name given to Python, so "db3" leaves
  // db3.dbf in the temporary directory, where Use looks for it.
  for (const char* kind : {"db3", "fp"}) {
    RunPython(R"(
import sys, dbf
table = dbf.Table(sys.argv[1], 'name C(10); notes M', dbf_type=sys.argv[1], codepage='cp1252')
table.open(dbf.READ_WRITE)
for i, text in enumerate(peer_texts()):
    table.append(('r%d' % i, text))
table.close()
)",
              {kind});
    engine::Use(temp_.File(std::string(kind) + ".dbf"));
    ASSERT_EQ(support::ErrorCode(), 0) << kind << ": " << support::TakeErrorDetail();
    // Record r is compared with texts[r - 1], so the count is asserted first: a surplus record
    // would index past the vector.
    ASSERT_EQ(engine::RecCount(), static_cast<int32_t>(texts.size())) << kind;
    for (int32_t r = 1; r <= engine::RecCount(); ++r) {
      engine::GO(r);
      std::string text;
      ASSERT_TRUE(memo::ReadMemoText(engine::FieldInteger(2), text)) << kind << " record " << r;
      EXPECT_EQ(text, texts[static_cast<size_t>(r - 1)]) << kind << " record " << r;
    }
    engine::CloseDbf();
  }
}

TEST_F(MemoPeersTest, MemosWeWriteInEveryStyleReadExactlyByDbfread) {
  const std::vector<std::string> texts = PeerTexts();
  for (const memo_testing::Style& style : {memo_testing::kDbase3, memo_testing::kDbase4, memo_testing::kFoxPro}) {
    // The style's name keeps the files apart: dBASE III and IV share the extension dbt, so a
    // common table name would give both the same memo file.
    MakeTable(style, 0, std::string("ours") + style.name);
    Open();
    // The empty first text gets no memo: AddMemo answers 0 and record r0 refers to block 0.
    for (size_t i = 0; i < texts.size(); ++i) AppendRecord("r" + std::to_string(i), memo::AddMemo(texts[i]));
    engine::CloseDbf();
    const std::string out = RunPython(R"(
import sys, dbfread
records = list(dbfread.DBF(sys.argv[1], encoding='cp1252', char_decode_errors='strict'))
expected = peer_texts()
print(len(records))
for record, text in zip(records, expected):
    value = record['NOTES'] or ''
    # dbfread takes a dBASE IV block header's length (which counts the
    # header's own 8 bytes) as the text's, so it reads 8 bytes too many:
    # what follows the memo in the file.
    if sys.argv[2] == '0x8b':
        value = value[:len(text)] if len(value) - len(text) <= 8 else value
    print(record['NAME'], value == text)
)",
                                      {table_, style.version == 0x8B ? "0x8b" : "other"});
    // The count and then one line for each text. A missing value for r0 counts as the empty text,
    // and a dBASE IV value more than 8 bytes too long is not cut, so it prints False.
    EXPECT_EQ(out, "6\nr0 True\nr1 True\nr2 True\nr3 True\nr4 True\nr5 True\n") << style.name;
  }
}

}  // namespace
