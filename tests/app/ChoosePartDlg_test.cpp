/*
 * Runs the part chooser against a small test database, first as a bare dialog and then through the
 * document commands that open it. The fixture stores a gate device and catches posted calls in a
 * queue that a test runs by hand, while scripted answers stand in for message boxes and file
 * choices. Dialog() opens a dialog whose typed text comes from a callback, and OnOK, OnCancel or
 * OnBrowse then drives it. Hooks and posted calls are installed globally, so whoever installs them
 * puts the earlier ones back.
 */
#include "app/ChoosePartDlg.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/Settings.h"
#include "document/CktDoc.h"
#include "partsdb/PartTemplate_support.h"
#include "platform/DialogRegistry.h"
#include "platform/PostedCalls.h"
#include "platform/Profile.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class ChoosePartDlgTest : public PartTemplateDbTest {
protected:
    void SetUp() override {
        PartTemplateDbTest::SetUp();
        StoreGateDevice();
        Exec("INSERT INTO Manufacturer (Manufacturer) VALUES ('TI'), (''), ('Acme')");
        previousCalls = PostedCalls::Install(&posted);
    }
    // The queue is a member of the fixture, so the earlier one goes back before this one is
    // destroyed.
    void TearDown() override {
        PostedCalls::Install(previousCalls);
        parts.ClearTemplateCache();
        PartTemplateDbTest::TearDown();
    }
    // A dialog whose controls hold `typed` when read.
    std::unique_ptr<CChoosePartDlg> Dialog(const std::string& typed) {
        auto dlg = std::make_unique<CChoosePartDlg>(nullptr, parts, settings);
        // Opening runs before the callback is set, so it cannot pick up the typed text. The
        // callback holds a plain pointer to the dialog, which is valid because the dialog itself
        // owns the callback.
        dlg->OnInitDialog();
        CChoosePartDlg* raw = dlg.get();
        dlg->readControls = [raw, typed] { raw->m_partName = typed; };
        return dlg;
    }

    AppSettings settings;
    ManualPostedCalls posted;
    PostedCalls* previousCalls = nullptr;
};

TEST_F(ChoosePartDlgTest, OpeningNamesTheDatabaseAndFillsTheCombos) {
    auto dlg = Dialog("");
    EXPECT_EQ(dlg->m_currentDatabase, dbPath);
    // SetUp inserts TI, a blank name and Acme: the blank is not listed, and Any is sorted in among
    // the real names.
    EXPECT_THAT(dlg->m_manufacturers, ElementsAre("Acme", "Any", "TI"));
    EXPECT_TRUE(dlg->OnShowWindow());
}

struct TypedCase {
    const char* typed;
    bool closes;
    std::vector<std::string> messages;
};

class ChoosePartTypedTest : public ChoosePartDlgTest,
                            public ::testing::WithParamInterface<TypedCase> {};

TEST_P(ChoosePartTypedTest, OkFindsThePartOrKeepsTheDialog) {
    const TypedCase& c = GetParam();
    for (size_t i = 0; i < c.messages.size(); ++i) ui.Answer(MsgAnswer::Ok);
    auto dlg = Dialog(c.typed);
    EXPECT_EQ(dlg->OnOK(), c.closes);
    EXPECT_EQ(ui.Texts(), c.messages);
    if (c.closes) {
        ASSERT_NE(dlg->GetChosenTemplate(), nullptr);
        EXPECT_EQ(dlg->GetChosenTemplate()->GetDeviceName(), "74X86");
    } else {
        EXPECT_EQ(dlg->GetChosenTemplate(), nullptr);
    }
    // The record set must be closed again whether or not the part was found.
    EXPECT_FALSE(parts.m_pPartsSet->IsOpen());
}

// 74x86 shows that case does not matter. The quote in 74X8'6 and the percent sign in 74X8% must be
// taken literally: one could end an SQL text early, the other would match 74X86 as a LIKE pattern.
INSTANTIATE_TEST_SUITE_P(Cases, ChoosePartTypedTest,
                         ::testing::Values(TypedCase{"74X86", true, {}},
                                           TypedCase{"74x86", true, {}},
                                           TypedCase{"", false, {"No device specified"}},
                                           TypedCase{"74X8'6", false, {"Part not found"}},
                                           TypedCase{"74X8%", false, {"Part not found"}}));

