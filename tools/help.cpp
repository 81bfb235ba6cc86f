/*
 * Builds both texts as strings and prints nothing, leaving the choice of stream to the caller. The
 * command part follows the list passed in, in its order, while the options and exit codes are
 * fixed text that has to be kept in step by hand. The product macros are joined to the literals
 * beside them at compile time, so a build that defines them must give quoted strings.
 */
#include "tools/help.h"

#ifndef TOMEKEEP_PRODUCT_NAME
#define TOMEKEEP_PRODUCT_NAME ""
#endif
#ifndef TOMEKEEP_PRODUCT_VERSION
#define TOMEKEEP_PRODUCT_VERSION ""
#endif
#ifndef TOMEKEEP_LEGAL_COPYRIGHT
#define TOMEKEEP_LEGAL_COPYRIGHT ""
#endif
#ifndef TOMEKEEP_WEBSITE
#define TOMEKEEP_WEBSITE ""
#endif

namespace tools {

std::string HelpText(const std::vector<ListedCommand>& commands) {
  std::string text =
      "Usage: tomekeep-db COMMAND ARGUMENTS...\n"
      "Reads and changes dBASE tables with Tomekeep's table engine.\n"
      "\n"
      "Commands:\n";
  for (const ListedCommand& listed : commands) {
    text += std::string("  ") + listed.command.name + " " + listed.command.usage + "\n";
    // The summary is a plain char pointer, which cannot be added to a literal; starting with a
    // std::string makes the + join text.
    text += std::string("        ") + listed.summary + "\n";
  }
  text +=
      "\n"
      "Options:\n"
      "      --help     display this help and exit\n"
      "      --version  output version information and exit\n"
      "After a command, -- ends its options: what follows is a name or a value,\n"
      "also when it starts with -.\n"
      "\n"
      "Exit status: 0 success; 1 an engine error, a refused input, a lock or table\n"
      "in use, or no matching record; 2 a usage error.\n"
      "\n"
      "Full documentation: man tomekeep-db\n"
      "Tomekeep home page: <" TOMEKEEP_WEBSITE ">\n";
  return text;
}

std::string VersionText() {
  return "tomekeep-db (" TOMEKEEP_PRODUCT_NAME ") " TOMEKEEP_PRODUCT_VERSION "\n" TOMEKEEP_LEGAL_COPYRIGHT "\n";
}

}  // namespace tools
