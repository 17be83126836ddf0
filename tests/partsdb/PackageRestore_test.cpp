/*
 * Checks how a package, its aliases and their pad maps are read back from the parts database. The
 * fixture fills three linked tables: packages, aliases that point to a package by packageID, and
 * pin rows that point to an alias by AliasID. The tests enter that chain at three places: by name,
 * from a package row already fetched, and from an alias id alone. Several rows are odd on purpose,
 * with padding, quotes, bad pin numbers or a package id without a row, and the expected values
 * follow from them.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "PartsDb_support.h"
#include "parts/Package.h"

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

class PackageRestoreTest : public PartsDbTest {
protected:
    void SetUp() override {
        PartsDbTest::SetUp();
        OpenParts(MakeDatabase());
        // The doubled quote is SQL for a single one, so the second package is named SO'8. DIP14 is
        // stored with two trailing spaces, which tells the trimming and the untrimmed restore
        // apart.
        Exec(
            "INSERT INTO PackageNew (id, Name, SymbolName, SymbolID, nPins, Description) VALUES "
            "(1, 'DIP14  ', 'dip14sym', 7, 14, 'Dual in line'), "
            "(2, 'SO''8', 'so8sym', 8, -2, 'Small outline'), "
            "(3, 'TO92', '', 9, 3, '')");
        // TO92 is both package 3 and an alias of package 1, which makes the lookup order visible.
        // Alias 15 points to package 99, which has no row.
        Exec(
            "INSERT INTO PackageAlias (packageID, Alias, PCB_Language, ID, confidence) VALUES "
            "(1, 'DIL14  ', ' Tango  //  parts lib ', 10, 1), "
            "(1, 'DIP-14', 'Other', 11, 0), "
            "(1, 'TO92', '', 12, 0), "
            "(3, 'TO-92', 'Tango', 13, 0), "
            "(2, 'SOIC''8', '', 14, 2), "
            "(99, 'ORPHAN', '', 15, 0)");
        // Alias 10 gets its pins out of order. Alias 11 has one usable row, ' 2 ', among four
        // whose source pin is refused.
        Exec(
            "INSERT INTO Pin_remap (sourcePinName, AliasID, DestPinName) VALUES "
            "('3', 10, 'C'), ('1', 10, 'A'), "
            "('x', 11, 'bad'), ('99999', 11, 'huge'), ('-1', 11, 'negative'), "
            "(' 2 ', 11, 'two'), ('40000', 11, 'over')");
    }
    // Flattens each alias to name|language|library|preferred| followed by one bracket per pad map
    // entry, so an empty entry shows as [].
    static std::vector<std::string> AliasLines(const CPackage& package) {
        std::vector<std::string> lines;
        for (const CPackageAlias* a : package.m_aliases) {
            std::string line = a->m_alias + "|" + a->m_language + "|" + a->m_library + "|" +
                               std::to_string(a->m_preferred) + "|";
            for (const std::string& pad : a->m_padMap) line += "[" + pad + "]";
            lines.push_back(line);
        }
        return lines;
    }
};

TEST_F(PackageRestoreTest, APackageNameRestoresWithItsAliasesAndPadMaps) {
    // One answer for each refused row of alias 11. The last one, No, is what silences the second
    // restore below.
    ui.Answer(MsgAnswer::Yes).Answer(MsgAnswer::Yes).Answer(MsgAnswer::Yes).Answer(MsgAnswer::No);
    CPackage package;
    ASSERT_TRUE(package.RestoreByName(parts, "dip14  "));  // as stored, any case
    EXPECT_EQ(package.m_packageName, "DIP14");
    EXPECT_EQ(package.m_packageId, 1);
    EXPECT_EQ(package.m_symbolId, 7);
    EXPECT_EQ(package.m_symbolName, "dip14sym");
    EXPECT_EQ(package.m_padCount, 14);
    EXPECT_EQ(package.m_packageDescription, "Dual in line");
    // The stored language ' Tango  //  parts lib ' is split at the slashes and both halves are
    // trimmed. Source pins 3 and 1 fill indexes 3 and 1 and leave 0 and 2 empty, hence [][A][][C].
    EXPECT_THAT(AliasLines(package), ElementsAre("DIL14|Tango|parts lib|1|[][A][][C]",
                                                 "DIP-14|Other||0|[][][two]", "TO92|||0|"));
    // Rows whose source pin is no pin number are reported and skipped.
    EXPECT_THAT(ui.Texts(), ElementsAre(HasSubstr("\"x\""), HasSubstr("\"99999\""),
                                        HasSubstr("\"-1\""), HasSubstr("\"40000\"")));
    EXPECT_FALSE(parts.m_pPackageNewSet->IsOpen());
    EXPECT_FALSE(parts.m_pPackageAliasSet->IsOpen());

    // Silenced with No: the next restore skips the same rows quietly.
    ui.Clear();
    // A new object is used, so the silence must be remembered outside the package.
    CPackage again;
    ASSERT_TRUE(again.RestoreByName(parts, "DIP14  "));
    EXPECT_THAT(ui.Texts(), IsEmpty());
    EXPECT_EQ(AliasLines(again), AliasLines(package));
}

TEST_F(PackageRestoreTest, NamesFindTheirPackageOrNothing) {
    struct Case {
        const char* name;
        bool found;
        const char* packageName;
        int32_t id;
    };
    const Case cases[] = {
        // A package name wins over an alias of the same text.
        {"TO92", true, "TO92", 3},
        // A language-free alias stands for its package, under the alias name.
        {"SOIC'8", true, "SOIC'8", 2},
        // An alias of a named language is no name of the package.
        {"TO-92", false, "", -1},
        {"DIL14", false, "", -1},
        {"nothing", false, "", -1},
        {"x' OR Name <> '", false, "", -1},
    };
    // A name that is simply not found gives false, an empty name and id -1, without any message.
    // The text with OR in it must be compared as a plain name; read as part of the filter it would
    // match other packages.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui.Clear();
        CPackage package;
        EXPECT_EQ(package.RestoreByName(parts, c.name), c.found);
        EXPECT_EQ(package.m_packageName, c.packageName);
        EXPECT_EQ(package.m_packageId, c.id);
        if (!c.found) {
            EXPECT_THAT(ui.Texts(), IsEmpty());
        }
    }
    CPackage so8;
    ASSERT_TRUE(so8.RestoreByName(parts, "SO'8"));
    EXPECT_EQ(so8.m_padCount, -2);  // 16 bits, sign-extended
    // The confidence of 2 in the row comes back as 1, so the value is reduced to a yes or no.
    EXPECT_THAT(AliasLines(so8), ElementsAre("SOIC'8|||1|"));
}

TEST_F(PackageRestoreTest, EmptyNameAndAliasWithoutItsPackageAreRefusedWithTheirMessages) {
    ui.Answer(MsgAnswer::Ok).Answer(MsgAnswer::Ok);
    CPackage package;
    EXPECT_FALSE(package.RestoreByName(parts, ""));
    // The alias row matches, but its package 99 does not exist. Unlike an unknown name, this is
    // reported.
    EXPECT_FALSE(package.RestoreByName(parts, "orphan"));
    EXPECT_THAT(ui.Texts(), ElementsAre("Can't restore package from empty name.",
                                        "Can't restore package orphan."));
}

TEST_F(PackageRestoreTest, RestoringFromARowKeepsTheNameAsStoredAndReplacesOldAliases) {
    CPackageNewSet& rs = *parts.m_pPackageNewSet;
    rs.SetFilter(Filter::Equals("id", 3));
    rs.Open();
    ASSERT_FALSE(rs.IsEOF());
    CPackage package;
    package.AppendAlias(new CPackageAlias(), false);  // replaced by the restore
    package.RestoreFromRecordset(parts, rs);
    EXPECT_EQ(package.m_packageName, "TO92");
    EXPECT_EQ(package.m_packageId, 3);
    EXPECT_THAT(AliasLines(package), ElementsAre("TO-92|Tango||0|"));

    rs.SetFilter(Filter::Equals("id", 1));
    // The set stays open after the first restore, so a new filter needs only a requery.
    rs.Requery();
    CPackage dip;
    for (int i = 0; i < 4; ++i) ui.Answer(MsgAnswer::Yes);
    dip.RestoreFromRecordset(parts, rs);
    EXPECT_EQ(dip.m_packageName, "DIP14  ");  // not trimmed
    EXPECT_EQ(dip.m_aliases.size(), 3u);
}

TEST_F(PackageRestoreTest, PadMapOfSourcePinsThreeAndOneHasFourEntries) {
    CPackageAlias alias;
    alias.m_padMap = {"stale"};
    // The id passed in chooses the rows, not anything held by the alias. The stale entry has to
    // go, or the indexes would be shifted.
    alias.RestorePinMap(parts, 10);
    EXPECT_THAT(alias.m_padMap, ElementsAre("", "A", "", "C"));
    EXPECT_TRUE(parts.m_pMapPkgPinsSet->IsOpen());  // left open
    // No row has alias id 77, so the four entries of the call before must be cleared as well.
    alias.RestorePinMap(parts, 77);
    EXPECT_THAT(alias.m_padMap, IsEmpty());
}

}  // namespace
