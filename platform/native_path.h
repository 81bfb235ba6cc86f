// File names between engine text and the system.
//
// Engine text, and so every path the engine builds or is given, is
// Windows-1252; the system names files with UTF-8 bytes. Paths change form only
// where they meet the system: NativePath for every call that takes a path
// (open, stat, opendir, unlink, statvfs, ...), AnsiFromNative for every name or
// path the system hands back (readdir, getcwd, $TMPDIR).
//
// Each of the 256 bytes stands for its own character: the five bytes the page
// leaves unassigned (0x81, 0x8D, 0x8F, 0x90 and 0x9D) stand for the control
// characters U+0081, U+008D, U+008F, U+0090 and U+009D, as in the system
// conversion of Windows. So two different engine texts never name the same
// file, and AnsiFromNative undoes NativePath exactly. A native name that holds
// a character the page lacks, or that is not well-formed UTF-8, has no engine
// text at all: such an entry is out of the engine's reach (as it is for an
// ANSI program on Windows) and is never given a look-alike name, which could be
// another file's. ASCII text is the same in both forms and passes unchanged.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The UTF-8 bytes of a Windows-1252 path, for the system calls.
std::string NativePath(std::string_view ansi);

// The Windows-1252 form of a name or path the system gave; nothing when it has
// a character the page lacks or is not well-formed UTF-8.
std::optional<std::string> AnsiFromNative(std::string_view native);

}  // namespace platform
