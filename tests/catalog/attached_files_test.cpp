/*
 * Checks that a path is recognised as a sound file by its extension alone, and how a path is
 * prepared for a started program.
 */
#include "catalog/attached_files.h"

#include <gtest/gtest.h>

namespace catalog {
namespace {

TEST(AttachedFilesTest, AudioFilesAreKnownByTheirExtensionInAnyCase) {
  for (const char* path : {"/m/a.mp3", "/m/a.OGG", "a.Wav", "/m/b.c/a.flac", "x.wma", "x.mod", "x.aiff", "x.it",
                           "x.mid", "x.s3m", "x.xm"}) {
    EXPECT_TRUE(IsAudioFile(path)) << path;
  }
  // The extension follows the last dot of the file name, so a dot in a folder's name does not
  // count.
  for (const char* path : {"/m/a.mp4", "/m/mp3", "/m/a.mp3.txt", "/m/a.", "/m.mp3/a", ""}) {
    EXPECT_FALSE(IsAudioFile(path)) << path;
  }
}

TEST(AttachedFilesTest, AStartedProgramGetsTheFullPathAndItsFolder) {
  EXPECT_EQ(FileArgument("/films/moon.mkv"), "/films/moon.mkv");
  EXPECT_EQ(FolderOf("/films/moon.mkv"), "/films");
  EXPECT_EQ(FolderOf("/moon.mkv"), "/");
  // A relative name is made absolute, so its dash cannot read as an option.
  EXPECT_EQ(FileArgument("-x.mp3").front(), '/');
}

}  // namespace
}  // namespace catalog
