// Settings files in plain INI text, read and written as the Windows profile
// functions do: "[Section]" headers and "key=value" lines, no escaping,
// section and key names matched without regard to case (Windows-1252
// letters), the first match winning.
//
// Reading trims blanks around names and values and strips one pair of
// matching quotes around a value; a missing file, section or key gives the
// default. Writing changes only the line it concerns, keeps every other line
// (comments, blank lines, other sections) in its order, appends a missing key
// at the end of its section and a missing section at the end of the file,
// ends every line with CR LF and replaces the file in one step (a temporary
// file in the same folder renamed over it), so a crash leaves the old file or
// the new one, never a mix. Paths are matched without regard to case.
#pragma once

#include <optional>
#include <string>

namespace platform {

// The value of `key` in `section`, or `default_value` without its trailing
// blanks when the file, the section or the key is missing.
std::string GetPrivateProfileString(const std::string& section, const std::string& key,
                                    const std::string& default_value, const std::string& path);

// The value as a number: optional blanks and sign, then decimal digits (or
// hexadecimal after "0x", octal after "0o", binary after "0b") up to the
// first other character, 0 when there are none, wrapping at 32 bits.
// `default_value` when the key is missing or its value is empty.
int GetPrivateProfileInt(const std::string& section, const std::string& key, int default_value,
                         const std::string& path);

// Sets `key` in `section` to `value`, creating the file, the section or the
// key as needed. With no value the key is removed; with no key the whole
// section is. Returns an I/O result: 0, the failure of the file system, or
// kIoInvalidData (nothing written) for a section, key or value that would
// change the file's structure: an empty name, a line break anywhere, "=" in a
// key or a key starting with "[" or ";", "]" in a section name.
int WritePrivateProfileString(const std::string& section, const std::optional<std::string>& key,
                              const std::optional<std::string>& value, const std::string& path);

}  // namespace platform
