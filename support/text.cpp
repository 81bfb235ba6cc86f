/*
 * Trims, searches, builds and changes the case of texts. Case comes in two kinds: UpperText,
 * UpperChar and LowerChar follow the platform's ANSI rules, while the Latin forms change only the
 * 26 unaccented letters and leave other bytes alone. Results are new strings, except that
 * RemoveOption edits its argument, using UpperText, FindOccurrence and TrimBlanks in turn.
 * Positions from FindOccurrence count from 1, so 0 can mean not found.
 */
#include "support/text.h"

#include "platform/ansi_case.h"

namespace support {

namespace {

// Without the cast, bytes above 127 could be negative, pass this test and be trimmed as blanks.
bool IsControlOrBlank(char c) { return static_cast<unsigned char>(c) <= 32; }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Whether the character after an option word makes it part of a longer word.
bool ContinuesWord(char c) { return IsDigit(c) || c == '\\' || c == '_' || IsAlphaStart(std::string_view(&c, 1)); }

}  // namespace

std::string TrimLeading(std::string_view text) {
  std::size_t start = 0;
  while (start < text.size() && IsControlOrBlank(text[start])) ++start;
  return std::string(text.substr(start));
}

std::string TrimTrailing(std::string_view text) {
  std::size_t end = text.size();
  while (end > 0 && IsControlOrBlank(text[end - 1])) --end;
  return std::string(text.substr(0, end));
}

std::string TrimBlanks(std::string_view text) { return TrimLeading(TrimTrailing(text)); }

std::string UpperText(std::string_view text) { return platform::AnsiUpper(std::string(text)); }

char UpperChar(char c) { return static_cast<char>(platform::AnsiUpperChar(static_cast<unsigned char>(c))); }

char LowerChar(char c) { return static_cast<char>(platform::AnsiLowerChar(static_cast<unsigned char>(c))); }

std::string LowerLatinLetters(std::string_view text) {
  std::string lowered(text);
  for (char& c : lowered) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lowered;
}

std::string UpperLatinLetters(std::string_view text) {
  std::string raised(text);
  for (char& c : raised) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return raised;
}

bool IsAlphaStart(std::string_view text) {
  return !text.empty() && platform::AnsiIsAlpha(static_cast<unsigned char>(text.front()));
}

int CountOccurrences(std::string_view pattern, std::string_view text) {
  if (pattern.empty() || text.empty()) return 0;
  int count = 0;
  std::size_t at = text.find(pattern);
  while (at != std::string_view::npos) {
    ++count;
    // Continues behind the whole match, so matches do not overlap: "aa" occurs twice in "aaaa".
    at = text.find(pattern, at + pattern.size());
  }
  return count;
}

int FindOccurrence(int n, std::string_view pattern, std::string_view text) {
  if (n < 1 || pattern.empty() || text.empty()) return 0;
  // A one-character pattern steps by one as well, so one loop serves both forms.
  std::size_t at = text.find(pattern);
  for (int found = 1; at != std::string_view::npos; ++found) {
    if (found == n) return static_cast<int>(at) + 1;
    // Moves on by one character, so overlapping matches count here, unlike in CountOccurrences:
    // the third "aa" in "aaaa" is at position 3.
    at = text.find(pattern, at + 1);
  }
  return 0;
}

bool RemoveOption(std::string_view keyword, std::string& text) {
  // The keyword is compared as given and so must be in upper case. The text stays upper-cased even
  // when nothing is removed.
  text = UpperText(text);
  bool removed = false;
  int occurrence = 1;
  while (!keyword.empty()) {
    int position = FindOccurrence(occurrence, keyword, text);
    if (position == 0) break;
    std::size_t start = static_cast<std::size_t>(position) - 1;
    std::size_t after = start + keyword.size();
    if (after < text.size() && ContinuesWord(text[after])) {
      // Steps past a longer word. With "DESC" in "DESCR DESC" the first match is skipped, the
      // second is erased, and "DESCR" remains after trimming.
      ++occurrence;
    } else {
      // The occurrence number stays, because the next match moves down into the erased one's
      // place.
      text.erase(start, keyword.size());
      removed = true;
    }
  }
  text = TrimBlanks(text);
  return removed;
}

// A negative n would turn into a huge size in the cast, so it gives an empty text instead.
std::string RepeatChar(char c, int n) { return n > 0 ? std::string(static_cast<std::size_t>(n), c) : std::string(); }

std::string ChooseText(bool flag, std::string_view a, std::string_view b) { return std::string(flag ? a : b); }

}  // namespace support
