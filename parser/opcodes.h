// The numbers of the compiled form: data tags of stack entries and the
// opcodes of the S stack program. Function opcodes are the lexer's keyword
// token codes; field fetches and operators have their own ranges.
#pragma once

#include <cstdint>

namespace parser {

// Data tags of S and W stack entries.
constexpr int32_t kTagText = 331;     // C: pointer to a NUL-terminated text
constexpr int32_t kTagNumber = 332;   // N: double
constexpr int32_t kTagInteger = 333;  // L, and small integers (field and work-area numbers)
constexpr int32_t kTagDate = 334;     // D: double holding a Julian Day Number
constexpr int32_t kTagMemo = 335;     // M: pointer to the memo text in the working pool

// Opcodes of the S stack program.
constexpr int32_t kOpPushConstant = 0;
constexpr int32_t kOpEnd = -1;

// Functions (the keyword token codes).
constexpr int32_t kOpAbs = 257;
constexpr int32_t kOpAsc = 259;
constexpr int32_t kOpAt = 261;
constexpr int32_t kOpCdow = 264;
constexpr int32_t kOpChr = 266;
constexpr int32_t kOpCmonth = 267;
constexpr int32_t kOpCtod = 269;
constexpr int32_t kOpDate = 270;
constexpr int32_t kOpDay = 271;
constexpr int32_t kOpDeleted = 272;
constexpr int32_t kOpDow = 274;
constexpr int32_t kOpDtoc = 275;
constexpr int32_t kOpDtos = 277;
constexpr int32_t kOpIif = 283;
constexpr int32_t kOpInt = 284;
constexpr int32_t kOpLeft = 288;
constexpr int32_t kOpLen = 289;
constexpr int32_t kOpLower = 292;
constexpr int32_t kOpLtrim = 293;
constexpr int32_t kOpMax = 294;
constexpr int32_t kOpMin = 295;
constexpr int32_t kOpMod = 296;
constexpr int32_t kOpMonth = 297;
constexpr int32_t kOpRecno = 300;
constexpr int32_t kOpReplicate = 301;
constexpr int32_t kOpRight = 302;
constexpr int32_t kOpRound = 303;
constexpr int32_t kOpRtrim = 305;
constexpr int32_t kOpSoundex = 308;
constexpr int32_t kOpSpace = 310;
constexpr int32_t kOpStr = 311;
constexpr int32_t kOpStuff = 312;
constexpr int32_t kOpSubstr = 313;
constexpr int32_t kOpTrim = 316;
constexpr int32_t kOpUpper = 318;
constexpr int32_t kOpVal = 319;
constexpr int32_t kOpYear = 320;

// Field fetches: field number as argument; the aliased forms take the
// work-area number as a second argument.
constexpr int32_t kOpFieldC = 321;
constexpr int32_t kOpFieldN = 322;
constexpr int32_t kOpFieldL = 323;
constexpr int32_t kOpFieldD = 324;
constexpr int32_t kOpFieldM = 325;
constexpr int32_t kOpAliasFieldC = 326;
constexpr int32_t kOpAliasFieldN = 327;
constexpr int32_t kOpAliasFieldL = 328;
constexpr int32_t kOpAliasFieldD = 329;
constexpr int32_t kOpAliasFieldM = 330;

// Operators, one opcode per operand types.
constexpr int32_t kOpAddNN = 347;
constexpr int32_t kOpAddDN = 348;
constexpr int32_t kOpAddND = 349;
constexpr int32_t kOpAddCC = 350;
constexpr int32_t kOpSubNN = 351;
constexpr int32_t kOpSubDN = 352;
constexpr int32_t kOpSubDD = 353;
constexpr int32_t kOpSubCC = 354;
constexpr int32_t kOpMul = 355;
constexpr int32_t kOpDiv = 356;
constexpr int32_t kOpPow = 357;
constexpr int32_t kOpEqN = 358;
constexpr int32_t kOpEqD = 359;
constexpr int32_t kOpEqC = 360;
constexpr int32_t kOpEqL = 361;
constexpr int32_t kOpExactEqC = 362;
constexpr int32_t kOpContainedC = 363;
constexpr int32_t kOpGtN = 364;
constexpr int32_t kOpGtD = 365;
constexpr int32_t kOpGtC = 366;
constexpr int32_t kOpLtN = 367;
constexpr int32_t kOpLtD = 368;
constexpr int32_t kOpLtC = 369;
constexpr int32_t kOpNeN = 370;
constexpr int32_t kOpNeD = 371;
constexpr int32_t kOpNeC = 372;
constexpr int32_t kOpNeL = 373;
constexpr int32_t kOpLeN = 374;
constexpr int32_t kOpLeD = 375;
constexpr int32_t kOpLeC = 376;
constexpr int32_t kOpGeN = 377;
constexpr int32_t kOpGeD = 378;
constexpr int32_t kOpGeC = 379;
constexpr int32_t kOpOr = 380;
constexpr int32_t kOpAnd = 381;
constexpr int32_t kOpNot = 382;
constexpr int32_t kOpNegate = 383;

// The empty date, greater than every real date.
constexpr double kEmptyDate = 1e100;
// The quotient of a division by zero when the error routine returns.
constexpr double kDivideByZeroResult = 1e250;

}  // namespace parser
