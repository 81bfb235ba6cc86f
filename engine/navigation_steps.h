// Building blocks of the navigation routines: reading a record into both
// buffers, the end-of-file state, and the index order through the index hooks.
// They act on a given work area and neither clear nor guard anything.
#pragma once

#include <cstdint>

#include "engine/work_area.h"

namespace engine {

// GetDbfRecord and unpacking into the field buffer; false when the read failed.
bool ReadRecord(WorkArea& area, int32_t r);

// Blank record, current record number = record count + 1, BOF and EOF set.
void SetEofState(WorkArea& area);

// The walks of GoTop, GoBottom and Skip.
void GoTopOn(WorkArea& area);
void GoBottomOn(WorkArea& area);
void SkipOn(WorkArea& area, int32_t n);

// The index order. Indexed() is decided once at the start of an operation;
// the other calls go to the index hook slots, and to the record-number order
// when a slot is empty.
struct IndexOrder {
  bool indexed = false;

  static IndexOrder ForCurrentTable();

  void ReadBracket(bool flag) const;  // SetReadSemaphoreProc
  int32_t First(const WorkArea& area) const;
  int32_t Last(const WorkArea& area) const;
  int32_t Next(int32_t current) const;
  int32_t Prior(int32_t current) const;
  bool AtEof(const WorkArea& area) const;
  bool AtBof(const WorkArea& area) const;
  void SetEof() const;
  void SetBof() const;
  void Synchronise() const;
  void RefreshCurrentKey() const;
};

}  // namespace engine
