/*
 * Holds day and month names in six languages as fixed-width text and picks one by date type and
 * position. The date type is mapped to a language, whose number indexes the two table arrays; the
 * NameTable handed out is a view into constant text, so it stays valid for the whole run. NameSlot
 * finds a name by slot width alone, which makes the padding blanks inside the literals part of the
 * data.
 */
#include "support/date_names.h"

namespace support {

namespace {

// Days Sunday first, months January first.
constexpr char kEnglishDays[] =
    "Sunday   Monday   Tuesday  WednesdayThursday Friday   Saturday ";
constexpr char kItalianDays[] =
    "Domenica Lunedi   Martedi  MercolediGiovedi  Venerdi  Sabato   ";
// Each table has its own slot width, set by its longest name: 8 here for "Dimanche", 10 in the
// German table for "Donnerstag".
constexpr char kFrenchDays[] =
    "DimancheLundi   Mardi   MercrediJeudi   VendrediSamedi  ";
constexpr char kGermanDays[] =
    "Sonntag   Montag    Dienstag  Mittwoch  DonnerstagFreitag   Samstag   ";
constexpr char kSpanishDays[] =
    "Domingo  Lunes    Martes   MiercolesJueves   Viernes  Sabado   ";
constexpr char kRussianDays[] =
    "\x82\xAE\xE1\xAA\xE0\xA5\xE1\xA5\xAD\xEC\xA5"
    "\x8F\xAE\xAD\xA5\xA4\xA5\xAB\xEC\xAD\xA8\xAA"
    "\x82\xE2\xAE\xE0\xAD\xA8\xAA    "
    "\x91\xE0\xA5\xA4\xA0      "
    "\x97\xA5\xE2\xA2\xA5\xE0\xA3    "
    "\x8F\xEF\xE2\xAD\xA8\xE6\xA0    "
    "\x91\xE3\xA1\xA1\xAE\xE2\xA0    ";

constexpr char kEnglishMonths[] =
    "January  February March    April    May      June     "
    "July     August   SeptemberOctober  November December ";
constexpr char kItalianMonths[] =
    "Gennaio  Febbraio Marzo    Aprile   Maggio   Giugno   "
    "Luglio   Agosto   SettembreOttobre  Novembre Dicembre ";
// The literal is broken after \x82 because a hex escape takes in as many hex digits as follow, and
// the "ce" of "cembre" would be read as part of it.
constexpr char kFrenchMonths[] =
    "Janvier  F\x82vrier  Mars     Avril    Mai      Juin     "
    "Juillet  Ao\x96t     SeptembreOctobre  Novembre D\x82"
    "cembre ";
constexpr char kGermanMonths[] =
    "Januar   Februar  M\x84rz     April    Mai      Juni     "
    "Juli     August   SeptemberOktober  November Dezember ";
constexpr char kSpanishMonths[] =
    "Enero     Febrero   Marzo     Abril     Mayo      Junio     "
    "Julio     Agosto    SeptiembreOctubre   Noviembre Diciembre ";
constexpr char kRussianMonths[] =
    "\x9F\xAD\xA2\xA0\xE0\xEC  "
    "\x94\xA5\xA2\xE0\xA0\xAB\xEC "
    "\x8C\xA0\xE0\xE2    "
    "\x80\xAF\xE0\xA5\xAB\xEC  "
    "\x8C\xA0\xA9     "
    "\x88\xEE\xAD\xEC    "
    "\x88\xEE\xAB\xEC    "
    "\x80\xA2\xA3\xE3\xE1\xE2  "
    "\x91\xA5\xAD\xE2\xEF\xA1\xE0\xEC"
    "\x8E\xAA\xE2\xEF\xA1\xE0\xEC "
    "\x8D\xAE\xEF\xA1\xE0\xEC  "
    "\x84\xA5\xAA\xA0\xA1\xE0\xEC ";

// N counts the terminating NUL, hence N - 1. The tables below are constexpr, so reaching the throw
// stops compilation instead of raising an exception at run time.
template <std::size_t N>
constexpr NameTable Table(const char (&text)[N], int width, int names) {
  // A slot width that does not divide the text would shift every later name.
  if (static_cast<int>(N - 1) != width * names) throw "name table length";
  return {std::string_view(text, N - 1), width};
}

// Rows follow the order of Language, here and in kMonths; a new language needs its row at the same
// place in both.
constexpr NameTable kDays[] = {
    Table(kEnglishDays, 9, 7), Table(kItalianDays, 9, 7),  Table(kFrenchDays, 8, 7),
    Table(kGermanDays, 10, 7), Table(kSpanishDays, 9, 7), Table(kRussianDays, 11, 7),
};

constexpr NameTable kMonths[] = {
    Table(kEnglishMonths, 9, 12), Table(kItalianMonths, 9, 12),  Table(kFrenchMonths, 9, 12),
    Table(kGermanMonths, 9, 12),  Table(kSpanishMonths, 10, 12), Table(kRussianMonths, 8, 12),
};

enum Language { kEnglish, kItalian, kFrench, kGerman, kSpanish, kRussian };

// Date types without a case of their own, out-of-range values included, fall back to English, so
// the result is a valid index into both arrays.
Language LanguageOf(int date_type) {
  switch (date_type) {
    case 3: return kItalian;
    case 4:
    case 7: return kFrench;
    case 5: return kGerman;
    case 6: return kSpanish;
    case 8: return kRussian;
    default: return kEnglish;
  }
}

}  // namespace

NameTable DayNameTable(int date_type) { return kDays[LanguageOf(date_type)]; }

NameTable MonthNameTable(int date_type) { return kMonths[LanguageOf(date_type)]; }

// Slot 2 of the Italian days starts at (2 - 1) * 9 = 9 and gives "Lunedi" with three blanks. The
// range check comes before the subtraction, so 0 and negative numbers never turn into a huge
// offset.
std::string NameSlot(const NameTable& table, int n) {
  std::size_t width = static_cast<std::size_t>(table.width);
  std::size_t count = table.slots.size() / width;
  if (n < 1 || static_cast<std::size_t>(n) > count) return std::string(width, ' ');
  return std::string(table.slots.substr((static_cast<std::size_t>(n) - 1) * width, width));
}

}  // namespace support
