// Letter case and "is a letter" for the ANSI code page (Windows-1252), the same
// on every machine whatever the process locale says.
#pragma once

#include <string>

namespace platform {

unsigned char AnsiUpperChar(unsigned char c);
unsigned char AnsiLowerChar(unsigned char c);
bool AnsiIsAlpha(unsigned char c);

std::string AnsiUpper(std::string text);
std::string AnsiLower(std::string text);

}  // namespace platform
