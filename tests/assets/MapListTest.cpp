/*
 * Checks which files of a folder MapList offers as maps, and which title a map is given.
 */
#include "assets/MapList.hpp"

#include "support/TempDir.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

TEST(MapList, OffersEveryPlainTmxFileOfTheFolderInNameOrder)
{
    TempRuntimeFolder folder;
    // The last four are decoys: other endings, ".tmx" in the middle of a name, and a bare ".tmx"
    // with no name before it.
    for (const char* file :
         {"topdowntest01.tmx", "crossfire.tmx", "B arena.tmx", "notes.txt", "old.tmx.bak", "arena_tiles.tsx", ".tmx"})
        folder.writeFile(std::string("assets/Maps/") + file, "<map/>");
    // A matching name is not enough for a folder, whereas a link to a map file counts as a file.
    std::filesystem::create_directories(folder.path("assets/Maps/folder.tmx"));
    std::filesystem::create_symlink(folder.path("assets/Maps/crossfire.tmx"), folder.path("assets/Maps/linked.tmx"));

    EXPECT_EQ(MapList::files(folder.path("assets/Maps").string()),
              (std::vector<std::string>{"B arena.tmx", "crossfire.tmx", "linked.tmx", "topdowntest01.tmx"}));
    EXPECT_TRUE(MapList::files(folder.path("assets/None").string()).empty());
}

TEST(MapList, AMapIsCalledByItsNamePropertyElseByItsFileName)
{
    EXPECT_EQ(MapList::title("crossfire.tmx", "Crossfire"), "Crossfire");
    EXPECT_EQ(MapList::title("crossfire.tmx", ""), "crossfire");
    // A name of blanks counts as no name.
    EXPECT_EQ(MapList::title("crossfire.tmx", "  "), "crossfire");
}