TEST_F(ChoosePartDlgTest, OkKeepsTheFiltersAsTheyStoodBefore) {
    auto dlg = Dialog("74X86");
    dlg->m_nameFilter = "74*";
    dlg->m_keywordFilter = "gate";
    // The name filter changes while OnOK reads the controls, yet the settings must receive 74*,
    // the value from before that reading.
    dlg->readControls = [&] {
        dlg->m_partName = "74X86";
        dlg->m_nameFilter = "typed later";
    };
    ASSERT_TRUE(dlg->OnOK());
    EXPECT_EQ(settings.FILTER_TITLE, "74*");
    EXPECT_EQ(settings.FILTER_KEYWORD, "gate");
}

TEST_F(ChoosePartDlgTest, WithTheCacheTwoChoicesReadTheDatabaseOnce) {
    parts.SetUseTemplateCache(true);
    CPartTemplate* first = nullptr;
    {
        auto dlg = Dialog("74X86");
        ASSERT_TRUE(dlg->OnOK());
        // This pointer stays usable after the dialog has gone because the cache keeps the
        // template.
        first = dlg->GetChosenTemplate();
    }
    ASSERT_EQ(parts.GetTemplateCache().size(), 1u);
    // The database loses the part: the second choice still finds it.
    Exec("DELETE FROM Parts");
    auto dlg = Dialog("74x86");
    ASSERT_TRUE(dlg->OnOK());
    // The same object, not merely an equal one, although the name was typed in lower case.
    EXPECT_EQ(dlg->GetChosenTemplate(), first);
    EXPECT_EQ(parts.GetTemplateCache().size(), 1u);
}

TEST_F(ChoosePartDlgTest, WithoutTheCacheNothingIsKept) {
    auto dlg = Dialog("74X86");
    ASSERT_TRUE(dlg->OnOK());
    EXPECT_THAT(parts.GetTemplateCache(), IsEmpty());
}

TEST_F(ChoosePartDlgTest, BrowsePostsOkThatClosesWithTheBrowsedTemplate) {
    auto dlg = Dialog("");
    bool ended = false;
    dlg->endDialogOk = [&] { ended = true; };
    dlg->browseForPart = [&](CChoosePartDlg& d) {
        d.m_nameFilter = "74*";
        return RestorePartTemplateByName(parts, "74X86");
    };
    dlg->OnBrowse();
    // OnBrowse only posts the OK, so nothing closes until the queue runs its one call.
    EXPECT_FALSE(ended);
    EXPECT_EQ(posted.RunPending(), 1u);
    EXPECT_TRUE(ended);
    EXPECT_EQ(dlg->GetChosenTemplate()->GetDeviceName(), "74X86");
    // The browser's filters reach the settings on that OK.
    EXPECT_EQ(settings.FILTER_TITLE, "74*");
}

// A database chosen for one part is in use at once, but m_currentDatabase and the stored profile
// do not follow it. In the round with OK the part is not found and the dialog stays open, so both
// rounds finish through OnCancel.
TEST_F(ChoosePartDlgTest, ADatabaseForThisPartOnlyIsLeftOnOkAndOnCancel) {
    const std::string other = MakeDatabase("other.db");
    for (bool ok : {true, false}) {
        auto dlg = Dialog("74X86");
        ui.AnswerFile(other);
        dlg->OnSelectNewDatabasePartOnly();
        EXPECT_EQ(parts.GetDatabasePath(), other);
        EXPECT_EQ(dlg->m_partOnly, 1);
        EXPECT_EQ(dlg->m_currentDatabase, dbPath);
        if (ok) {
            ui.Answer(MsgAnswer::Ok);
            EXPECT_FALSE(dlg->OnOK());  // the other database has no such part
            dlg->readControls = [] {};
            dlg->m_partName.clear();
            dlg->OnCancel();
        } else {
            dlg->OnCancel();
        }
        EXPECT_EQ(parts.GetDatabasePath(), dbPath);
        // The fallback none comes back because nothing was stored under the key.
        EXPECT_EQ(Profile::Application().GetProfileString(PartsDatabase::kProfileSection,
                                                          PartsDatabase::kProfileKey, "none"),
                  "none");
    }
}

