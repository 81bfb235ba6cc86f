// Field objects: conversions between the field types, their errors, display
// and edit texts, validation, calculated and lookup fields, memo fields.
#include <gtest/gtest.h>

#include "platform/db/field_classes.h"
#include "tests/platform/db/db_test_support.h"

namespace {

using namespace db;
using testing_db::Column;
using testing_db::DbTest;
using testing_db::MakeNumbered;
using testing_db::MemoryDataSet;

// Each test starts on row 1 of a three-row dataset that is already in edit state: id 1, "Title 1",
// score 0.25, active false, born 2000-01-02, notes "note 1". Changes stay in the record buffer
// unless the test posts them.
class FieldTest : public DbTest {
 protected:
  // The base SetUp has to be called by hand, because this override replaces it; without it the
  // format settings and today would not be prepared. Edit comes last since the field setters raise
  // an error in browse state.
  void SetUp() override {
    DbTest::SetUp();
    ds = MakeNumbered(3);
    ds->Open();
    ds->Edit();
  }
  // The reference is good until the dataset closes: these fields were created by the open, and
  // InternalClose destroys such fields.
  TField& F(const char* name) { return ds->FieldByName(name); }

  std::unique_ptr<MemoryDataSet> ds;
};

TEST_F(FieldTest, IntegerConversions) {
  TField& id = F("id");
  id.SetAsInteger(42);
  EXPECT_EQ(id.AsString(), "42");
  EXPECT_EQ(id.AsFloat(), 42.0);
  EXPECT_EQ(id.Value(), Variant(42));
  // Blanks around the number are ignored.
  id.SetAsString(" -7 ");
  EXPECT_EQ(id.AsInteger(), -7);
  id.SetAsFloat(2.5);  // rounded half to even
  EXPECT_EQ(id.AsInteger(), 2);
  id.SetValue(Variant("19"));
  EXPECT_EQ(id.AsInteger(), 19);
  // Empty text makes the field null. Reading a null field raises nothing and gives 0 or "", so
  // IsNull is what tells it from a stored 0.
  id.SetAsString("");
  EXPECT_TRUE(id.IsNull());
  EXPECT_EQ(id.AsInteger(), 0);
  EXPECT_EQ(id.AsString(), "");
  EXPECT_TRUE(id.Value().IsNull());

  EXPECT_DB_ERROR(id.SetAsString("12abc"), EDatabaseError, "'12abc' is not a valid integer value for field 'id'");
  // Text too large for 32 bits is reported as an invalid integer, whereas the float below, which
  // is a proper number, gets the range message.
  EXPECT_DB_ERROR(id.SetAsString("99999999999"), EDatabaseError,
                  "'99999999999' is not a valid integer value for field 'id'");
  EXPECT_DB_ERROR(id.SetAsFloat(1e10), EDatabaseError,
                  "10000000000 is not a valid value for field 'id'. The allowed range is -2147483648 to 2147483647");
  EXPECT_DB_ERROR(id.AsBoolean(), EDatabaseError, "Cannot access field 'id' as type Boolean");
  EXPECT_DB_ERROR(id.AsDateTime(), EDatabaseError, "Cannot access field 'id' as type DateTime");
  EXPECT_DB_ERROR(id.SetAsBoolean(true), EDatabaseError, "Cannot access field 'id' as type Boolean");

  auto& ranged = static_cast<TIntegerField&>(id);
  // Limits set on the field replace the 32-bit range in both the check and the message.
  ranged.SetMinValue(1);
  ranged.SetMaxValue(9999);
  EXPECT_DB_ERROR(id.SetAsInteger(0), EDatabaseError,
                  "0 is not a valid value for field 'id'. The allowed range is 1 to 9999");
  ranged.SetDisplayFormat("#,##0");
  id.SetAsInteger(1234);
  EXPECT_EQ(id.DisplayText(), "1,234");
  EXPECT_EQ(id.Text(), "1,234");  // the display pattern serves editing too unless an edit pattern is set
  ranged.SetEditFormat("0");
  EXPECT_EQ(id.Text(), "1234");
}

TEST_F(FieldTest, FloatConversions) {
  TField& score = F("score");
  score.SetAsFloat(1234.5);
  EXPECT_EQ(score.AsString(), "1234.5");
  EXPECT_EQ(score.AsInteger(), 1234);  // 1234.5 to even
  score.SetAsString("1e3");
  EXPECT_EQ(score.AsFloat(), 1000.0);
  score.SetAsInteger(7);
  EXPECT_EQ(score.AsFloat(), 7.0);
  auto& typed = static_cast<TFloatField&>(score);
  typed.SetDisplayFormat("#,##0.00");
  EXPECT_EQ(score.DisplayText(), "7.00");
  // With the pattern emptied, the precision below takes over the display: 2/3 shows as 0.667 with
  // 3 digits, while the edit text keeps 15.
  typed.SetDisplayFormat("");
  typed.SetPrecision(3);
  score.SetAsFloat(2.0 / 3);
  EXPECT_EQ(score.DisplayText(), "0.667");
  EXPECT_EQ(score.Text(), "0.666666666666667");

  EXPECT_DB_ERROR(score.SetAsString("1.2.3"), EDatabaseError,
                  "'1.2.3' is not a valid floating point value for field 'score'");
  EXPECT_DB_ERROR(score.SetAsFloat(std::numeric_limits<double>::infinity()), EDatabaseError,
                  "'INF' is not a valid floating point value for field 'score'");
  // The value is legal for a float field and fails only when read as an integer. This error comes
  // without the field name, unlike the errors raised on storing.
  score.SetAsFloat(1e12);
  EXPECT_DB_ERROR(score.AsInteger(), EConvertError, "'1000000000000' is not a valid integer value");
  EXPECT_DB_ERROR(score.AsBoolean(), EDatabaseError, "Cannot access field 'score' as type Boolean");

  // The separator is looked up at each conversion, so the change affects reading and writing on a
  // field that already exists.
  platform::FormatSettings().DecimalSeparator = ',';
  score.SetAsString("2,25");
  EXPECT_EQ(score.AsString(), "2,25");
}

TEST_F(FieldTest, BooleanConversions) {
  TField& active = F("active");
  active.SetAsBoolean(true);
  EXPECT_EQ(active.AsString(), "True");
  EXPECT_EQ(active.Value(), Variant(true));
  // Text matches by prefix and without regard to case, so "Tr" is enough for True. The same holds
  // for the custom pair below, where the first word stands for true and the second for false.
  struct Case {
    const char* text;
    bool value;
  } cases[] = {{"f", false}, {"FALSE", false}, {"t", true}, {"Tr", true}, {"true", true}};
  for (const Case& c : cases) {
    active.SetAsString(c.text);
    EXPECT_EQ(active.AsBoolean(), c.value) << c.text;
  }
  EXPECT_DB_ERROR(active.SetAsString("maybe"), EDatabaseError, "'maybe' is not a valid boolean value for field 'active'");
  EXPECT_DB_ERROR(active.AsInteger(), EDatabaseError, "Cannot access field 'active' as type Integer");
  auto& typed = static_cast<TBooleanField&>(active);
  typed.SetDisplayValues("Yes;No");
  active.SetAsString("n");
  EXPECT_EQ(active.AsString(), "No");
  active.SetAsString("YES");
  EXPECT_TRUE(active.AsBoolean());
  active.SetAsString("");
  EXPECT_TRUE(active.IsNull());
}

TEST_F(FieldTest, StringConversionsAndLength) {
  TField& title = F("title");
  // The column holds 20 characters. Longer text is cut without an error, here just after the blank
  // that follows "longer".
  title.SetAsString("A title much longer than twenty characters");
  EXPECT_EQ(title.AsString(), "A title much longer ");
  title.SetAsString("12");
  EXPECT_EQ(title.AsInteger(), 12);
  EXPECT_EQ(title.AsFloat(), 12.0);
  title.SetAsString("x12");
  EXPECT_DB_ERROR(title.AsInteger(), EConvertError, "'x12' is not a valid integer value");
  EXPECT_DB_ERROR(title.AsFloat(), EConvertError, "'x12' is not a valid floating point value");
  title.SetAsString("Yes");
  EXPECT_TRUE(title.AsBoolean());
  // A boolean is stored in a string field as one letter, so false reads back as "F".
  title.SetAsBoolean(false);
  EXPECT_EQ(title.AsString(), "F");
  title.SetAsString("12/24/2023");
  EXPECT_EQ(title.AsDateTime(), EncodeDate(2023, 12, 24));
  title.SetAsFloat(0.5);
  EXPECT_EQ(title.AsString(), "0.5");
  // Windows-1252 text is kept byte for byte.
  title.SetAsString("Caf\xe9 \x80");
  EXPECT_EQ(title.AsString(), "Caf\xe9 \x80");
}

TEST_F(FieldTest, DateConversionsAndLimits) {
  TField& born = F("born");
  // Row k is born on 36526 + k, so row 1 gives 36527, which is 2000-01-02.
  EXPECT_EQ(born.AsDateTime(), 36527.0);
  EXPECT_EQ(born.AsString(), "01/02/2000");
  born.SetAsDateTime(EncodeDate(2024, 2, 29) + 0.75);  // the time part is dropped
  EXPECT_EQ(born.AsDateTime(), EncodeDate(2024, 2, 29));
  born.SetAsString("12/31/9999");
  EXPECT_EQ(born.AsDateTime(), 2958465.0);
  born.SetAsString("01/01/0001");
  EXPECT_EQ(born.AsDateTime(), -693593.0);
  EXPECT_EQ(born.Value(), Variant::FromDate(-693593.0));
  // Unreadable text fails in the date parser with EConvertError. A number outside years 1 to 9999
  // (-693593 to 2958465) fails in the field with EDatabaseError and the field's name.
  EXPECT_DB_ERROR(born.SetAsString("02/30/2024"), EConvertError, "'02/30/2024' is not a valid date");
  EXPECT_DB_ERROR(born.SetAsDateTime(-700000), EDatabaseError, "'-700000' is not a valid date value for field 'born'");
  EXPECT_DB_ERROR(born.SetAsDateTime(3e6), EDatabaseError, "'3000000' is not a valid date value for field 'born'");
  EXPECT_DB_ERROR(born.AsInteger(), EDatabaseError, "Cannot access field 'born' as type Integer");

  platform::FormatSettings().ShortDateFormat = "dd.MM.yyyy";
  platform::FormatSettings().DateSeparator = '.';
  born.SetAsString("24.12.1999");
  EXPECT_EQ(born.AsString(), "24.12.1999");
  // On a date field the display pattern leaves the edit text alone, which keeps the short date
  // format. On the integer field above, one pattern served both.
  static_cast<TDateTimeField&>(born).SetDisplayFormat("yyyy-mm-dd");
  EXPECT_EQ(born.DisplayText(), "1999-12-24");
  EXPECT_EQ(born.Text(), "24.12.1999");
  born.SetAsString("  ");
  EXPECT_TRUE(born.IsNull());
  // A null date reads as 0.0, the same number as 1899-12-30, so the value alone cannot show that
  // the field is null.
  EXPECT_EQ(born.AsDateTime(), 0.0);
}

TEST_F(FieldTest, TimeAndDateTimeFields) {
  // The numbered dataset has no time columns, so this test builds its own. It starts without rows,
  // and Append supplies the record that the setters need.
  auto times = std::make_unique<MemoryDataSet>(std::vector<Column>{{"at", ftTime}, {"stamp", ftDateTime}});
  times->Open();
  times->Append();
  TField& at = times->FieldByName("at");
  TField& stamp = times->FieldByName("stamp");
  at.SetAsString("13:45:10");
  EXPECT_DOUBLE_EQ(at.AsDateTime(), EncodeTime(13, 45, 10, 0));
  EXPECT_EQ(at.AsString(), "13:45:10");
  TDateTime when = EncodeDate(1850, 6, 1) - EncodeTime(18, 0, 0, 0);  // before day 0
  stamp.SetAsDateTime(when);
  EXPECT_EQ(stamp.AsDateTime(), when);
  EXPECT_EQ(stamp.AsString(), "06/01/1850 18:00:00");
  times->Post();
  EXPECT_EQ(times->FieldByName("stamp").AsDateTime(), when);
}

TEST_F(FieldTest, MemoFieldsGoThroughBlobStreams) {
  TField& notes = F("notes");
  EXPECT_EQ(notes.AsString(), "note 1");
  // The display text is a marker that never shows the content: upper case when there is a value,
  // lower case when the memo is null.
  EXPECT_EQ(notes.DisplayText(), "(MEMO)");
  notes.SetAsString(std::string(10000, 'x'));
  EXPECT_EQ(static_cast<TBlobField&>(notes).BlobSize(), 10000);
  ds->Post();
  // Row and column both count from 0, so column 5 is notes, the sixth one.
  EXPECT_EQ(ds->StoredText(0, 5), std::string(10000, 'x'));
  ds->Edit();
  notes.Clear();
  EXPECT_TRUE(notes.IsNull());
  EXPECT_EQ(notes.DisplayText(), "(memo)");
  ds->Cancel();
  // Cancel can bring the text back because clearing changed the handle in the record buffer alone;
  // the posted row still points to its 10000 characters.
  EXPECT_EQ(notes.AsString().size(), 10000u);
  EXPECT_DB_ERROR(notes.SetAsString("x"), EDatabaseError, "Dataset not in edit or insert mode");

  TMemoryStream source;
  source.WriteString("from a stream");
  ds->Edit();
  // The source needs no rewinding before it is loaded, but saved has to be set back to 0 below
  // before ReadRest can return what was written.
  static_cast<TBlobField&>(notes).LoadFromStream(source);
  TMemoryStream saved;
  static_cast<TBlobField&>(notes).SaveToStream(saved);
  saved.SetPosition(0);
  EXPECT_EQ(saved.ReadRest(), "from a stream");
}

TEST_F(FieldTest, ValidationSeesTheNewValueAndCanRefuseIt) {
  TField& id = F("id");
  std::vector<int32_t> seen;
  // The handler runs before the value is stored, yet AsInteger inside it returns the new value.
  // SetFieldData validates first and writes afterwards, so an exception thrown here leaves the old
  // 5 in place.
  id.OnValidate = [&](TField& f) {
    seen.push_back(f.AsInteger());
    if (f.AsInteger() < 0) throw EDatabaseError("no negative ids");
  };
  id.SetAsInteger(5);
  EXPECT_DB_ERROR(id.SetAsInteger(-1), EDatabaseError, "no negative ids");
  EXPECT_EQ(seen, (std::vector<int32_t>{5, -1}));
  EXPECT_EQ(id.AsInteger(), 5);  // the refused value was not stored
}

TEST_F(FieldTest, ChangeAndTextEvents) {
  TField& title = F("title");
  int changes = 0;
  title.OnChange = [&](TField&) { ++changes; };
  title.OnGetText = [](TField& f, std::string& text, bool display) {
    text = (display ? "[" : "<") + f.AsString() + (display ? "]" : ">");
  };
  // SetAsString inside the handler stores directly and does not come back to OnSetText; only
  // SetEditText goes through it. That is why the prefix appears once and one change is counted.
  title.OnSetText = [](TField& f, const std::string& text) { f.SetAsString("set:" + text); };
  title.SetEditText("abc");
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(title.AsString(), "set:abc");
  EXPECT_EQ(title.Text(), "<set:abc>");
  EXPECT_EQ(title.DisplayText(), "[set:abc]");
}

TEST(FieldSizeTest, SizesTheFieldTypeCannotHaveAreRefused) {
  TIntegerField integer;
  // An integer field has a fixed width, so setting a size is refused even when the number equals
  // its 4 bytes.
  EXPECT_DB_ERROR(integer.SetSize(4), EDatabaseError, "Invalid field size");
  TStringField text;
  EXPECT_EQ(text.Size(), 20);
  EXPECT_DB_ERROR(text.SetSize(-1), EDatabaseError, "Invalid field size");
  EXPECT_DB_ERROR(text.SetSize(8193), EDatabaseError, "Invalid field size");
  text.SetSize(254);
  // The data size is the text size plus one byte for the closing zero: 254 + 1 = 255.
  EXPECT_EQ(text.DataSize(), 255);
  TMemoField memo;
  memo.SetSize(10);
  // A memo accepts a size but takes no value bytes, since its text is kept outside the record.
  EXPECT_EQ(memo.DataSize(), 0);
}

// Persistent fields for all columns plus calculated ones.
class CalcFieldTest : public DbTest {
 protected:
  // The order matters: the definitions must be read before fields can be created from them, and
  // fields can be added only while the dataset is closed. Having fields before the open makes them
  // persistent, so opening binds these instead of creating defaults. The six columns and two
  // calculated fields make eight.
  void SetUp() override {
    DbTest::SetUp();
    ds = MakeNumbered(10);
    ds->FieldDefs().Update();
    for (int i = 0; i < ds->FieldDefs().Count(); ++i) ds->FieldDefs()[i].CreateField(*ds);
    auto label = std::make_unique<TStringField>();
    label->SetFieldName("label");
    label->SetSize(40);
    label->SetFieldKind(fkCalculated);
    ds->AddField(std::move(label));
    // The handler below leaves this field alone, which shows that a calculated field nobody sets
    // is null.
    auto never = std::make_unique<TIntegerField>();
    never->SetFieldName("never");
    never->SetFieldKind(fkCalculated);
    ds->AddField(std::move(never));
    // Runs whenever FillBuffer loads a record, and again after a field changes while
    // AutoCalcFields is on. RecNo is taken inside the call because the record being calculated
    // need not be the active one.
    ds->OnCalcFields = [this](TDataSet& d) {
      ++calculations;
      rec_nos.push_back(d.RecNo());
      d.FieldByName("label").SetAsString(d.FieldByName("title").AsString() + " #" + d.FieldByName("id").AsString());
    };
  }
  std::unique_ptr<MemoryDataSet> ds;
  int calculations = 0;
  std::vector<int> rec_nos;
};

TEST_F(CalcFieldTest, CalculatedPerRecordAndAfterEachChange) {
  ds->Open();
  EXPECT_FALSE(ds->DefaultFields());
  EXPECT_EQ(ds->FieldByName("label").AsString(), "Title 1 #1");
  // Calculated fields have no column number; FieldOffset uses this to place them after the record
  // data.
  EXPECT_EQ(ds->FieldByName("label").FieldNo(), -1);
  EXPECT_TRUE(ds->FieldByName("never").IsNull());  // never set: no value
  ds->MoveBy(4);
  EXPECT_EQ(ds->FieldByName("label").AsString(), "Title 5 #5");
  ds->Edit();
  ds->FieldByName("id").SetAsInteger(55);
  EXPECT_EQ(ds->FieldByName("label").AsString(), "Title 5 #55");
  // With automatic calculation off, the next change to id leaves the label at #55. Cancel then
  // still restores #5, the label belonging to the stored record.
  ds->AutoCalcFields = false;
  ds->FieldByName("id").SetAsInteger(56);
  EXPECT_EQ(ds->FieldByName("label").AsString(), "Title 5 #55");
  ds->Cancel();
  EXPECT_EQ(ds->FieldByName("label").AsString(), "Title 5 #5");
}

TEST_F(CalcFieldTest, RecNoInsideTheCalculationIsTheCalculatedRecord) {
  ds->Open();
  // Drops the calls made by the open, so that the front element belongs to Last.
  rec_nos.clear();
  ds->Last();  // reads 10 first, then the ones before it
  ASSERT_FALSE(rec_nos.empty());
  EXPECT_EQ(rec_nos.front(), 10);
  EXPECT_EQ(ds->RecNo(), 10);
}

TEST_F(CalcFieldTest, CalculatedFieldsAreWrittenOnlyWhileCalculating) {
  ds->Open();
  EXPECT_DB_ERROR(ds->FieldByName("label").SetAsString("x"), EDatabaseError, "Dataset not in edit or insert mode");
  // A handler may write calculated fields but no column. SetFieldData refuses field numbers above
  // 0 while calculating, and the error leaves through Next.
  ds->OnCalcFields = [](TDataSet& d) { d.FieldByName("id").SetAsInteger(1); };
  EXPECT_DB_ERROR(ds->Next(), EDatabaseError, "Dataset not in edit or insert mode");
}

TEST_F(CalcFieldTest, PersistentFieldsStayAfterCloseAndChangeOnlyWhileClosed) {
  ds->Open();
  EXPECT_DB_ERROR(ds->AddField(std::make_unique<TStringField>()), EDatabaseError,
                  "Cannot perform this operation on an open dataset");
  EXPECT_DB_ERROR(ds->FieldByName("label").SetSize(10), EDatabaseError,
                  "Cannot perform this operation on an open dataset");
  ds->Close();
  EXPECT_EQ(ds->FieldCount(), 8);
  auto duplicate = std::make_unique<TStringField>();
  // Field names are compared without regard to case, so "LABEL" collides with "label".
  duplicate->SetFieldName("LABEL");
  EXPECT_DB_ERROR(ds->AddField(std::move(duplicate)), EDatabaseError, "Duplicate field name 'LABEL'");
  ds->RemoveField(ds->FieldByName("never"));
  ds->Open();
  EXPECT_EQ(ds->FieldCount(), 7);
  EXPECT_EQ(ds->FieldByName("label").AsString(), "Title 1 #1");
}

TEST_F(DbTest, LookupFieldsTakeTheirValueFromAnotherDataset) {
  // Declared before books so that it is destroyed after it; the lookup field keeps a pointer to
  // this dataset.
  MemoryDataSet genres({{"code", ftInteger}, {"name", ftString, 20}});
  genres.AddRow({1, "Fantasy"});
  genres.AddRow({2, "Crime"});
  genres.Open();

  MemoryDataSet books({{"title", ftString, 20}, {"genre", ftInteger}});
  books.AddRow({"Dune", 1});
  books.AddRow({"Maigret", 2});
  books.AddRow({"Unknown", 9});
  books.FieldDefs().Update();
  for (int i = 0; i < books.FieldDefs().Count(); ++i) books.FieldDefs()[i].CreateField(books);
  auto name = std::make_unique<TStringField>();
  name->SetFieldName("genre_name");
  name->SetFieldKind(fkLookup);
  // For each book the value of genre is searched in code, and the name found there becomes the
  // field's value. Genre 9 has no match and leaves it empty.
  name->LookupDataSet = &genres;
  name->KeyFields = "genre";
  name->LookupKeyFields = "code";
  name->LookupResultField = "name";
  books.AddField(std::move(name));
  books.Open();
  std::vector<std::string> names;
  for (; !books.Eof(); books.Next()) names.push_back(books.FieldByName("genre_name").AsString());
  EXPECT_EQ(names, (std::vector<std::string>{"Fantasy", "Crime", ""}));
  EXPECT_EQ(genres.FieldByName("name").AsString(), "Fantasy");  // the lookup does not move it
}

}  // namespace
