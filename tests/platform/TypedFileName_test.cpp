/*
 * Checks how CheckTypedFileName judges a typed path against a pattern list and the files on disk:
 * whether it is accepted, completed with an extension or rejected, and which name comes back.
 */
#include "platform/TypedFileName.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

// The patterns are tried in order. For amp there is no amp.ckt, so amp.net completes it; for both,
// two files would fit and *.ckt wins by coming first. A name that has an extension is not
// completed: amp.ckt is rejected although amp.net exists, while amp.net is accepted even under
// *.ckt because the file is there.
TEST(TypedFileName, ABareNameTakesTheFirstExtensionWithAFile) {
    const fs::path dir = fs::temp_directory_path() / ("z9_typed_" + std::to_string(::getpid()));
    fs::create_directories(dir / "d.x");
    // Each stream is a temporary that closes at the end of its statement, so the files are
    // complete before the first check.
    std::ofstream(dir / "amp.net") << "x";
    std::ofstream(dir / "both.ckt") << "x";
    std::ofstream(dir / "both.net") << "x";
    const std::string d = dir.string() + "/";
    using V = TypedFileNameCheck::Verdict;
    const struct {
        std::string path;
        std::string patterns;
        bool mustExist;
        V verdict;
        std::string name;
    } cases[] = {
        {d + "amp", "*.ckt;*.net", true, V::AcceptCompleted, d + "amp.net"},
        {d + "both", "*.ckt;*.net", true, V::AcceptCompleted, d + "both.ckt"},
        {d + "amp.net", "*.ckt", true, V::Accept, d + "amp.net"},
        {d + "amp.ckt", "*.ckt;*.net", true, V::Reject, d + "amp.ckt"},
        {d + "none", "*.ckt;*.net", true, V::RejectNotFound, d + "none"},
        {d + "none", "*.ckt;*.net", false, V::Accept, d + "none"},
        // A star after the first character skips the pattern.
        {d + "amp", "*.*", false, V::Accept, d + "amp"},
        // A dot in a folder name is no extension.
        {d + "d.x/amp", "*.net", true, V::RejectNotFound, d + "d.x/amp"},
    };
    for (const auto& c : cases) {
        const TypedFileNameCheck check = CheckTypedFileName(c.path, c.patterns, c.mustExist);
        EXPECT_EQ(check.verdict, c.verdict) << c.path << " " << c.patterns;
        EXPECT_EQ(check.name, c.name) << c.path;
    }
    fs::remove_all(dir);
}
