// What `tomekeep --help` and `tomekeep --version` print.
#pragma once

#include <string>

namespace app {

std::string HelpText();

// "tomekeep (Tomekeep) VERSION", the copyright line and the website.
std::string VersionText();

}  // namespace app
