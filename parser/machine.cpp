/*
 * Runs a compiled program, one entry at a time, on the expression's working stack. Step sorts an
 * entry by opcode into constants, field fetches, operators and functions; operands come off the
 * stack last one first, and the result goes back on. New texts are mostly built in the scratch
 * buffer and then pushed, whereas functions such as LEFT and UPPER change the top text where it
 * lies. The compiler has already checked types, so the code reads a value's union member without
 * testing its tag. A step that returns false stops the run.
 */
#include "parser/machine.h"

#include <cmath>
#include <cstring>
#include <string>
#include <string_view>

#include "engine/internal/work_area.h"
#include "engine/internal/work_areas.h"
#include "parser/date_values.h"
#include "parser/field_fetch.h"
#include "parser/number_functions.h"
#include "parser/number_text.h"
#include "parser/opcodes.h"
#include "parser/text_functions.h"
#include "parser/work_stack.h"
#include "support/error_codes.h"
#include "support/errors.h"

namespace parser {

namespace {

// The view points at the characters and not at the entry, so it stays usable after the entry has
// been popped, until something is pushed over the text.
std::string_view TextOf(const WEntry& e) { return {e.value.text, e.length}; }

class Machine {
 public:
  explicit Machine(CompiledExpression& expression)
      : stack_(expression), program_(expression.program), home_(expression.home_area) {}

  bool Run() {
    for (const SEntry& entry : program_) {
      if (entry.opcode == kOpEnd) return true;
      if (!Step(entry)) return false;
    }
    // A program that runs out without an end entry also counts as finished.
    return true;
  }

 private:
  // Relies on the numbering of the opcodes: field fetches form one closed range, operators start
  // at kOpAddNN, and what is left is taken as a function.
  bool Step(const SEntry& entry) {
    const int32_t op = entry.opcode;
    if (op == kOpPushConstant) return PushConstant(entry);
    if (op >= kOpFieldC && op <= kOpAliasFieldM) return Fetch(op);
    if (op >= kOpAddNN) return RunOperator(op);
    return RunFunction(op, entry.arg_count);
  }

  bool PushConstant(const SEntry& entry) {
    switch (entry.tag) {
      case kTagText: return stack_.PushText(entry.value.text, std::strlen(entry.value.text));
      case kTagNumber: stack_.PushNumber(entry.value.number); return true;
      case kTagDate: stack_.PushDate(entry.value.number); return true;
      // Carries logicals as well as the field and area numbers that a fetch takes from the stack.
      default: stack_.PushInteger(entry.value.integer); return true;
    }
  }

  bool Fetch(int32_t op) {
    // The order must match the order of the field opcodes, since the distance from the first
    // opcode of the group is the index.
    static constexpr char kTypes[] = {'C', 'N', 'L', 'D', 'M'};
    const bool aliased = op >= kOpAliasFieldC;
    // The area lies above the field number and must come off first. Field 2 of area 3 is pushed as
    // 2, then 3, then the alias fetch. Without an alias just the field number is there.
    const int32_t area = aliased ? stack_.Pop().value.integer : HomeArea();
    const int32_t field = stack_.Pop().value.integer;
    return FetchField(stack_, kTypes[op - (aliased ? kOpAliasFieldC : kOpFieldC)], field, area);
  }

  double PopNumber() { return stack_.Pop().value.number; }
  bool PopLogical() { return stack_.Pop().value.integer != 0; }
  // Counts and positions arrive as doubles; the fraction is dropped, so 2.9 counts as 2.
  int64_t PopCount() { return TruncToInt64(PopNumber()); }

  bool PushBuilt(size_t length) { return stack_.PushText(scratch_, length); }

