// The entry list's sort and quick filter, the catalog statistics and the
// editor's cover picture, at 100,000 and 1,000,000 entries of generated but
// lifelike data: titles of several words with accents and mixed case,
// authors that repeat, a few dozen genres, years with some empty, tags.
//
// Run build/release/bench/tomekeep_bench --benchmark_filter='List|Statistics|Cover'.
// The memory counters of BM_ListColumnsMemory give the column store, the
// orders kept by the sort after every column was sorted once, and the
// largest extra a sort needs while it runs, in MB.
#include <benchmark/benchmark.h>

#include <gst/gst.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench/bench_folder.h"
#include "bench/bench_table.h"
#include "catalog/cover_source.h"
#include "catalog/list_filter.h"
#include "catalog/list_sort.h"
#include "catalog/statistics.h"
#include "dataset/file_dataset.h"
#include "dataset/system_startup.h"
#include "platform/audio/embedded_cover.h"
#include "platform/codepage.h"

namespace {

using catalog::ListColumn;
using catalog::ListColumns;
using catalog::ListRow;

// Words titles are made of, some with accents (Windows-1252).
const std::vector<std::string> kTitleWords = {
    "the",    "night",  "garden", "\xE9mile", "Emile",     "caf\xE9", "river",   "moon",    "\xDC" "ber",
    "Zo\xEB", "oc\xE9" "an", "stone", "house",  "of",        "and",     "la",      "le",      "m\xE4" "dchen",
    "winter", "summer", "light",  "dark",     "\xE9t\xE9", "song",    "k\xF6nig", "ni\xF1o", "storm",
    "city",   "dream",  "glass",  "fire",     "silent",    "\xC9toile", "blue",   "road",    "letters",
    "years",  "l'\xE9t\xE9", "castle", "shadow", "wind", "sea", "bridge", "crown", "feather", "orchard"};
// Literals such as "Mar\xED" "a" are split because a hex escape swallows every hex digit after it:
// "\xEDa" would be read as one oversized character.
const std::vector<std::string> kFirstNames = {
    "Ursula", "Frank", "Fran\xE7oise", "Ren\xE9", "Anna", "J\xFCrgen", "Mar\xED" "a", "John", "Astrid", "Bj\xF6rk",
    "Ana\xEFs", "Peter", "Li", "Chinua", "Italo", "Jos\xE9", "Olga", "Haruki", "Nadine", "Miles"};
const std::vector<std::string> kLastNames = {
    "Le Guin", "Herbert", "Sagan", "Goscinny", "Lindgren", "Habermas", "Garc\xED" "a", "Smith", "M\xFCller",
    "Dupont", "\xC5kesson", "Okafor", "Calvino", "Saramago", "Tokarczuk", "Murakami", "Gordimer", "Davis",
    "O'Brien", "Nakamura", "Rossi", "Kowalski", "Andersen", "Ib\xE1\xF1" "ez", "Petrov"};
// The order matters: GeneratedRows picks by index with falling weights, so moving an entry changes
// how common it is. "Rock" and "rock" give the data two spellings that differ only in case.
const std::vector<std::string> kGenres = {
    "Fantasy", "Science Fiction", "Crime", "Jazz", "Rock", "rock", "Classical", "Poetry", "History", "Biography",
    "Children", "Comics", "Drama", "Documentary", "Pop", "Electronic", "\xC9lectro", "Folk", "Blues", "Soul",
    "Thriller", "Romance", "Travel", "Cooking", "Art", "Philosophy", "Religion", "Science", "Sports", "Horror",
    "Western", "Opera", "Metal", "Punk", "Reggae", "Hip-Hop", "Country", "Ambient", "World", "Musical"};
const std::vector<std::string> kPublishers = {
    "Gallimard", "Penguin", "Ace", "Blue Note", "Deutsche Grammophon", "Suhrkamp", "Anagrama", "Tor",
    "Faber & Faber", "\xC9" "ditions du Seuil", "Warner", "Columbia", "ECM", "Parnassus", "Chilton"};
const std::vector<std::string> kTags = {"hugo", "nebula", "signed", "first edition", "vinyl", "lent out",
                                        "favourite", "to read", "gift", "box set", "rare", "remastered"};

// Entries made from a fixed seed, so every run sorts the same data.
std::vector<ListRow> GeneratedRows(size_t count) {
  // Columns and CatalogTable both build from this function, so for one count the list in memory
  // and the table on disk come from the same rows. Adding, removing or reordering a draw changes
  // everything generated after it, and times are then no longer comparable with earlier runs.
  std::mt19937 random(20261214);
  const auto pick = [&](const std::vector<std::string>& words) { return words[random() % words.size()]; };
  // Genres by a skewed share: the first ones are the most common.
  std::discrete_distribution<size_t> genre_share = [] {
    std::vector<double> weights;
    // Weights 1/2, 1/3 and so on down to 1/41 for the fortieth genre: "Fantasy" gets about 15 % of
    // the rows that have a genre, some twenty times the share of "Musical".
    for (size_t i = 0; i < kGenres.size(); ++i) weights.push_back(1.0 / static_cast<double>(i + 2));
    return std::discrete_distribution<size_t>(weights.begin(), weights.end());
  }();
  std::vector<ListRow> rows;
  rows.reserve(count);
  for (size_t i = 0; i < count; ++i) {
    ListRow row;
    // Two to five words.
    const int words = 2 + static_cast<int>(random() % 4);
    for (int w = 0; w < words; ++w) {
      std::string word = pick(kTitleWords);
      // About one word in three is capitalized, and only when it starts with a plain ASCII letter;
      // accented first bytes fall outside 'a' to 'z' and stay as they are.
      if (random() % 3 == 0 && word[0] >= 'a' && word[0] <= 'z') word[0] = static_cast<char>(word[0] - 'a' + 'A');
      row.title += (w == 0 ? "" : " ") + word;
    }
    // One title in ten ends in a number from 1 to 12, like a volume.
    if (random() % 10 == 0) row.title += " " + std::to_string(1 + random() % 12);
    // Some fields stay empty on purpose, so that sorting, filtering and statistics meet blanks:
    // about one author in 20, one publisher in four and one genre in 15.
    if (random() % 20 != 0) row.author = pick(kFirstNames) + " " + pick(kLastNames);
    if (random() % 4 != 0) row.publisher = pick(kPublishers);
    if (random() % 15 != 0) row.genre = kGenres[genre_share(random)];
    // 0 stands for no year, and CatalogTable writes it as blanks; the others run from 1900 to
    // 2025.
    row.year = random() % 10 == 0 ? 0 : 1900 + static_cast<int32_t>(random() % 126);
    // The start value is -1, 0, 1 or 2, so half the rows get no tag, a quarter one and a quarter
    // two. Tags are joined by a space and some contain one themselves, so the text does not show
    // where a tag ends.
    for (int t = static_cast<int>(random() % 4) - 1; t > 0; --t) {
      row.tags += (row.tags.empty() ? "" : " ") + pick(kTags);
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

// The columns of `count` generated entries, made once per size.
const ListColumns& Columns(size_t count) {
  // The map owns each store through a pointer and keeps it until exit, so references handed out
  // stay valid when another size is added. Callers share the store and must not change it; a
  // benchmark that edits takes a copy.
  static std::map<size_t, std::unique_ptr<ListColumns>> made;
  std::unique_ptr<ListColumns>& columns = made[count];
  if (!columns) columns = std::make_unique<ListColumns>(catalog::ListColumnsFromRows(GeneratedRows(count)));
  return *columns;
}

const catalog::ListCollation& Collation() {
  static const catalog::ListCollation collation("en");
  return collation;
}

// SortArguments passes positions in this array as the second benchmark argument, and its loop
// bound of 6 must follow the array's length.
constexpr ListColumn kSortedColumns[] = {ListColumn::kTitle, ListColumn::kAuthor, ListColumn::kPublisher,
                                         ListColumn::kGenre, ListColumn::kYear,   ListColumn::kTags};

void SortArguments(benchmark::internal::Benchmark* benchmark) {
  // Twelve runs in all, from {100000, 0} to {1000000, 5}; {1000000, 4}, for example, sorts a
  // million entries by year.
  for (const int64_t count : {100000, 1000000}) {
    for (int column = 0; column < 6; ++column) benchmark->Args({count, column});
  }
}

// A first click on a header: the column's order computed from nothing.
void BM_ListSortByColumn(benchmark::State& state) {
  const ListColumns& columns = Columns(static_cast<size_t>(state.range(0)));
  const ListColumn column = kSortedColumns[state.range(1)];
  for (auto _ : state) {
    // A new sorter for each pass, because a sorter keeps the orders it has computed and a second
    // pass would otherwise not start from nothing.
    catalog::ListSorter sorter(columns, Collation());
    sorter.SortBy({column, catalog::SortDirection::kAscending});
    benchmark::DoNotOptimize(sorter.Rows().data());
  }
  // The run's own name shows only the column's index, so the label adds the field name.
  state.SetLabel(catalog::FieldNameOf(column));
}
BENCHMARK(BM_ListSortByColumn)->Apply(SortArguments)->Unit(benchmark::kMillisecond);

// The second click on the same header, and the way back to record order.
void BM_ListSortDescendingAgain(benchmark::State& state) {
  const ListColumns& columns = Columns(static_cast<size_t>(state.range(0)));
  catalog::ListSorter sorter(columns, Collation());
  // The ascending order is computed before the loop, so its cost stays out of the time.
  sorter.SortBy({ListColumn::kTitle, catalog::SortDirection::kAscending});
  for (auto _ : state) {
    sorter.SortBy({ListColumn::kTitle, catalog::SortDirection::kDescending});
    benchmark::DoNotOptimize(sorter.Rows().data());
  }
}
BENCHMARK(BM_ListSortDescendingAgain)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_ListBackToRecordOrder(benchmark::State& state) {
  const ListColumns& columns = Columns(static_cast<size_t>(state.range(0)));
  catalog::ListSorter sorter(columns, Collation());
  sorter.SortBy({ListColumn::kTitle, catalog::SortDirection::kAscending});
  for (auto _ : state) {
    // An empty request, with no column named, asks for record order.
    sorter.SortBy({});
    benchmark::DoNotOptimize(sorter.Rows().data());
  }
}
BENCHMARK(BM_ListBackToRecordOrder)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// Add New, Update (a new title) and Delete with the list sorted by title:
// the column store changed and the order kept, each undone again outside
// the timing.
void BM_ListKeepsOrderThroughEdits(benchmark::State& state) {
  // A copy, not a reference: the edits below would otherwise alter the store that the other
  // benchmarks share. It is declared before the sorter that works on it, and so outlives it.
  ListColumns columns = Columns(static_cast<size_t>(state.range(0)));
  catalog::ListSorter sorter(columns, Collation());
  sorter.SortBy({ListColumn::kTitle, catalog::SortDirection::kAscending});
  ListRow added{"M\xE4" "dchen im Garten", "Anna Rossi", "Suhrkamp", "Drama", 1999, "gift", 0};
  // Stays a valid row throughout, since every pass removes the one entry it appends and the count
  // comes back to where it was.
  const uint32_t middle = static_cast<uint32_t>(columns.Count() / 2);
  for (auto _ : state) {
    columns.Append(added);
    // Each change to the store is followed at once by its notice to the sorter. The store goes
    // first, and no second change may come in between, or the kept order would no longer describe
    // the rows.
    sorter.RowAppended();
    ListRow changed = added;
    changed.title = "\xC9toile du nord";
    columns.Replace(middle, changed);
    sorter.RowChanged(middle);
    // The last row is the entry appended at the top of this pass.
    columns.Erase(columns.Count() - 1);
    // After the erase, the count equals the index of the row that has gone: with 100000 entries
    // the appended row was number 100000, and Count() is 100000 again.
    sorter.RowErased(static_cast<uint32_t>(columns.Count()));
    benchmark::DoNotOptimize(sorter.Rows().data());
  }
}
BENCHMARK(BM_ListKeepsOrderThroughEdits)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// Typing "mo", "moo", "moon", "moon r": the first keystroke tests every
// entry, each following one only the entries kept before. Timed: the
// filter and the rows it leaves in the list's order.
void TypeFilter(benchmark::State& state, const std::vector<std::string>& steps) {
  const ListColumns& columns = Columns(static_cast<size_t>(state.range(0)));
  // No sort is requested here, so the time covers filtering and collecting rows but no column
  // sort.
  catalog::ListSorter sorter(columns, Collation());
  size_t kept = 0;
  for (auto _ : state) {
    // The filter must be new in each pass but shared by the steps within it: the first text then
    // has nothing to build on, while the later ones can narrow the previous result.
    catalog::ListFilter filter;
    for (const std::string& text : steps) {
      filter.Apply(columns, text);
      kept = catalog::VisibleRows(sorter.Rows(), filter).size();
    }
    benchmark::DoNotOptimize(kept);
  }
  // The number left after the last text only, so for the four keystrokes it is the count for "moon
  // r".
  state.counters["kept"] = static_cast<double>(kept);
}

void BM_ListFilterFirstKeystroke(benchmark::State& state) { TypeFilter(state, {"mo"}); }
BENCHMARK(BM_ListFilterFirstKeystroke)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// The digits of the second word occur in the years, where 100 of the 126 possible values begin
// with 19.
void BM_ListFilterFirstKeystrokeTwoWords(benchmark::State& state) { TypeFilter(state, {"night 19"}); }
BENCHMARK(BM_ListFilterFirstKeystrokeTwoWords)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// Four keystrokes; the time per keystroke is a quarter.
void BM_ListFilterTypingFourKeystrokes(benchmark::State& state) {
  TypeFilter(state, {"mo", "moo", "moon", "moon r"});
}
BENCHMARK(BM_ListFilterTypingFourKeystrokes)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_ListColumnsMemory(benchmark::State& state) {
  const ListColumns& columns = Columns(static_cast<size_t>(state.range(0)));
  catalog::ListSorter sorter(columns, Collation());
  catalog::ListFilter filter;
  for (auto _ : state) {
    // One sorter takes all six columns in turn, so that the orders it keeps add up before they are
    // measured.
    for (const ListColumn column : kSortedColumns) sorter.SortBy({column, catalog::SortDirection::kAscending});
    // Gives the filter something to hold, since its memory is counted in orders_MB.
    filter.Apply(columns, "moon");
  }
  constexpr double kMB = 1024.0 * 1024.0;
  state.counters["columns_MB"] = static_cast<double>(columns.MemoryBytes()) / kMB;
  state.counters["orders_MB"] = static_cast<double>(sorter.MemoryBytes() + filter.MemoryBytes()) / kMB;
  // Worked out from the number of rows, not measured during the sorts above.
  state.counters["sort_work_MB"] = static_cast<double>(catalog::ListSorter::SortWorkBytes(columns.Count())) / kMB;
  // The worst moment: the store, all kept orders, the filter and the working space of one running
  // sort together.
  state.counters["total_MB"] = static_cast<double>(columns.MemoryBytes() + sorter.MemoryBytes() + filter.MemoryBytes() +
                                                   catalog::ListSorter::SortWorkBytes(columns.Count())) /
                               kMB;
}
// One pass is enough, as the counters are the result here and the sorts only fill the sorter.
BENCHMARK(BM_ListColumnsMemory)->Arg(100000)->Arg(1000000)->Iterations(1)->Unit(benchmark::kMillisecond);

// --- A catalog table of generated entries, written byte by byte -----------

void StartEngine() {
  // The static makes the start happen once per process, however many benchmarks open a catalog.
  static const bool started = [] {
    dataset::StartUpSystem(dataset::KeepingSupportConventions(platform::UserLanguage{"en", "US"}));
    return true;
  }();
  (void)started;
}

const std::vector<std::string>& CatalogFields() {
  // Name, type, length and decimals of each field. Names, order and lengths must agree with the
  // header and records that CatalogTable writes.
  static const std::vector<std::string> fields = {"title, C, 80, 0", "author, C, 80, 0", "publisher, C, 80, 0",
                                                  "year, N, 4, 0",   "genre, C, 80, 0",  "tags, C, 254, 0",
                                                  "file, C, 254, 0"};
  return fields;
}

// The catalog of `count` generated entries, written once, text in code page
// 850 as the program stores it.
std::string CatalogTable(size_t count) {
  // The count is part of the name (c100000.dbf), so both sizes can exist side by side and each is
  // generated once.
  const std::filesystem::path path = bench::BenchSubfolder("catalog_lists") / ("c" + std::to_string(count) + ".dbf");
  if (std::filesystem::exists(path)) return path.string();
  const std::vector<bench::BenchField> fields = {{"TITLE", 'C', 80},  {"AUTHOR", 'C', 80}, {"PUBLISHER", 'C', 80},
                                                 {"YEAR", 'N', 4},    {"GENRE", 'C', 80},  {"TAGS", 'C', 254},
                                                 {"FILE", 'C', 254}};
  FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) std::abort();
  const std::string header = bench::BenchTableHeader(fields, static_cast<uint32_t>(count), 2026);
  std::fwrite(header.data(), 1, header.size(), file);
  // Appends one fixed-width field: longer text is cut and shorter text filled with blanks. Records
  // have no separators, so a single wrong width would shift every field after it.
  const auto put = [](std::string& record, const std::string& text, size_t length) {
    std::string field = text.substr(0, length);
    field.resize(length, ' ');
    record += field;
  };
  std::string record;
  for (const ListRow& row : GeneratedRows(count)) {
    // The deletion flag; a blank marks a record that is not deleted.
    record.assign(1, ' ');
    put(record, row.title, 80);
    put(record, row.author, 80);
    put(record, row.publisher, 80);
    const std::string year = row.year == 0 ? "" : std::to_string(row.year);
    // Numbers are right-aligned, and a missing year becomes four blanks. A year of more than four
    // digits would make the subtraction wrap around; the generated ones have exactly four.
    record += std::string(4 - year.size(), ' ') + year;
    put(record, row.genre, 80);
    put(record, row.tags, 254);
    put(record, "", 254);
    // Converts the 832 bytes after the deletion flag in place. It works on bytes and leaves the
    // length alone, so the field positions set by the padding still hold.
    platform::AnsiToOemBytes(record.data() + 1, record.size() - 1);
    std::fwrite(record.data(), 1, record.size(), file);
  }
  // The end-of-file marker. With 100000 entries the file has 257 header bytes, 83,300,000 bytes of
  // records and this one: 83,300,258.
  std::fputc(0x1A, file);
  std::fclose(file);
  return path.string();
}

std::unique_ptr<dataset::TVxDbf> OpenCatalog(size_t count) {
  // The engine has to be started before the dataset is made, and the fields and file name are set
  // before Open. The first call for a size also writes the table, which is why callers open the
  // catalog ahead of their timed loop.
  StartEngine();
  auto dbf = std::make_unique<dataset::TVxDbf>();
  dbf->SetName("dbf");
  dbf->DbfFields() = CatalogFields();
  dbf->SetDbfFileName(CatalogTable(count));
  dbf->Open();
  return dbf;
}

// Filling the list's columns from the open catalog.
void BM_ListColumnsFromTable(benchmark::State& state) {
  auto dbf = OpenCatalog(static_cast<size_t>(state.range(0)));
  for (auto _ : state) {
    // Built and released again in every pass, so both are part of the time.
    const ListColumns columns = catalog::ReadListColumns(*dbf);
    benchmark::DoNotOptimize(columns.Count());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ListColumnsFromTable)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_StatisticsOfCatalog(benchmark::State& state) {
  auto dbf = OpenCatalog(static_cast<size_t>(state.range(0)));
  size_t genres = 0;
  for (auto _ : state) {
    const catalog::CatalogStatistics statistics = catalog::ReadCatalogStatistics(*dbf);
    genres = statistics.genres.size();
  }
  // Taken from the last pass, as a check that the statistics found genres at all.
  state.counters["genres"] = static_cast<double>(genres);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_StatisticsOfCatalog)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// --- Cover pictures -------------------------------------------------------

// An MP3 of two seconds with a 100 kB front cover in an ID3v2.3 tag.
std::string TaggedMp3() {
  const std::filesystem::path folder = bench::BenchSubfolder("catalog_covers");
  const std::string plain = (folder / "plain.mp3").string();
  const std::string tagged = (folder / "tagged.mp3").string();
  // The tagged file is written last, so when it exists plain.mp3 is there too, which
  // BM_CoverBesideAnUntaggedMp3 relies on.
  if (std::filesystem::exists(tagged)) return tagged;
  gst_init(nullptr, nullptr);
  GError* error = nullptr;
  // 86 buffers of audiotestsrc's default 1024 samples are 88,064 samples, just under two seconds
  // at 44,100 a second.
  const std::string description = "audiotestsrc num-buffers=86 ! audio/x-raw,rate=44100,channels=2 ! audioconvert ! "
                                  "lamemp3enc ! filesink location=\"" + plain + "\"";
  GstElement* pipeline = gst_parse_launch(description.c_str(), &error);
  // gst_parse_launch can return a pipeline and still set the error, so both are checked.
  if (pipeline == nullptr || error != nullptr) std::abort();
  gst_element_set_state(pipeline, GST_STATE_PLAYING);
  GstBus* bus = gst_element_get_bus(pipeline);
  // The pipeline runs in threads of its own; waiting for the end of the stream keeps the copy
  // below from reading a half-written file.
  GstMessage* end = gst_bus_timed_pop_filtered(bus, 60 * GST_SECOND,
                                               static_cast<GstMessageType>(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
  if (end != nullptr) gst_message_unref(end);
  gst_object_unref(bus);
  // An element must be back in the NULL state before its last reference goes; this also makes
  // filesink close plain.mp3.
  gst_element_set_state(pipeline, GST_STATE_NULL);
  gst_object_unref(pipeline);

  // Only the opening bytes of a JPEG, filled up to 100,000: enough to be found as a cover, but not
  // a picture that can be decoded.
  std::string picture = "\xFF\xD8\xFF\xE0";
  picture.resize(100000, 'p');
  // Latin-1 texts, the type, a front cover, no description, the picture.
  const std::string frame_body =
      std::string(1, '\0') + "image/jpeg" + std::string(1, '\0') + "\x03" + std::string(1, '\0') + picture;
  std::string frame = "APIC";
  // ID3v2.3 stores a frame's size as a plain big-endian number without the frame header. The body
  // has 14 + 100,000 = 100,014 bytes, written as 00 01 86 AE.
  for (int shift = 24; shift >= 0; shift -= 8) frame += static_cast<char>(frame_body.size() >> shift & 0xFF);
  // Two empty flag bytes complete the ten-byte frame header.
  frame += std::string(2, '\0') + frame_body;
  std::string tag = std::string("ID3\x03", 4) + std::string(2, '\0');
  // The tag's size uses only seven bits of each byte, so that it cannot look like an MPEG sync
  // mark, and leaves out the tag's own ten-byte header. The frame of 100,024 bytes becomes 00 06
  // 0D 38, which is 6 * 16384 + 13 * 128 + 56.
  for (int shift = 21; shift >= 0; shift -= 7) tag += static_cast<char>(frame.size() >> shift & 0x7F);
  tag += frame;
  FILE* in = std::fopen(plain.c_str(), "rb");
  FILE* out = std::fopen(tagged.c_str(), "wb");
  if (in == nullptr || out == nullptr) std::abort();
  std::fwrite(tag.data(), 1, tag.size(), out);
  char buffer[65536];
  // The audio follows the tag unchanged, copied in 64 KiB pieces until fread returns 0.
  for (size_t got; (got = std::fread(buffer, 1, sizeof buffer, in)) > 0;) std::fwrite(buffer, 1, got, out);
  std::fclose(in);
  std::fclose(out);
  return tagged;
}

void BM_CoverOfAnMp3(benchmark::State& state) {
  const std::string path = TaggedMp3();
  size_t bytes = 0;
  for (auto _ : state) {
    const std::optional<catalog::CoverPicture> picture = catalog::FindCoverPicture(path);
    // A missing cover counts as 0 and does not stop the run, so picture_bytes shows whether the
    // search succeeded; the embedded picture has 100,000 bytes.
    bytes = picture ? picture->bytes.size() : 0;
  }
  state.counters["picture_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_CoverOfAnMp3)->Unit(benchmark::kMillisecond);

// A sound file without a tag (so nothing to read through GStreamer) and a
// cover.jpg in its folder.
void BM_CoverBesideAnUntaggedMp3(benchmark::State& state) {
  // Called only for the files it leaves in the folder; the path of the tagged one is not needed
  // here.
  TaggedMp3();
  const std::filesystem::path folder = bench::BenchSubfolder("catalog_covers");
  const std::string cover = (folder / "cover.jpg").string();
  if (!std::filesystem::exists(cover)) {
    FILE* file = std::fopen(cover.c_str(), "wb");
    // Four bytes will do, since the benchmark finds the picture without decoding it.
    std::fwrite("\xFF\xD8\xFF\xE0", 1, 4, file);
    std::fclose(file);
  }
  const std::string path = (folder / "plain.mp3").string();
  for (auto _ : state) benchmark::DoNotOptimize(catalog::FindCoverPicture(path));
}
BENCHMARK(BM_CoverBesideAnUntaggedMp3)->Unit(benchmark::kMillisecond);

}  // namespace
