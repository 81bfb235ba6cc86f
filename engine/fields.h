// The fields of the current table: what they are, where they lie in the field
// buffer, and typed, checked access to their values there.
//
// Every routine applies the in-use guard (error 215 when no table is open)
// and records error 220 "Invalid field number. [<Routine>(<n>)]" for a number
// that names no field; it then returns its neutral result (blank, 0, empty,
// false or nullptr) and changes nothing. Field numbers count from 1.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/table_types.h"

namespace engine {

// Type letter C, D, F, L, M or N (B, G and P read as M); ' ' for a bad number.
char FieldType(int n);

// Field length; for a D field the length of its display form: 10 with
// CenturyOn, 8 without.
uint8_t FieldLen(int n);

uint8_t FieldDec(int n);

// Address of field n's place in the field buffer; 0 gives the buffer's start,
// the deleted flag. The place has FieldPlaceSize bytes (records.h); prefer
// the typed accessors below, which check type and bounds.
uint8_t* FieldAddress(int n);

// Bytes of the current table's field buffer; 0 when no table is open (no
// error is recorded).
uint16_t FieldBufferBytes();

// Field name, up to 10 characters, uppercase.
std::string Field(int n);

// Number of the field with this name (cut to 10 characters, trailing blanks
// ignored, ASCII letters in any case); 0 without error when none has it.
int FieldNo(std::string_view name);

// Number of fields; 0 when no table is open.
uint8_t FieldCount();

// --- Typed access to the field buffer -------------------------------------
// A field of another kind than the accessor serves records error 211
// "Field <n> (<type>) is not a <kind> field. [<Routine>(<n>)]".

// C: the text with its length byte (the full field length after a read);
// D: the date in the display form of the current date type.
std::string FieldText(int n);
// C: cut to the field length (FieldsToRecord pads it with blanks);
// D: a display-form date, cut to 10 characters (checked when the record is
// built). False when refused.
bool SetFieldText(int n, std::string_view text);

// N and F in either machine form, M as its block number.
double FieldNumber(int n);
// N and F: with decimals as given; without, rounded to the nearest whole
// number, which must lie in the 32-bit range. False when refused.
bool SetFieldNumber(int n, double value);

// N and F without decimals, and M (the memo block number).
int32_t FieldInteger(int n);
bool SetFieldInteger(int n, int32_t value);

bool FieldLogical(int n);
bool SetFieldLogical(int n, bool value);

// The deleted flag of the field buffer (byte 0).
bool FieldBufferDeleted();
// Sets or clears it; the record takes it over when it is next written.
void SetFieldBufferDeleted(bool deleted);

// The same on a given work area.
char FieldType(const WorkArea& area, int n);
uint8_t FieldLen(const WorkArea& area, int n);
uint8_t FieldDec(const WorkArea& area, int n);
uint8_t* FieldAddress(WorkArea& area, int n);
uint16_t FieldBufferBytes(const WorkArea& area);
std::string Field(const WorkArea& area, int n);
int FieldNo(const WorkArea& area, std::string_view name);
uint8_t FieldCount(const WorkArea& area);
std::string FieldText(WorkArea& area, int n);
bool SetFieldText(WorkArea& area, int n, std::string_view text);
double FieldNumber(WorkArea& area, int n);
bool SetFieldNumber(WorkArea& area, int n, double value);
int32_t FieldInteger(WorkArea& area, int n);
bool SetFieldInteger(WorkArea& area, int n, int32_t value);
bool FieldLogical(WorkArea& area, int n);
bool SetFieldLogical(WorkArea& area, int n, bool value);
bool FieldBufferDeleted(const WorkArea& area);
bool SetFieldBufferDeleted(WorkArea& area, bool deleted);

}  // namespace engine