  bool RunOperator(int32_t op) {
    // The two operators with one operand are handled before two entries are popped below.
    if (op == kOpNot) {
      stack_.PushLogical(!PopLogical());
      return true;
    }
    if (op == kOpNegate) {
      stack_.PushNumber(-PopNumber());
      return true;
    }
    // The right operand was pushed last, so it comes off first; swapping these lines would turn A
    // - B into B - A.
    const WEntry right = stack_.Pop();
    const WEntry left = stack_.Pop();
    switch (op) {
      case kOpAddCC: return PushBuilt(ConcatTexts(TextOf(left), TextOf(right), scratch_));
      case kOpSubCC: return PushBuilt(ConcatMovingBlanks(TextOf(left), TextOf(right), scratch_));
      // A single equals sign asks for a matching beginning, while the exact form below compares
      // the whole texts.
      case kOpEqC: return Logical(TextBeginsWith(TextOf(left), TextOf(right)));
      case kOpExactEqC: return Logical(TextOf(left) == TextOf(right));
      case kOpNeC: return Logical(TextOf(left) != TextOf(right));
      case kOpContainedC: return Logical(TextOccursIn(TextOf(left), TextOf(right)));
      case kOpGtC: return Logical(CompareTexts(TextOf(left), TextOf(right)) > 0);
      case kOpLtC: return Logical(CompareTexts(TextOf(left), TextOf(right)) < 0);
      case kOpLeC: return Logical(CompareTexts(TextOf(left), TextOf(right)) <= 0);
      case kOpGeC: return Logical(CompareTexts(TextOf(left), TextOf(right)) >= 0);
      case kOpEqL: return Logical((left.value.integer != 0) == (right.value.integer != 0));
      case kOpNeL: return Logical((left.value.integer != 0) != (right.value.integer != 0));
      case kOpOr: return Logical(left.value.integer != 0 || right.value.integer != 0);
      case kOpAnd: return Logical(left.value.integer != 0 && right.value.integer != 0);
      default: return NumericOperator(op, left.value.number, right.value.number);
    }
  }

  bool NumericOperator(int32_t op, double a, double b) {
    switch (op) {
      case kOpAddNN: stack_.PushNumber(a + b); return true;
      // An empty date stays empty: 1e100 + 30 is still 1e100 in a double.
      case kOpAddDN:
      case kOpAddND: stack_.PushDate(a + b); return true;
      case kOpSubNN:
      // The difference of two dates is a number of days, while a date less a number is a date
      // again.
      case kOpSubDD: stack_.PushNumber(a - b); return true;
      case kOpSubDN: stack_.PushDate(a - b); return true;
      case kOpMul: stack_.PushNumber(a * b); return true;
      case kOpDiv: stack_.PushNumber(Divide(a, b)); return true;
      case kOpPow: stack_.PushNumber(Power(a, b)); return true;
      case kOpEqN:
      case kOpEqD: return Logical(a == b);
      case kOpNeN:
      case kOpNeD: return Logical(a != b);
      // Dates compare as plain numbers, so the empty date, 1e100, ranks after real dates.
      case kOpGtN:
      case kOpGtD: return Logical(a > b);
      case kOpLtN:
      case kOpLtD: return Logical(a < b);
      case kOpLeN:
      case kOpLeD: return Logical(a <= b);
      default: return Logical(a >= b);
    }
  }

  // Division by zero records the error but does not stop the program; a fixed value takes the
  // place of the quotient and the run goes on.
  static double Divide(double a, double b) {
    if (b != 0) return a / b;
    support::SetError(support::kEvaluationError, "Error during evaluation: Divide by 0 [Evaluate/Engine]");
    return kDivideByZeroResult;
  }

  bool Logical(bool value) {
    stack_.PushLogical(value);
    return true;
  }

  bool Number(double value) {
    stack_.PushNumber(value);
    return true;
  }

  bool RunFunction(int32_t op, int32_t arg_count) {
    switch (op) {
      case kOpLeft:
      case kOpRight:
      case kOpSubstr:
      case kOpLtrim:
      case kOpRtrim:
      case kOpTrim:
      case kOpUpper:
      case kOpLower: return InPlaceFunction(op);
      case kOpCdow:
      case kOpCmonth:
      case kOpCtod:
      case kOpDay:
      case kOpDow:
      case kOpDtoc:
      case kOpDtos:
      case kOpMonth:
      case kOpYear:
      case kOpDate: return DateFunction(op);
      default: return OtherFunction(op, arg_count);
    }
  }

