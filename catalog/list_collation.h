// How the entry list orders text: as a person expects in the user's language,
// through an ICU collator. Case and accents count less than letters do, the
// way the language has it ("emile", "Emile", "émile" and "Émile" side by side,
// before "Zola"), and digits inside a text count as numbers ("Part 2" before
// "Part 10"). Texts are Windows-1252.
//
// The language comes from LC_ALL, else LC_COLLATE, else LANG; for "C",
// "POSIX", nothing set or a language ICU has no rules for, the root collation
// (the Unicode default order) serves.
//
// A collation never changes after it is made, so it may be used from several
// threads at once.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

struct UCollator;

namespace catalog {

// The first 24 bytes of a text's sort key as three big-endian numbers, zeros
// after the key's end. Two texts whose prefixes differ compare as their
// prefixes do; equal prefixes say nothing (Compare decides). 24 bytes hold
// the first 12 to 20 letters of a text.
struct SortKeyPrefix {
  std::array<uint64_t, 3> words{};
  auto operator<=>(const SortKeyPrefix&) const = default;
};

class ListCollation {
 public:
  // The collation for an ICU locale name ("fr_CA"; "" for the root).
  explicit ListCollation(const std::string& locale);
  ~ListCollation();
  ListCollation(ListCollation&&) noexcept;
  ListCollation& operator=(ListCollation&&) noexcept;

  // The collation of the user's language (see above).
  static ListCollation ForUserLanguage();

  // <0, 0 or >0 as `a` sorts before, with or after `b`.
  int Compare(std::string_view a, std::string_view b) const;
  SortKeyPrefix Prefix(std::string_view text) const;
  // Appends the text's whole sort key: two texts compare as their keys do
  // byte by byte.
  void AppendSortKey(std::string_view text, std::string& out) const;

  // The locale whose rules are in use ("" for the root).
  std::string RulesLocale() const;

 private:
  UCollator* collator_ = nullptr;
};

// The ICU locale name for the user's language from the environment: "fr_CA"
// for LC_ALL=fr_CA.UTF-8, "" when none is set or it is "C" or "POSIX".
std::string CollationLocaleFromEnvironment();

}  // namespace catalog
