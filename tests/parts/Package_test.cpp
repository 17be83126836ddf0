// Packages and their PCB-language aliases: lookups, pad names, releases and
// the archive records of packages and aliases.
#include "parts/Package.h"

#include <gtest/gtest.h>

#include "ArchiveBytes.h"
#include "platform/FileVersion.h"

namespace {

// The arguments run language, alias, library, whereas the alias record at version 156 has the
// library before the alias. The raw pointer returned is meant for AppendAlias.
CPackageAlias* MakeAlias(const std::string& language, const std::string& alias,
                         const std::string& library, std::vector<std::string> pads = {},
                         bool preferred = false) {
    auto* a = new CPackageAlias;
    a->m_language = language;
    a->m_alias = alias;
    a->m_library = library;
    a->m_padMap = std::move(pads);
    a->m_preferred = preferred ? 1 : 0;
    return a;
}

struct AliasCase {
    const char* what;
    // A function instead of a ready vector, so the aliases come into being only when their case
    // runs and go straight into that case's package.
    std::vector<CPackageAlias*> (*aliases)();
    // libraryIn is what the caller's library string holds before the call; the same string is
    // overwritten with the result, compared with libraryOut.
    std::string language, libraryIn, preferred;
    // -1 means no choice by count; otherwise it counts from 0 among the aliases of the language.
    int occurrence;
    std::string alias, libraryOut, message;
};

TEST(Package, AliasForLanguage) {
    const AliasCase cases[] = {
        {"no aliases", [] { return std::vector<CPackageAlias*>{}; }, "Eagle", "lib", "", -1,
         "DIP14", "", "Alias is empty for package DIP14, language: Eagle"},
        {"default in any case", [] { return std::vector<CPackageAlias*>{}; }, "dEfAuLt", "x", "",
         -1, "DIP14", "x", ""},
        {"first of the language",
         [] {
             // The spaces around the name and the library are removed in the result. Both entries
             // match, as the case of the language is ignored, and without a preferred one the
             // first wins.
             return std::vector<CPackageAlias*>{MakeAlias("WD", " W1 ", " a.lib "),
                                                MakeAlias("wd", "W2", "b.lib")};
         },
         "WD", "", "", -1, "W1", "a.lib", ""},
        {"preferred wins over the first",
         [] {
             return std::vector<CPackageAlias*>{MakeAlias("WD", "W1", "a.lib"),
                                                MakeAlias("WD", "W2", "b.lib", {}, true)};
         },
         "WD", "", "", -1, "W2", "b.lib", ""},
        {"occurrence picks by count",
         [] {
             // Only WD aliases are counted: W1 is 0, W2 is 1 and W3 is 2. The explicit count also
             // beats the preferred flag on W2.
             return std::vector<CPackageAlias*>{
                 MakeAlias("Eagle", "E0", "e"), MakeAlias("WD", "W1", "a.lib"),
                 MakeAlias("WD", "W2", "b.lib", {}, true), MakeAlias("WD", "W3", "c.lib")};
         },
         "WD", "", "", 2, "W3", "c.lib", ""},
        {"library base matches",
         [] {
             // Libraries are compared by base name without regard to case, so "b.x" and "B.other"
             // both come down to "b". The match outweighs the preferred flag of W1, and the
             // library returned is the alias's own spelling.
             return std::vector<CPackageAlias*>{MakeAlias("WD", "W1", "a.lib", {}, true),
                                                MakeAlias("WD", "W2", "B.other")};
         },
         "WD", "b.x", "", -1, "W2", "B.other", ""},
        {"library base with another preferred name",
         [] {
             // Library "b" would match W2, but the caller also asks for W9, which no alias is
             // called. The choice falls back to the first alias of the language, and the library
             // changes to a.lib with it.
             return std::vector<CPackageAlias*>{MakeAlias("WD", "W1", "a.lib"),
                                                MakeAlias("WD", "W2", "b.lib")};
         },
         "WD", "b", "W9", -1, "W1", "a.lib", ""},
        {"a leading dot is no extension",
         [] {
             // Cutting at the leading dot would leave an empty base name; the whole ".hidden" has
             // to be kept for W2 to match.
             return std::vector<CPackageAlias*>{MakeAlias("WD", "W1", "a.lib"),
                                                MakeAlias("WD", "W2", ".hidden")};
         },
         "WD", ".hidden", "", -1, "W2", ".hidden", ""},
    };
    for (const AliasCase& c : cases) {
        SCOPED_TRACE(c.what);
        CPackage package;
        package.m_packageName = "DIP14";
        for (CPackageAlias* a : c.aliases()) package.AppendAlias(a, false);
        // The "stale" start value shows that the alias is written on failure too: without a match
        // it becomes the package name.
        std::string alias = "stale", library = c.libraryIn;
        // The return value is the message, empty on success. Both strings are checked afterwards
        // in either case, because a failure also changes them: the first case turns "lib" into an
        // empty library.
        EXPECT_EQ(
            package.GetAliasForLanguage(c.language, alias, library, c.preferred, c.occurrence),
            c.message);
        EXPECT_EQ(alias, c.alias);
        EXPECT_EQ(library, c.libraryOut);
    }
}

TEST(Package, DefaultWithoutANameIsAFailure) {
    CPackage package;
    std::string alias, library = "keep";
    // The default language uses the package's own name as the alias. With no name there is nothing
    // to return, so the message has a gap before the comma and the caller's library is cleared,
    // while a named package leaves it alone.
    EXPECT_EQ(package.GetAliasForLanguage("Default", alias, library, "", -1),
              "Alias is empty for package , language: Default");
    EXPECT_EQ(library, "");
}

TEST(Package, CountsAliasesOfALanguage) {
    CPackage package;
    package.AppendAlias(MakeAlias("WD", "a", ""), false);
    package.AppendAlias(MakeAlias("wd", "b", ""), false);
    package.AppendAlias(MakeAlias("Eagle", "c", ""), false);
    // "WD" and "wd" count as one language, as in the alias lookup.
    EXPECT_EQ(package.CountAliasesForLanguage("WD"), 2);
    EXPECT_EQ(package.CountAliasesForLanguage("Protel"), 0);
}

struct PadCase {
    const char* what;
    std::vector<CPackageAlias*> (*aliases)();
    // pinText is the pin number as text, counted from 1; pad is the expected name, which is the
    // number itself whenever no pad is found.
    std::string pinText, preferred, library, pad;
};

TEST(Package, PadNames) {
    // Pin n reads entry n - 1 of the pad map, so pin 2 of {"A", "B"} is "B". Pin 0 would need
    // entry -1 and pin 3 lies past the end; both return their number, as does an empty entry.
    const PadCase cases[] = {
        {"empty pad map gives the pin number",
         [] { return std::vector<CPackageAlias*>{MakeAlias("WD", "W", "")}; }, "3", "", "", "3"},
        {"pin past a short map gives the pin number",
         [] {
             return std::vector<CPackageAlias*>{MakeAlias("WD", "W", "", {"A", "B"})};
         },
         "3", "", "", "3"},
        {"pad from the map",
         [] {
             return std::vector<CPackageAlias*>{MakeAlias("WD", "W", "", {"A", "B"})};
         },
         "2", "", "", "B"},
        {"empty entry gives the pin number",
         [] {
             return std::vector<CPackageAlias*>{MakeAlias("WD", "W", "", {"A", ""})};
         },
         "2", "", "", "2"},
        {"the preferred second alias",
         [] {
             // Without a name from the caller the preferred flag decides, so pin 1 is read from
             // W2's map and gives "y1", not "x1".
             return std::vector<CPackageAlias*>{MakeAlias("WD", "W1", "", {"x1", "x2"}),
                                                MakeAlias("WD", "W2", "", {"y1", "y2"}, true)};
         },
         "1", "", "", "y1"},
        {"a named alias in the caller's library",
         [] {
             // "w2" and "B.LIB" differ from the stored W2 and b.lib in case only, and must still
             // find them.
             return std::vector<CPackageAlias*>{MakeAlias("WD", "W1", "a.lib", {"x1"}),
                                                MakeAlias("WD", "W2", "b.lib", {"y1"})};
         },
         "1", "w2", "B.LIB", "y1"},
        {"no alias of the language",
         [] { return std::vector<CPackageAlias*>{MakeAlias("Eagle", "E", "", {"Q"})}; }, "1", "",
         "", "1"},
        {"pin zero has no pad",
         [] { return std::vector<CPackageAlias*>{MakeAlias("WD", "W", "", {"A"})}; }, "0", "", "",
         "0"},
        {"a huge pin number", [] { return std::vector<CPackageAlias*>{MakeAlias("WD", "W", "")}; },
         "99999999999999999999", "", "", "2147483647"},
    };
    for (const PadCase& c : cases) {
        SCOPED_TRACE(c.what);
        CPackage package;
        for (CPackageAlias* a : c.aliases()) package.AppendAlias(a, false);
        // When no pad is found, the result is the parsed number and not the caller's text. That
        // shows in the last case, where twenty nines come back as 2147483647, the largest 32-bit
        // signed value.
        EXPECT_EQ(package.GetPadName("WD", c.pinText, c.preferred, c.library), c.pad);
    }
}

TEST(Package, AnAliasHeldByTwoPackagesOutlivesTheFirst) {
    auto* shared = MakeAlias("WD", "W", "");
    {
        auto first = std::make_unique<CPackage>();
        auto second = std::make_unique<CPackage>();
        // Passing true counts a reference for the package. Two packages give a count of 2, and
        // destroying the first brings it to 1 instead of deleting the alias.
        first->AppendAlias(shared, true);
        second->AppendAlias(shared, true);
        first.reset();
        // Has to be checked inside this block, while second still holds the alias.
        EXPECT_EQ(shared->m_refCount, 1);
        EXPECT_EQ(second->m_aliases.at(0)->m_alias, "W");
    }
}

TEST(Package, CopyHasItsOwnAliases) {
    CPackage package;
    package.m_packageName = "SO8";
    package.m_padCount = 8;
    package.m_valueName = "R";
    package.AppendAlias(MakeAlias("WD", "W", "l", {"1"}, true), false);
    CPackage copy(package);
    ASSERT_EQ(copy.m_aliases.size(), 1u);
    // Comparing the pointers proves a deep copy: with a shared alias, a change made through one
    // package would show in the other.
    EXPECT_NE(copy.m_aliases[0], package.m_aliases[0]);
    // The copied alias starts with a count of its own, at 0, and takes over none of the source's.
    EXPECT_EQ(copy.m_aliases[0]->m_refCount, 0);
    EXPECT_EQ(copy.m_aliases[0]->m_padMap, std::vector<std::string>{"1"});
    EXPECT_EQ(copy.m_aliases[0]->m_preferred, 1);
    EXPECT_EQ(copy.m_padCount, 8);
    EXPECT_EQ(copy.m_valueName, "R");
}

// ---- records ----

std::vector<uint8_t> Store(const Persistent& object, uint16_t version, bool asObject) {
    // The scope has to be in force before anything is written, since the layout of the record
    // depends on the version.
    FileVersionScope scope(version, version);
    Archive ar;
    // WriteObject puts the class name before the fields; Serialize writes the bare fields. The
    // cast is needed because the one non-const Serialize serves for both loading and storing.
    if (asObject)
        ar.WriteObject(&object);
    else
        const_cast<Persistent&>(object).Serialize(ar);
    return ar.Bytes();
}

// Every field that the records can hold gets a value other than zero or empty, so one that is
// skipped or swapped shows up in the comparison.
std::unique_ptr<CPackage> SamplePackage() {
    auto package = std::make_unique<CPackage>();
    package->m_packageId = 7;
    package->m_packageName = "DIP14";
    package->m_packageDescription = "dual";
    package->m_symbolId = 3;
    package->AppendAlias(MakeAlias("WD", "W14", "wd.lib", {"1", "2"}, true), false);
    return package;
}

TEST(PackageRecords, PackageAt156IsExactAndReadsBack) {
    auto package = SamplePackage();
    // The layout spelled out by hand: id, name, description, symbol id, then the number of
    // aliases.
    Bytes expected;
    expected.className(0, "CPackage").u32(7).str("DIP14").str("dual").u32(3).u32(1);
    // Each alias is an object with its own class name, followed by language, library, alias, the
    // pad count and the pads. The 16-bit preferred flag closes the record.
    expected.className(0, "CPackageAlias")
        .str("WD")
        .str("wd.lib")
        .str("W14")
        .u32(2)
        .str("1")
        .str("2");
    expected.u16(1);
    EXPECT_EQ(Store(*package, 156, true), expected.b);

    FileVersionScope scope(156, 156);
    // Reads the hand-made bytes instead of the stored ones, so the reader is tested independently
    // of the writer.
    Archive in(expected.b);
    auto* read = in.ReadObjectAs<CPackage>();
    in.Adopt(read);
    std::unique_ptr<CPackage> owned(read);
    EXPECT_EQ(read->m_packageId, 7);
    EXPECT_EQ(read->m_packageName, "DIP14");
    EXPECT_EQ(read->m_packageDescription, "dual");
    EXPECT_EQ(read->m_symbolId, 3);
    ASSERT_EQ(read->m_aliases.size(), 1u);
    const CPackageAlias& alias = *read->m_aliases[0];
    EXPECT_EQ(alias.m_language, "WD");
    EXPECT_EQ(alias.m_library, "wd.lib");
    EXPECT_EQ(alias.m_alias, "W14");
    EXPECT_EQ(alias.m_padMap, (std::vector<std::string>{"1", "2"}));
    EXPECT_EQ(alias.m_preferred, 1);
    // An alias that is loaded as an object is counted once for the package, unlike the uncounted
    // ones of version 80.
    EXPECT_EQ(alias.m_refCount, 1);
}

TEST(PackageRecords, PackageAt80WritesTriplesThatLoadUncounted) {
    auto package = SamplePackage();
    Bytes expected;
    // Here an alias is three plain strings in the order name, language, library, with no class
    // name, pads or preferred flag.
    expected.u32(7).str("DIP14").str("dual").u32(3).u32(1).str("W14").str("WD").str("wd.lib");
    const auto bytes = Store(*package, 80, false);
    EXPECT_EQ(bytes, expected.b);
    FileVersionScope scope(80, 80);
    Archive in(bytes);
    CPackage read;
    read.Serialize(in);
    ASSERT_EQ(read.m_aliases.size(), 1u);
    EXPECT_EQ(read.m_aliases[0]->m_refCount, 0);
    EXPECT_EQ(read.m_aliases[0]->m_alias, "W14");
    EXPECT_EQ(read.m_aliases[0]->m_library, "wd.lib");
    // The sample had two pads, but the triple has no place for them, so they are lost on the way
    // through this version.
    EXPECT_TRUE(read.m_aliases[0]->m_padMap.empty());
}

TEST(PackageRecords, OlderPackagesAndAliases) {
    // Below 78 two dropped words stand in for the symbol id; 78 has no aliases.
    Bytes v77;
    // The 5 and the 6 are the two dropped words: neither may turn up as the symbol id, which is
    // expected to be 1.
    v77.u32(1).str("P").str("").u32(5).u32(6);
    Bytes v78;
    v78.u32(1).str("P").str("").u32(9);
    for (auto [version, bytes, symbolId] :
         {std::tuple{uint16_t(77), v77.b, 1}, std::tuple{uint16_t(78), v78.b, 9}}) {
        FileVersionScope scope(version, version);
        Archive in(bytes);
        CPackage read;
        read.Serialize(in);
        // Reaching the exact end proves that both dropped words were consumed at 77 and that no
        // alias count was looked for at 78.
        EXPECT_TRUE(in.AtEnd());
        EXPECT_EQ(read.m_symbolId, symbolId);
        EXPECT_TRUE(read.m_aliases.empty());
    }
    // An alias of 130 has no preferred flag; a flag of 2 at 131 reads as set.
    Bytes a130;
    a130.str("WD").str("").str("W").u32(0);
    // The same bytes plus one 16-bit word, so the flag is the only difference between the two
    // versions.
    Bytes a131 = a130;
    a131.u16(2);
    for (auto [version, bytes, flag] :
         {std::tuple{uint16_t(130), a130.b, 0}, std::tuple{uint16_t(131), a131.b, 1}}) {
        FileVersionScope scope(version, version);
        Archive in(bytes);
        CPackageAlias alias;
        alias.Serialize(in);
        // At 130 this would fail if the reader tried to take a flag that is not there; at 131 it
        // proves that the flag was consumed.
        EXPECT_TRUE(in.AtEnd());
        EXPECT_EQ(alias.m_preferred, flag);
    }
}

TEST(PackageRecords, HostileCountsAreArchiveErrors) {
    Bytes aliases;  // claims a billion aliases
    // The last word stands where the alias count belongs, and no alias follows it.
    aliases.u32(1).str("P").str("").u32(1).u32(1000000000);
    Bytes pads;  // claims a billion pads
    // One pad follows where a billion are announced, so the data runs out after the first.
    pads.str("WD").str("").str("W").u32(1000000000).str("1");
    FileVersionScope scope(156, 156);
    {
        Archive in(aliases.b);
        CPackage read;
        // Only ArchiveError passes. Reserving room for the whole count up front could end in
        // std::bad_alloc instead, which would fail the test.
        EXPECT_THROW(read.Serialize(in), ArchiveError);
    }
    {
        Archive in(pads.b);
        CPackageAlias read;
        EXPECT_THROW(read.Serialize(in), ArchiveError);
    }
}

}  // namespace