  // Functions that change the text on top of the stack where it lies.
  bool InPlaceFunction(int32_t op) {
    TextPart part;
    if (op == kOpSubstr) {
      // The count was pushed after the position, so it is popped first; the text then lies on top
      // and its length can be read.
      const int64_t count = PopCount();
      const int64_t position = PopCount();
      part = SubstrPart(stack_.Top().length, position, count);
    } else if (op == kOpLeft || op == kOpRight) {
      // The count lies above the text: it comes off before the text's length
      // is read (the order of a call's arguments is not fixed).
      const int64_t count = PopCount();
      const size_t length = stack_.Top().length;
      part = op == kOpLeft ? LeftPart(length, count) : RightPart(length, count);
    }
    WEntry& top = stack_.Top();
    const std::string_view text = TextOf(top);
    switch (op) {
      // Changing case keeps the length, so these two return before the move below.
      case kOpUpper: UpperInPlace(top.value.text, top.length); return true;
      case kOpLower: LowerInPlace(top.value.text, top.length); return true;
      // Two blanks, AB and one blank give start 2 and length 3; RTRIM on the same text gives start
      // 0 and length 4.
      case kOpLtrim: part = {LeadingBlanks(text), text.size() - LeadingBlanks(text)}; break;
      case kOpRtrim:
      case kOpTrim: part = {0, text.size() - TrailingBlanks(text)}; break;
      default: break;
    }
    // Source and target may overlap, which memcpy does not allow. Start 2 and length 2 turn ABCDEF
    // into CD.
    std::memmove(top.value.text, top.value.text + part.start, part.length);
    stack_.ShortenTopText(part.length);
    return true;
  }

  bool DateFunction(int32_t op) {
    if (op == kOpDate) {
      stack_.PushDate(TodayJulian());
      return true;
    }
    if (op == kOpCtod) {
      const std::string_view text = TextOf(stack_.Pop());
      stack_.PushDate(DisplayToJulian(text));
      return true;
    }
    // From here on the functions take one date, so it can be popped before the opcode is looked
    // at.
    const double date = PopNumber();
    switch (op) {
      case kOpDay: return Number(DayOfMonth(date));
      case kOpMonth: return Number(MonthNumber(date));
      case kOpYear: return Number(YearNumber(date));
      case kOpDow: return Number(DayOfWeek(date));
      case kOpDtos:
        JulianToSortable(date, scratch_);
        return PushBuilt(8);
      default: break;
    }
    // Three opcodes are left at this point, and the last branch stands for CMONTH.
    const std::string text = op == kOpDtoc ? JulianToDisplay(date) : op == kOpCdow ? DayNameOf(date) : MonthNameOf(date);
    return stack_.PushText(text.data(), text.size());
  }

