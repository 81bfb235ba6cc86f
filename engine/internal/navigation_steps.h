// Building blocks of the navigation routines: reading a record into both
// buffers, the end-of-file state, and the index order through the index hooks.
// They act on a given work area and neither clear nor guard anything.
#pragma once

#include <cstdint>

#include "engine/internal/work_area.h"

namespace engine {

// GetDbfRecord and unpacking into the field buffer; false when the read failed.
bool ReadRecord(WorkArea& area, int32_t r);

// Blank record, current record number = record count + 1, BOF and EOF set.
void SetEofState(WorkArea& area);

// The record count refresh of the steps that walk on (Skip forward, dEOF):
// the file size is asked only when the position has reached the known last
// record or gone past it. A table open shared only ever grows - packing it
// takes an exclusive open - so before that point a fresh count could only be
// larger and would change nothing; this spares a file-size query per record.
void RefreshCountAtTheEnd(WorkArea& area);

// The walks of GoTop, GoBottom and Skip.
void GoTopOn(WorkArea& area);
void GoBottomOn(WorkArea& area);
void SkipOn(WorkArea& area, int32_t n);

// The index order. Indexed() is decided once at the start of an operation;
// the other calls go to the index hook slots, and to the record-number order
// when a slot is empty.
struct IndexOrder {
  WorkArea* area = nullptr;
  bool indexed = false;

  static IndexOrder For(WorkArea& area);

  void ReadBracket(bool flag) const;  // SetReadSemaphoreProc
  int32_t First() const;
  int32_t Last() const;
  int32_t Next(int32_t current) const;
  int32_t Prior(int32_t current) const;
  bool AtEof() const;
  bool AtBof() const;
  void SetEof() const;
  void SetBof() const;
  void Synchronise() const;
  void RefreshCurrentKey() const;
};

}  // namespace engine
