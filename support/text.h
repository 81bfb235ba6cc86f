// The engine's small text helpers. Texts are Windows-1252 byte strings;
// positions are 1-based. Case and "is a letter" follow Windows-1252 whatever the
// process locale is. None of them records an error.
#pragma once

#include <string>
#include <string_view>

namespace support {

// Remove characters with codes 0 to 32 from both ends, the start, or the end.
// Characters 128 to 255 (the non-breaking blank 160 among them) are kept.
std::string TrimBlanks(std::string_view text);
std::string TrimLeading(std::string_view text);
std::string TrimTrailing(std::string_view text);

std::string UpperText(std::string_view text);
char UpperChar(char c);
char LowerChar(char c);
// The text with only the letters A-Z turned into a-z; every other byte,
// accented letters among them, stays as it is.
std::string LowerLatinLetters(std::string_view text);
// The same the other way: only a-z become A-Z.
std::string UpperLatinLetters(std::string_view text);

// True when the text is not empty and starts with a letter.
bool IsAlphaStart(std::string_view text);

// Occurrences of pattern in text; 0 when either is empty. A longer pattern is
// counted without overlap (after a match the search goes on behind it).
int CountOccurrences(std::string_view pattern, std::string_view text);

// Position of the n-th occurrence of pattern in text, 0 when there are fewer
// than n (or n is below 1, or either text is empty). A longer pattern's
// occurrences may overlap: the next search starts one character after the
// previous match's start.
int FindOccurrence(int n, std::string_view pattern, std::string_view text);

// Takes an option word (given upper-cased with a leading blank, such as
// " NOCASE") out of a command text. The text is upper-cased and trimmed; every
// occurrence not followed by a letter, digit, '\' or '_' is removed. Returns
// whether one was removed.
bool RemoveOption(std::string_view keyword, std::string& text);

// n copies of c; empty for n of 0 or less.
std::string RepeatChar(char c, int n);

std::string ChooseText(bool flag, std::string_view a, std::string_view b);

}  // namespace support