  bool OtherFunction(int32_t op, int32_t arg_count) {
    switch (op) {
      case kOpAbs: return Number(std::fabs(PopNumber()));
      case kOpInt: return Number(std::trunc(PopNumber()));
      case kOpAsc: {
        const std::string_view text = TextOf(stack_.Pop());
        // The unsigned cast keeps codes above 127 positive: byte 200 gives 200, not -56. An empty
        // text gives 0.
        return Number(text.empty() ? 0 : static_cast<unsigned char>(text[0]));
      }
      case kOpLen: return Number(stack_.Pop().length);
      case kOpVal: return Number(ReadDecimalPrefix(TextOf(stack_.Pop())));
      case kOpAt: {
        // AT names the sought text first, so the text to search lies on top.
        const WEntry in = stack_.Pop();
        const WEntry what = stack_.Pop();
        return Number(TextPosition(TextOf(what), TextOf(in)));
      }
      case kOpChr: {
        // Keeps the low 8 bits: 321 gives 65, the letter A.
        scratch_[0] = static_cast<char>(static_cast<uint8_t>(PopCount() & 0xFF));
        // Code 0 gives the empty text, since a NUL would end the text anyway.
        return PushBuilt(scratch_[0] == '\0' ? 0 : 1);
      }
      case kOpSpace: return PushBuilt(Spaces(PopCount(), scratch_));
      case kOpReplicate: {
        const int64_t count = PopCount();
        return PushBuilt(Replicate(TextOf(stack_.Pop()), count, scratch_));
      }
      case kOpSoundex: return PushBuilt(Soundex(TextOf(stack_.Pop()), scratch_));
      case kOpStr: return Str(arg_count);
      case kOpStuff: {
        // Arguments come off in reverse: insert, count, position, then the text. The insert is
        // still read after its pop, so nothing may be pushed before the result is built.
        const WEntry insert = stack_.Pop();
        const int64_t count = PopCount();
        const int64_t position = PopCount();
        return PushBuilt(Stuff(TextOf(stack_.Pop()), position, count, TextOf(insert), scratch_));
      }
      case kOpIif: {
        // Both branches have been evaluated by now, so an error in the branch not chosen has been
        // recorded all the same.
        const WEntry otherwise = stack_.Pop();
        const WEntry then = stack_.Pop();
        const std::string_view chosen = PopLogical() ? TextOf(then) : TextOf(otherwise);
        std::memcpy(scratch_, chosen.data(), chosen.size());
        return PushBuilt(chosen.size());
      }
      case kOpMax:
      case kOpMin: {
        const WEntry b = stack_.Pop();
        const WEntry a = stack_.Pop();
        const bool take_a = op == kOpMax ? a.value.number > b.value.number : a.value.number < b.value.number;
        const double value = take_a ? a.value.number : b.value.number;
        // One tag is enough, because the signatures accept two numbers or two dates but no
        // mixture.
        if (a.tag == kTagDate) stack_.PushDate(value); else stack_.PushNumber(value);
        return true;
      }
      case kOpMod: {
        // Popped in its own statement, because the order in which a call's arguments are evaluated
        // is not fixed.
        const double b = PopNumber();
        return Number(Modulo(PopNumber(), b));
      }
      case kOpRound: {
        const double places = PopNumber();
        return Number(RoundCut(PopNumber(), places));
      }
      case kOpRecno: return Number(RecordNumber());
      case kOpDeleted: return Logical(CurrentRecordDeleted());
      // An unknown opcode stops the run.
      default: return false;
    }
  }

  // The argument count tells which optional values lie on the stack. With two arguments the width
  // is popped and decimals are 0; with one the width is 10.
  bool Str(int32_t arg_count) {
    const int64_t decimals = arg_count >= 3 ? PopCount() : 0;
    const int64_t width = arg_count >= 2 ? PopCount() : 10;
    return PushBuilt(FormatNumber(PopNumber(), width, decimals, scratch_));
  }

  // The work area of fields without an alias.
  uint8_t HomeArea() const { return home_ != kFollowsCurrentArea ? home_ : engine::CurrentArea(); }

  double RecordNumber() const {
    const engine::WorkArea* area = engine::AreaInSlot(HomeArea());
    // An unused work area gives record number 0.
    return area == nullptr ? 0 : area->current_record;
  }

  bool CurrentRecordDeleted() const {
    const engine::WorkArea* area = engine::AreaInSlot(HomeArea());
    // The first byte of a dBASE record is its deletion mark, an asterisk when the record is
    // deleted.
    return area != nullptr && !area->record.empty() && area->record[0] == '*';
  }

  WorkStack stack_;
  // Refers to the expression's own program, so the expression must outlive the machine.
  const std::vector<SEntry>& program_;
  // Turned into a slot at each use by HomeArea, so an expression without a home follows a change
  // of the current area.
  uint8_t home_;  // the work area of fields without an alias
  // Results of the functions that build a new text; 255 characters and a NUL.
  char scratch_[kTextBufferSize + 1];
};

}  // namespace

// Returns false when a step failed, for instance a text that did not fit the pool.
bool RunProgram(CompiledExpression& expression) {
  Machine machine(expression);
  return machine.Run();
}

}  // namespace parser
