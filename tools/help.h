// What `tomekeep-db --help` and `tomekeep-db --version` print.
#pragma once

#include <string>
#include <vector>

#include "tools/commands.h"

namespace tools {

// A command as the tool lists it: the command and one line on what it does.
struct ListedCommand {
  const Command& command;
  const char* summary;
};

// The help text: usage, every command with its synopsis and summary, the
// options, the exit codes and where the documentation is.
std::string HelpText(const std::vector<ListedCommand>& commands);

// "tomekeep-db (Tomekeep) VERSION" and the copyright line.
std::string VersionText();

}  // namespace tools
