/*
 * Adds paths to a CRecentFileList to check its order, its handling of repeated files and its size
 * limit, then saves the list to a profile and reads it back into lists of equal and smaller size.
 */
#include "platform/RecentFileList.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/Profile.h"

namespace fs = std::filesystem;

TEST(RecentFileListTest, NewestFirstEachFileOnceWithinTheSize) {
    const fs::path dir = fs::temp_directory_path() / ("z9_mru_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string a = (dir / "a.ckt").string(), b = (dir / "b.ckt").string(),
                      upper = (dir / "A.ckt").string(), c = (dir / "c.ckt").string();
    CRecentFileList list(3);
    // Traced through, the list goes a; b, a; a, b; A, a, b; and then c, A, a, where b drops out as
    // the oldest.
    for (const std::string& path : {a, b, (dir / "x" / ".." / "a.ckt").string(), upper, c})
        list.Add(path);
    // The second a is the same file and moves up; A.ckt is another file.
    EXPECT_EQ(list.GetFiles(), (std::vector<std::string>{c, upper, a}));

    Profile profile(dir / "profile.ini");
    ASSERT_TRUE(list.WriteList(profile));
    CRecentFileList read(3);
    read.ReadList(profile);
    EXPECT_EQ(read.GetFiles(), list.GetFiles());
    CRecentFileList shorter(1);
    shorter.ReadList(profile);
    EXPECT_EQ(shorter.GetFiles(), std::vector<std::string>{c});
    CRecentFileList none(0);
    none.Add(a);
    EXPECT_TRUE(none.GetFiles().empty());
    fs::remove_all(dir);
}
