// Field fetches of the evaluator: the value of one field of the current
// record of a work area, read from its record buffer.
#pragma once

#include <cstdint>

#include "parser/work_stack.h"

namespace parser {

// Pushes field `number` of the table in work area `area` as
// a value of `type` (C, N, L, D or M). An empty work area, a table without
// records or a field number the table does not have gives the blank value:
// blanks of the field's length (an empty text when there is no such field),
// 0, false, the empty date, an empty memo. Returns false when a text does not
// fit the working pool (error 354 recorded).
bool FetchField(WorkStack& stack, char type, int32_t number, int32_t area);

}  // namespace parser
