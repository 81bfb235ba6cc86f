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

// Debian's own Python: the one the dBASE peer modules (python3-dbf,
// python3-dbfread) are installed for.
inline constexpr char kPeerPython[] = "/usr/bin/python3";

// Runs `python -X utf8 -c script args...` (texts in and out as UTF-8).
ProgramResult RunPython(const std::string& script, const std::vector<std::string>& args,
                        const std::string& working_folder = "", const std::string& python = kPeerPython);

}  // namespace testing_support