TEST_F(ChoosePartDlgTest, ADatabaseForGoodIsKept) {
    const std::string other = MakeDatabase("other.db");
    auto dlg = Dialog("");
    ui.AnswerFile(other);
    dlg->OnSelectNewDatabase();
    EXPECT_EQ(dlg->m_currentDatabase, other);
    // The list was read again: it is empty for the new database, without even Any.
    EXPECT_THAT(dlg->m_manufacturers, IsEmpty());
    EXPECT_EQ(Profile::Application().GetProfileString(PartsDatabase::kProfileSection,
                                                      PartsDatabase::kProfileKey, ""),
              other);
}

// The program around the document: this test's database, and placement
// recorded until the schematic view places parts.
class RecordingChooseHooks : public ChoosePartHooks {
public:
    RecordingChooseHooks(PartsDatabase& p, AppSettings& s) : parts(p), settings(s) {}
    PartsDatabase* GetParts() override { return &parts; }
    AppSettings* GetSettings() override { return &settings; }
    bool IsSubcircuitDocument(const CCktDoc&) const override { return subcircuit; }
    // Only the device name is recorded; the document gets null and has to carry on.
    CPart* CreatePartFromTemplate(CCktDoc&, CPartTemplate& t) override {
        made.push_back(t.GetDeviceName());
        return nullptr;
    }
    PartsDatabase& parts;
    AppSettings& settings;
    bool subcircuit = false;
    std::vector<std::string> made;
};

TEST_F(ChoosePartDlgTest, ChoosePartRunsTheDialogByNameAndKeepsTheBrowseFlag) {
    RecordingChooseHooks hooks(parts, settings);
    ChoosePartHooks* old = ChoosePartHooks::Install(&hooks);
    // Plays the user whenever the document runs this dialog: types the name, sets m_displayAll to
    // 0 and presses OK.
    ScopedDialogHandler<CChoosePartDlg> answer([](CChoosePartDlg& d) {
        d.m_partName = "74X86";
        d.m_displayAll = 0;
        return d.OnOK() ? DialogResult::Ok : DialogResult::Cancel;
    });
    {
        CCktDoc doc;
        // The flag survives OnChoosePart, OnChoosePartByName clears it, and m_displayAll comes
        // back as m_showAllPartsInBrowser. The third call is stopped by the subcircuit message, so
        // three calls record two parts.
        doc.m_browseForPart = 1;
        doc.OnChoosePart();
        EXPECT_EQ(doc.m_browseForPart, 1);
        EXPECT_EQ(doc.m_showAllPartsInBrowser, 0);
        doc.OnChoosePartByName();
        EXPECT_EQ(doc.m_browseForPart, 0);
        hooks.subcircuit = true;
        ui.Answer(MsgAnswer::Ok);
        doc.OnChoosePart();
    }
    EXPECT_THAT(hooks.made, ElementsAre("74X86", "74X86"));
    EXPECT_THAT(ui.Texts(), ElementsAre("can't add parts to subcircuit"));
    ChoosePartHooks::Install(old);
}

TEST_F(ChoosePartDlgTest, ChoosePartWithoutADatabaseSaysSo) {
    ui.Answer(MsgAnswer::Ok);
    CCktDoc doc;
    // No hooks are installed here, so the fixture's open database does not reach the document.
    doc.OnChoosePartByName();
    EXPECT_THAT(ui.Texts(), ElementsAre(::testing::HasSubstr("The database is not open yet.")));
}

TEST_F(ChoosePartDlgTest, CancelAfterBrowseReleasesTheTemplateOnce) {
    RecordingChooseHooks hooks(parts, settings);
    ChoosePartHooks* old = ChoosePartHooks::Install(&hooks);
    CPartTemplate* browsed = RestorePartTemplateByName(parts, "74X86");
    browsed->AddRef();  // the test's own, to watch the count
    ScopedDialogHandler<CChoosePartDlg> answer([&](CChoosePartDlg& d) {
        d.browseForPart = [&](CChoosePartDlg&) { return browsed; };
        d.OnBrowse();
        return DialogResult::Cancel;
    });
    {
        CCktDoc doc;
        doc.OnChoosePartByName();
    }
    // Only the test's own reference is left. A second release by the dialog would have taken that
    // one too.
    EXPECT_EQ(browsed->GetRefCount(), 1);
    EXPECT_THAT(hooks.made, IsEmpty());
    posted.RunPending();  // the posted OK of a dialog already gone must not run
    browsed->Release();
    ChoosePartHooks::Install(old);
}

}  // namespace
