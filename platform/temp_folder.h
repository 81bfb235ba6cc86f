// The folder for temporary files. Tests point it at a folder of their own so
// that the files the engine creates there can be checked and are cleaned up.
#pragma once

#include <string>

namespace platform {

// The folder set for tests, else $TMPDIR when it is set and not empty, else
// "/tmp". Returned in engine text, without a trailing '/' (unless it is "/").
// $TMPDIR is a native name: a folder whose name holds a character the ANSI
// code page lacks cannot be named in engine text, and "/tmp" is used instead.
std::string TemporaryFolder();

// Makes TemporaryFolder() return `folder`; ClearTemporaryFolderForTests()
// returns to the environment.
void SetTemporaryFolderForTests(const std::string& folder);
void ClearTemporaryFolderForTests();

}  // namespace platform
