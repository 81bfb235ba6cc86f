// Running tomekeep-db in a temporary folder, with table files built byte by
// byte, and reading tables back with the Python dbfread module as a peer.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/common/dbf_builder.h"
#include "tests/common/engine_tables.h"
#include "tests/common/run_program.h"

namespace testing_support {

class CommandTest : public QuietEngineTest {
 protected:
  // Runs tomekeep-db with the arguments in the temporary folder.
  ProgramResult Run(const std::vector<std::string>& args, const std::string& input = "") const {
    const char* program = std::getenv("TOMEKEEP_DB");
    if (program == nullptr) {
      ADD_FAILURE() << "TOMEKEEP_DB must name the tomekeep-db program (CTest sets it)";
      return {};
    }
    std::vector<std::string> argv = {program};
    argv.insert(argv.end(), args.begin(), args.end());
    return RunProgram(argv, temp_.Path(), input);
  }

  // A run that succeeded and printed exactly `out`.
  static void ExpectOutput(const ProgramResult& result, const std::string& out) {
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_EQ(result.out, out);
    EXPECT_EQ(result.err, "");
  }

  // A run that failed with `exit_code`, printing only `err`.
  static void ExpectFailure(const ProgramResult& result, int exit_code, const std::string& err) {
    EXPECT_EQ(result.exit_code, exit_code);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, err);
  }

  // An empty catalog-like table: TITLE C30, AUTHOR C20, YEAR N4, PRICE N8.2,
  // BOUGHT D, OWNED L.
  std::string EmptyCatalog(const std::string& name = "books.dbf") const {
    DbfBuilder builder(0x03);
    builder.Field("TITLE", 'C', 30).Field("AUTHOR", 'C', 20).Field("YEAR", 'N', 4).Field("PRICE", 'N', 8, 2);
    builder.Field("BOUGHT", 'D', 8).Field("OWNED", 'L', 1);
    return builder.WriteTo(temp_.File(name));
  }

  // What dbfread reads from a table with the code page given: the header's
  // record count on the first line, then one JSON array per record that is
  // not deleted (dates as YYYY-MM-DD, blank ones as null).
  ProgramResult ReadWithDbfread(const std::string& path, const std::string& encoding) const {
    static const char* kScript =
        "import sys, json, datetime\n"
        "from dbfread import DBF\n"
        "t = DBF(sys.argv[1], encoding=sys.argv[2], char_decode_errors='strict')\n"
        "print(t.header.numrecords)\n"
        "for r in t:\n"
        "    print(json.dumps([v.isoformat() if isinstance(v, datetime.date) else v for v in r.values()],\n"
        "                     ensure_ascii=False))\n";
    return RunProgram({"/usr/bin/python3", "-c", kScript, path, encoding});
  }
};

}  // namespace testing_support
