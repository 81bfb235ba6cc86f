// Runs another program (no shell) and collects what it printed.
#pragma once

#include <string>
#include <vector>

namespace testing_support {

struct ProgramResult {
  int exit_code = -1;  // -1 when the program did not end normally
  std::string out;
  std::string err;
};

// argv[0] is a path, or a name looked up in PATH. The program runs in
// `working_folder` when one is given and reads `input` on its standard input.
ProgramResult RunProgram(const std::vector<std::string>& argv, const std::string& working_folder = "",
                         const std::string& input = "");

}  // namespace testing_support
