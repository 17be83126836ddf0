/*
 * Restores part templates from a database, makes parts from them, and copies, archives and
 * searches them, mostly by running tables of cases. The database tests store a part through the
 * fixture, change its rows with plain SQL where a special state is needed, and then restore it.
 * The other tests build templates in memory from a symbol, a model and pins. Messages are
 * collected in a scripted user interface and compared as text, so loops over cases clear it before
 * each one. The symbol style and the file version read are global state: the fixture resets the
 * first, and the archive test sets the second back itself.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "PartTemplate_support.h"
#include "document/CktDoc.h"
#include "parts/Package.h"
#include "parts/PartPin.h"
#include "parts/parts_support.h"
#include "partsdb/SymbolTemplate.h"
#include "platform/FileVersion.h"
#include "symbols/Pin.h"
#include "symbols/TextField.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Takes over one reference without adding its own and gives it back at the end of the scope. Null
// is allowed, as a lookup that finds nothing returns it.
struct Held {
    explicit Held(CPartTemplate* t) : t(t) {}
    ~Held() {
        if (t != nullptr) t->Release();
    }
    CPartTemplate* operator->() const { return t; }
    CPartTemplate* t;
};

// A symbol template with the named pins, ids from `firstId`.
CSymbolTemplate* SymbolTemplate(const std::vector<std::string>& pins, int32_t firstId = 100) {
    auto* symbol = new CSymbolTemplate;
    for (size_t k = 0; k < pins.size(); ++k) {
        // Pins stand 32 units apart in one column, so no two share a position. The ids run on in
        // the same way: with the default start of 100 the third pin sits at 64 and has id 102.
        auto pin = CPin::CPinAt(0, static_cast<int32_t>(32 * k));
        pin->SetName(pins[k]);
        pin->SetDatabaseId(firstId + static_cast<int32_t>(k));
        symbol->InsertPin(-1, std::move(pin));
    }
    return symbol;
}

// Makes a pin whose own name is the symbol pin's name. The tests hand the result straight to
// AddPartPin and never delete it themselves.
CPartPin* Pin(const std::string& group, const std::string& model, const std::string& symbol,
              int16_t active, const std::string& pads = "") {
    auto* pin = new CPartPin;
    pin->group = group;
    pin->modelPinName = model;
    pin->symbolPinName = symbol;
    pin->pinName = symbol;
    pin->active = active;
    pin->packagePins = pads;
    return pin;
}

// Lists the model pin names in template order, skipping null entries, so that renaming by
// CreatePart can be seen from outside.
std::vector<std::string> ModelPinNames(const CPartTemplate& t) {
    std::vector<std::string> out;
    for (CElementInList* e : t.GetPartPins()) {
        if (e != nullptr) out.push_back(static_cast<const CPartPin*>(e)->modelPinName);
    }
    return out;
}

// ---- restoring from a database made through the stores ----------------------------------

class PartTemplateTest : public PartTemplateDbTest {};

TEST_F(PartTemplateTest, PartsPerPackageAboveTenThousandReadsAsNone) {
    const int32_t id = StorePart("P", NamedSymbol("S", {"A"}), nullptr, nullptr);
    // 10000 is the largest count taken as stored; 10001 reads as 0 and is not cut down to the
    // limit. A fresh template for each value keeps an earlier result from showing through.
    for (auto [stored, read] : {std::pair{10001, 0}, std::pair{10000, 10000}, std::pair{3, 3}}) {
        Exec("UPDATE Parts SET PartsPerPkg = ? WHERE id = ?", {FieldValue(stored), FieldValue(id)});
        CPartTemplate t(&parts);
        ASSERT_TRUE(t.RestoreFull(id, true, true));
        EXPECT_EQ(t.m_partsPerPackage, read) << stored;
    }
}

TEST_F(PartTemplateTest, SymbolStyleChoosesTheStylesCounterpart) {
    struct Case {
        int style;
        std::string stored;
        std::vector<std::string> others;
        std::string chosen;
    };
    // Style 0 drops a " ieee" or " din" ending, style 1 looks for the name with " DIN" and then
    // with " IEEE", and style 2 looks for " IEEE". When no such symbol is stored the part keeps
    // its own. A name that already has the style's ending stays, and "BUF din" under style 2
    // becomes "BUF din IEEE".
    const std::vector<Case> cases = {
        {0, "AND ieee", {"AND"}, "AND"},
        {0, "AND ieee", {}, "AND ieee"},
        {0, "OR din", {"OR"}, "OR"},
        {2, "AND ieee", {"AND"}, "AND ieee"},
        {1, "NOT", {"NOT DIN", "NOT IEEE"}, "NOT DIN"},
        {1, "NOT", {"NOT IEEE"}, "NOT IEEE"},
        {1, "NOT", {}, "NOT"},
        {1, "BUF din", {"BUF din IEEE"}, "BUF din"},
        {2, "BUF din", {"BUF din IEEE"}, "BUF din IEEE"},
        {2, "XOR", {}, "XOR"},
    };
    int n = 0;
    for (const Case& c : cases) {
        // Each case in a database of its own.
        const std::string tag = "#" + std::to_string(n++);
        // Symbols left by an earlier case would count as counterparts: the "AND" of the first case
        // would spoil the second, which expects none. The counter has already moved on here, so
        // case #0 uses style1.db.
        OpenParts(MakeDatabase("style" + std::to_string(n) + ".db"));
        const int32_t id = StorePart("P", NamedSymbol(c.stored, {"A"}), nullptr, nullptr);
        for (const std::string& other : c.others)
            StorePart("Q" + other, NamedSymbol(other, {"A", "B"}), nullptr, nullptr);
        // The restore reads this global, so it has to be set before RestoreFull.
        SymbolStyle = c.style;
        CPartTemplate t(&parts);
        ASSERT_TRUE(t.RestoreFull(id, true, false)) << tag;
        EXPECT_EQ(t.m_symbolName, c.chosen) << tag << " style " << c.style << " " << c.stored;
        ASSERT_NE(t.GetSymbol(), nullptr);
        // The stored symbol has one pin and each of the others two. The pin count therefore shows
        // that the drawing was exchanged along with the name.
        EXPECT_EQ(t.GetSymbol()->CountPins(), c.chosen == c.stored ? 1 : 2) << tag;
    }
    EXPECT_THAT(ui.Texts(), IsEmpty());
}

TEST_F(PartTemplateTest, NoModelNoPartnerAndNoSymbol) {
    // With the gate device's models already in the database, the nulls below also show that a part
    // without a model does not pick up another part's.
    StoreGateDevice();
    const int32_t bare = StorePart("BARE", NamedSymbol("S", {"A"}), nullptr, nullptr);
    CPartTemplate none(&parts);
    ASSERT_TRUE(none.RestoreFull(bare, true, true));
    EXPECT_EQ(none.GetBehavior(), nullptr);
    EXPECT_EQ(none.m_modelId, -1);
    EXPECT_EQ(none.GetAltBehavior(), nullptr);

    // A model without a partner has nothing to translate, so both pin name maps must stay empty.
    const int32_t alone =
        StorePart("ALONE", NamedSymbol("S2", {"A", "B", "Y"}), DigitalGate("ALONE_D"), nullptr);
    CPartTemplate single(&parts);
    ASSERT_TRUE(single.RestoreFull(alone, true, true));
    ASSERT_NE(single.GetBehavior(), nullptr);
    EXPECT_EQ(single.GetAltBehavior(), nullptr);
    EXPECT_TRUE(single.m_analogToDigitalPins.empty());
    EXPECT_TRUE(single.m_digitalToAnalogPins.empty());

    // A part without a symbol fails to restore, but silently: the message list is still empty
    // afterwards.
    Exec("UPDATE Parts SET SymbolID = -1 WHERE id = ?", {FieldValue(bare)});
    CPartTemplate noSymbol(&parts);
    EXPECT_FALSE(noSymbol.RestoreFull(bare, true, true));
    EXPECT_EQ(noSymbol.GetSymbol(), nullptr);
    EXPECT_THAT(ui.Texts(), IsEmpty());

    // A pin map that cannot be read leaves no template to place.
    ui.Clear();
    // Renaming the table makes the read fail and, unlike dropping it, can be undone below.
    // RestorePartTemplateByName must then return null and not a template without pins, even though
    // the part and its model are still there.
    Exec("ALTER TABLE [partPins] RENAME TO [partPins gone]");
    EXPECT_EQ(RestorePartTemplateByName(parts, "ALONE"), nullptr);
    EXPECT_THAT(ui.Texts(), ElementsAre("After simulation, first database open fails.in "
                                        "CPartTemplate::RestorePartPinsDB",
                                        "Error in CPartTemplate::RestorePartPinsDB"));
    Exec("ALTER TABLE [partPins gone] RENAME TO [partPins]");
    ui.Clear();

    CPartTemplate missing(&parts);
    // No part stored here has an id this high. A missing id gives both false and a message.
    EXPECT_FALSE(missing.RestoreFull(bare + 1000, true, true));
    EXPECT_THAT(ui.Texts(), ElementsAre("Part not found- CPartTemplate::RestoreFull(..)"));
    EXPECT_EQ(RestorePartTemplateByName(parts, "nothing"), nullptr);
}

TEST_F(PartTemplateTest, PinRowsWithoutRepeatsInBothOrdersAndModes) {
    // Rows A (M, S, no pads) and B (M, S, pads "1") leave B alone in both
    // orders; rows differing in the case of their pads are one pin when
    // both pins resolve and two when they reach the clean-up as pad-only
    // pins; a symbol pin with no model pin is an inactive pin.
    const int32_t id =
        StorePart("PINS", NamedSymbol("PS", {"A", "B", "Y"}), DigitalGate("PINS_D"), nullptr);
    const std::string s =
        Texts("SELECT ID FROM Sym_Pins WHERE PinName = 'A' AND [Symbol Name] = 'PS'")[0];
    // Taken before the loop, whose first step deletes the row this id is read from. Both ids are
    // kept as text because the case rows are put together as strings.
    const std::string m =
        Texts("SELECT modelPinID FROM [partPins] WHERE partID = ? AND symbolPinID = ?",
              {FieldValue(id), FieldValue(std::stoi(s))})[0];
    struct Case {
        std::vector<std::string> rows;  // model id|symbol id|pads|group
        std::vector<std::string> pins;
    };
    // Beyond the repeats, a row whose symbol id 999999 matches nothing is dropped, while a row
    // with neither pin survives through its pads. The last row shows that the group 'common' does
    // not keep a pin with both names from being read.
    const std::vector<Case> cases = {
        {{m + "|" + s + "||A", m + "|" + s + "|1|A"}, {"A:A:1"}},
        {{m + "|" + s + "|1|A", m + "|" + s + "||A"}, {"A:A:1"}},
        {{m + "|" + s + "|1|A", m + "|" + s + "|1|A"}, {"A:A:1"}},
        {{m + "|" + s + "|x1|A", m + "|" + s + "|X1|A"}, {"A:A:x1"}},
        {{"-5|-1|p1|A", "-5|-1|P1|A"}, {"::p1", "::P1"}},
        {{"-1|" + s + "||A"}, {":A:"}},
        {{m + "|999999||A"}, {}},
        {{m + "|" + s + "|1|common"}, {"A:A:1"}},
    };
    for (const Case& c : cases) {
        Exec("DELETE FROM [partPins]");
        for (const std::string& row : c.rows) {
            std::vector<std::string> f;
            size_t start = 0;
            // Cuts the row at each bar, and the piece after the last bar is added below. Empty
            // pieces are kept, so "-1|7||A" gives "-1", "7", "" and "A", and the group is always
            // the fourth field.
            for (size_t bar; (bar = row.find('|', start)) != std::string::npos; start = bar + 1)
                f.push_back(row.substr(start, bar - start));
            f.push_back(row.substr(start));
            // The part id is bound between the pads and the group, so the values do not simply
            // follow the order of the row's fields.
            Exec(
                "INSERT INTO [partPins] (modelPinID, symbolPinID, packagePins, partID, "
                "SymbolBitNum, [group], name) VALUES (?, ?, ?, ?, 0, ?, 'n')",
                {FieldValue(std::stoi(f[0])), FieldValue(std::stoi(f[1])), FieldValue(f[2]),
                 FieldValue(id), FieldValue(f[3])});
        }
        CPartTemplate t(&parts);
        ASSERT_TRUE(t.RestoreFull(id, true, false));
        std::vector<std::string> pins;
        for (CElementInList* e : t.GetPartPins()) {
            const auto* p = static_cast<const CPartPin*>(e);
            if (p != nullptr)
                pins.push_back(p->modelPinName + ":" + p->symbolPinName + ":" + p->packagePins);
        }
        EXPECT_EQ(pins, c.pins) << c.rows[0];
        for (CElementInList* e : t.GetPartPins()) {
            const auto* p = static_cast<const CPartPin*>(e);
            // Checked for every case: a pin without a model pin must be inactive, whether it has a
            // symbol pin or just pads.
            if (p != nullptr && p->modelPinName.empty()) {
                EXPECT_EQ(p->active, 0);
            }
        }
    }
    // The first reading mode: a part without model takes the group as it
    // is stored.
    const int32_t plain = StorePart("PLAIN", NamedSymbol("PS2", {"S"}), nullptr, nullptr);
    // Storing the part can leave pin rows of its own; with the table emptied, the two rows below
    // are all that is read.
    Exec("DELETE FROM [partPins]");
    Exec(
        "INSERT INTO [partPins] (modelPinID, symbolPinID, packagePins, partID, SymbolBitNum, "
        "[group], name) VALUES (-1, (SELECT ID FROM Sym_Pins WHERE [Symbol Name] = 'PS2'), '', ?, "
        "0, "
        "'A', 'n'), (-1, -1, '3', ?, 0, 'common', 'n')",
        {FieldValue(plain), FieldValue(plain)});
    CPartTemplate first(&parts);
    ASSERT_TRUE(first.RestoreFull(plain, true, false));
    std::vector<std::string> groups;
    for (CElementInList* e : first.GetPartPins()) {
        if (e != nullptr) groups.push_back(static_cast<const CPartPin*>(e)->group);
    }
    // With no model 'common' stays as written, whereas the same word on a part with a model can
    // come back as COM.
    EXPECT_THAT(groups, ElementsAre("A", "common"));
}

TEST_F(PartTemplateTest, EagleNamesFindTheirParts) {
    StoreGateDevice();
    Exec(
        "INSERT INTO [Eagle Pin Map] ([eagle part name], [qk part name]) VALUES "
        "('E86', '74X86'), ('GONE', 'null'), ('74X86', 'NULL')");
    struct Case {
        std::string first, second;
        bool found;
        std::string eagleName;
    };
    // An unknown first name passes the search on to the second, and the template notes the name
    // that matched. A name mapped to "null", in either case, ends the search: "GONE" fails though
    // "74X86" follows, and "74X86" itself fails although a device has that name.
    for (const Case& c : std::vector<Case>{{"E86", "x", true, "E86"},
                                           {"GONE", "74X86", false, ""},
                                           {"74X86", "E86", false, ""},
                                           {"nothing", "E86", true, "E86"},
                                           {"nothing", "74X86", false, ""},
                                           {"other", "74 X86", false, ""}}) {
        Held t(FindPartTemplateForEaglePart(parts, c.first, c.second));
        EXPECT_EQ(t.t != nullptr, c.found) << c.first << "/" << c.second;
        if (t.t != nullptr) {
            EXPECT_EQ(t->m_deviceName, "74X86");
            EXPECT_EQ(t->m_eaglePartName, c.eagleName);
        }
    }
    // The same names failed in the last case above. Now that the device is called "74_X86" they
    // succeed, because a blank in the name may stand for an underscore. The name noted is the one
    // asked for, blank included.
    Exec("UPDATE Parts SET [Device Name] = '74_X86'");
    Held underscored(FindPartTemplateForEaglePart(parts, "other", "74 X86"));
    ASSERT_NE(underscored.t, nullptr);
    EXPECT_EQ(underscored->m_eaglePartName, "74 X86");
}

TEST(PartTemplateEagle, LabelsMoveOutOfThePinsWayOnlyForEagleParts) {
    // The word "Eagle" in the description decides, and its capital counts. When it is there the
    // label moves by -10 and +5 and keeps its size of 20 by 10, so (0, 0, 20, 10) becomes (-10, 5,
    // 10, 15).
    for (auto [description, moved] :
         {std::pair{"from an Eagle library", true}, std::pair{"from an eagle library", false}}) {
        CSymbolTemplate* symbol = SymbolTemplate({});
        auto pin = CPin::CPinAt(40, 0);
        pin->SetName("A");
        symbol->InsertPin(-1, std::move(pin));
        symbol->InsertPin(-1, TTextField::TTextFieldAt(CRect(0, 0, 20, 10), "a"));
        CPartTemplate t(symbol, nullptr, nullptr);
        t.m_packageName = "DIP14";
        t.m_description = description;
        t.AddPartPin(Pin("A", "", "A", 0, "1"));
        t.AdjustEagleLabels();
        // Index 1 is the text field because the pin was inserted first; the cast relies on that
        // order.
        const auto* field = static_cast<const TTextField*>(symbol->GetGraphics()[1].get());
        EXPECT_EQ(field->GetRect(), moved ? CRect(-10, 5, 10, 15) : CRect(0, 0, 20, 10))
            << description;
    }
}

TEST_F(PartTemplateTest, CacheKeepsTemplatesUntilAnotherDatabaseIsSelected) {
    StorePart("CACHED", NamedSymbol("CS", {"A"}), nullptr, nullptr);
    // With the cache off, each call restores a new template that its caller must release, and
    // nothing is kept.
    CPartTemplate* first = parts.AcquirePartTemplate("cached");
    ASSERT_NE(first, nullptr);
    CPartTemplate* second = parts.AcquirePartTemplate("CACHED");
    EXPECT_NE(first, second);
    first->Release();
    second->Release();
    EXPECT_TRUE(parts.GetTemplateCache().empty());

    // With the cache on, both spellings give the same object and one entry. Each call still hands
    // out a reference, so there are two releases for the one template.
    parts.SetUseTemplateCache(true);
    first = parts.AcquirePartTemplate("cached");
    second = parts.AcquirePartTemplate("CACHED");
    EXPECT_EQ(first, second);
    EXPECT_EQ(parts.GetTemplateCache().size(), 1u);
    first->Release();
    second->Release();
    // Selecting another database must empty the cache. Otherwise "CACHED" would still be answered
    // from the old database, although the new one has no such part.
    ASSERT_TRUE(parts.OpenDatabaseFile(MakeDatabase("other.db")));
    EXPECT_TRUE(parts.GetTemplateCache().empty());
    EXPECT_EQ(parts.AcquirePartTemplate("CACHED"), nullptr);
}

// ---- consistency, sections and the class table -------------------------------------------

TEST(PartTemplatePins, ConsistencyCheckTable) {
    ScriptedUi ui;
    // A template without a symbol fails before any pin is looked at, and with a message of its
    // own.
    CPartTemplate noSymbol;
    EXPECT_FALSE(noSymbol.CheckPinConsistency());
    EXPECT_THAT(
        ui.Texts(),
        ElementsAre("Inconsistency between symbol and simulation model.  Try another combination"));

    struct Case {
        std::vector<std::tuple<std::string, std::string, int16_t>>
            pins;  // group, symbol pin, active
        bool ok;
    };
    // An unmatched symbol pin counts against the template if it is active and in the section's
    // group. NOPE passes when inactive, passes in group Z, and fails when active in group A. Case
    // does not matter, as "in" matches IN.
    const std::vector<Case> cases = {
        {{{"A", "IN", 1}, {"A", "OUT", 1}}, true},
        {{{"A", "in", 1}}, true},
        {{{"A", "NOPE", 0}}, true},
        {{{"Z", "NOPE", 1}}, true},
        {{{"COM", "OUT", 1}}, true},
        {{{"A", "IN", 1}, {"A", "NOPE", 1}}, false},
    };
    for (const Case& c : cases) {
        ui.Clear();
        TestModel* model = MakeModelNamed({"IN", "OUT"}, 4);
        CPartTemplate t(SymbolTemplate({"IN", "OUT"}), model, nullptr);
        for (const auto& [group, symbolPin, active] : c.pins)
            t.AddPartPin(Pin(group, "m", symbolPin, active));
        EXPECT_EQ(t.CheckPinConsistency(), c.ok);
        if (!c.ok) {
            EXPECT_THAT(ui.Texts(),
                        ElementsAre("Simulation Pin named 'NOPE' does not match any symbol "
                                    "pin.Simulation model pin names must match symbol pin names "
                                    "for the part to be functional."));
        }
    }
    // The same active NOPE pin in group A fails above with a model of class 4, yet passes here
    // with class 1, which is exempt from the comparison.
    TestModel* bus = MakeModelNamed({"A"}, 1);
    CPartTemplate busTemplate(SymbolTemplate({"B"}), bus, nullptr);
    busTemplate.AddPartPin(Pin("A", "A", "NOPE", 1));
    EXPECT_TRUE(busTemplate.CheckPinConsistency());
}

// Letters are dealt out in the order of the sections, each taking as many as it has parts per
// package. The template's 2 give A and B, the second section's 0 counts as 1 and gives C, and the
// third's 3 give D to F. G is past the end, and COM is not a section letter.
TEST(PartTemplatePins, SectionsCoverConsecutiveGroups) {
    CPartTemplate t;
    t.m_partsPerPackage = 2;
    auto* second = new CPartTemplate;
    second->m_partsPerPackage = 0;
    t.AddSection(second);
    auto* third = new CPartTemplate;
    third->m_partsPerPackage = 3;
    t.AddSection(third);
    EXPECT_EQ(t.FindSection("A"), &t);
    EXPECT_EQ(t.FindSection("B"), &t);
    EXPECT_EQ(t.FindSection("C"), second);
    // The count of 0 is not merely read as 1, it is changed to 1 in the section itself.
    EXPECT_EQ(second->m_partsPerPackage, 1);
    EXPECT_EQ(t.FindSection("D"), third);
    EXPECT_EQ(t.FindSection("F"), third);
    EXPECT_EQ(t.FindSection("G"), nullptr);
    EXPECT_EQ(t.FindSection("COM"), nullptr);
}

TEST(PartTemplateCreate, ClassTable) {
    struct Case {
        int group;
        int code;
        bool special;
    };
    // The class depends on group and code together: 65 is special in groups 0 and 14 but not in 3,
    // and group 4 has special codes beside ordinary ones such as 18.
    for (const Case& c : std::vector<Case>{{0, 65, true},
                                           {14, 65, true},
                                           {3, 65, false},
                                           {0, 4, false},
                                           {11, 7, true},
                                           {4, 1, true},
                                           {4, 104, true},
                                           {4, 165, true},
                                           {4, 18, false}}) {
        EXPECT_EQ(FindPartClass(c.group, c.code) != nullptr, c.special) << c.group << "/" << c.code;
    }
    ScriptedUi ui;
    CCktDoc doc;
    // Mode 2 accepts a model of either domain, so no exchange of models or message gets in the way
    // of the class choice.
    doc.SetCircuitMode(2);
    TestModel* analyzer = MakeModelNamed({"1", "2", "3", "4"}, 65);
    analyzer->SetModelGroup(0);
    CPartTemplate t(SymbolTemplate({"1", "2", "3", "4"}), analyzer, &doc);
    std::unique_ptr<CPart> made(t.CreatePart(&doc));
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->IsNetworkAnalyzer());
    TestModel* other = MakeModelNamed({"1"}, 65);
    // Same code 65 as the analyzer above, but group 3 has no entry for it, so a plain part is
    // made. Comparing typeid demands exactly CPart; a derived class would fail.
    other->SetModelGroup(3);
    CPartTemplate plain(SymbolTemplate({"1"}), other, &doc);
    std::unique_ptr<CPart> plainPart(plain.CreatePart(&doc));
    EXPECT_EQ(typeid(*plainPart), typeid(CPart));
    // Without a model there is no group or code to look up, and the part is a plain one. Without a
    // package there is no device to make, so CreatePackage gives null.
    CPartTemplate bare(SymbolTemplate({"1"}), nullptr, &doc);
    std::unique_ptr<CPart> barePart(bare.CreatePart(&doc));
    EXPECT_EQ(typeid(*barePart), typeid(CPart));
    EXPECT_EQ(bare.CreatePackage(&doc), nullptr);
}

TEST(PartTemplateCreate, DomainSwitchTellsWhatIsMissingAndRenamesPins) {
    ScriptedUi ui;
    struct Case {
        int mode;
        bool digital;
        bool partner;
        std::vector<std::string> pins;
        std::string message;
    };
    // Mode 0 wants a digital model, mode 1 an analog one, and mode 2 takes what is there. If the
    // domain is wrong and there is a partner, the pins are renamed through the map: in, out, x
    // become A, Y, x, as x has no entry. Without a partner the names stay and a message tells what
    // is missing.
    const std::vector<Case> cases = {
        {0,
         false,
         false,
         {"in", "out", "x"},
         "This is part doesn't have a digital model.  The circuit is currently in digital mode."},
        {0, false, true, {"A", "Y", "x"}, ""},
        {1, true, true, {"in", "out", "X"}, ""},
        {1,
         true,
         false,
         {"A", "Y", "X"},
         "This is part doesn't have an analog model.  The circuit is currently in analog mode."},
        {2, true, true, {"A", "Y", "X"}, ""},
        {1, false, true, {"in", "out", "x"}, ""},
    };
    for (const Case& c : cases) {
        ui.Clear();
        CCktDoc doc;
        doc.SetCircuitMode(c.mode);
        TestModel* model = MakeModelNamed({}, 4);
        model->digital = c.digital;
        CPartTemplate t(SymbolTemplate({"P", "Q", "R"}), model, &doc);
        if (c.partner) {
            TestModel* partner = MakeModelNamed({}, 4);
            // The partner is of the opposite domain, so exactly one of the two models suits mode 0
            // or mode 1.
            partner->digital = !c.digital;
            t.SetAltBehavior(partner);
        }
        t.m_analogToDigitalPins = {{"in", "A"}, {"out", "Y"}};
        t.m_digitalToAnalogPins = {{"A", "in"}, {"Y", "out"}};
        for (const char* name : {"in", "out", "x"}) {
            // A digital model starts with A, Y and X, so that A and Y are keys of the map used to
            // leave its domain. The third name is in neither map and must come through unchanged.
            t.AddPartPin(Pin("A",
                             c.digital ? (std::string(name) == "in"    ? "A"
                                          : std::string(name) == "out" ? "Y"
                                                                       : "X")
                                       : name,
                             "P", 0));
        }
        std::unique_ptr<CPart> part(t.CreatePart(&doc));
        // The part is made even when the wanted model is missing; the message does not stop it.
        ASSERT_NE(part, nullptr);
        EXPECT_EQ(ModelPinNames(t), c.pins) << "mode " << c.mode;
        if (c.message.empty()) {
            EXPECT_THAT(ui.Texts(), IsEmpty());
        } else {
            EXPECT_THAT(ui.Texts(), ElementsAre(c.message));
        }
    }
}

TEST(PartTemplateCreate, EagleSectionMatch) {
    ScriptedUi ui;
    CPartTemplate t;
    t.m_deviceName = "7400";
    t.m_partsPerPackage = 2;
    t.AddPartPin(Pin("A", "A", "A", 1, "1"));
    t.AddPartPin(Pin("A", "Y", "Y", 1, "3"));
    t.AddPartPin(Pin("B", "A", "A", 1, "4"));
    t.AddPartPin(Pin("Com", "", "VCC", 0, "14"));
    t.AddPartPin(Pin("Common", "", "GND", 0, "7"));
    std::string group;
    // Starts as true so that the false expected below must have been written by the call.
    bool commonOnly = true;
    EXPECT_EQ(t.MatchEagleSection({{"1"}, "", ""}, group, commonOnly), &t);
    EXPECT_FALSE(commonOnly);

    auto* package = new CPackage;
    package->m_packageName = "DIP14";
    package->m_padCount = 14;
    t.SetPackage(package);
    struct Case {
        std::vector<std::string> pins;
        bool found;
        bool common;
        std::string group;
        bool message;
    };
    // Pads 1 and 3 are both in A. Pad 4 is in B and 14 is common, which still gives B. Pads 14 and
    // 7 are both common, so no section is found, but quietly and with the flag set. Pad 99 is
    // unknown, so B is given up with a message, though its name remains in the group.
    for (const Case& c : std::vector<Case>{{{"1", "3"}, true, false, "A", false},
                                           {{"4", "14"}, true, false, "B", false},
                                           {{"14", "7"}, false, true, "com", false},
                                           {{"4", "99"}, false, false, "B", true}}) {
        ui.Clear();
        // The group is an output that is also set when no section is found, so it is cleared to
        // show what this case wrote.
        group.clear();
        CPartTemplate* section = t.MatchEagleSection({c.pins, "DIP14", ""}, group, commonOnly);
        EXPECT_EQ(section != nullptr, c.found) << c.pins[0];
        EXPECT_EQ(commonOnly, c.common) << c.pins[0];
        EXPECT_EQ(group, c.group) << c.pins[0];
        if (c.message) {
            EXPECT_THAT(ui.Texts(),
                        ElementsAre("can't find a good sub-part match for 7400 with the "
                                    "database copy of this part.  Will ignore database copy"));
        } else {
            EXPECT_THAT(ui.Texts(), IsEmpty());
        }
    }
}

// ---- lookups, copies and archive form ----------------------------------------------------

TEST(PartTemplateLookups, FindsTheFirstOfEitherCase) {
    CPartTemplate upper, lower;
    upper.m_deviceName = "LM741";
    lower.m_deviceName = "lm741";
    // Both names are equal when case is ignored, so the first in the list wins even though the
    // second matches the spelling exactly.
    std::vector<CPartTemplate*> list{&upper, &lower};
    CPartTemplate* found = nullptr;
    EXPECT_TRUE(FindPartTemplate(list, "lm741", found));
    EXPECT_EQ(found, &upper);
    // Part of a name is not a match. A miss also sets the result to null, so the pointer left by
    // the search before does not linger.
    EXPECT_FALSE(FindPartTemplate(list, "lm74", found));
    EXPECT_EQ(found, nullptr);
}

TEST(PartTemplateArchive, RoundTripsAndReadsOlderRecordsAtTheirGates) {
    CPartTemplate t;
    t.m_deviceName = "7400";
    t.m_category = "Gates";
    t.m_description = "quad nand";
    t.m_manufacturer = "Any";
    t.m_keywords = "nand";
    t.m_reservedText1 = "r1";
    t.m_reservedText2 = "r2";
    t.m_symbolName = "NAND2";
    t.m_modelName = "NAND_D";
    t.m_value = "v";
    t.AddPartPin(Pin("A", "A", "A", 1, "1"));
    t.AddPartPin(Pin("B", "Y", "Y", 0, "6"));
    Archive out;
    {
        // Fixes the file versions while the template is written; the scope ends before anything is
        // read back.
        FileVersionScope versions(kFileVersionCurrent, kFileVersionCurrent);
        t.Serialize(out);
    }
    EXPECT_FALSE(TemplateArchiveFlag);
    {
        Archive in(out.Bytes());
        CPartTemplate read;
        in.ReadWhole([&] { read.Serialize(in); });
        EXPECT_EQ(FileVersionRead, kFileVersionCurrent);
        Archive again;
        read.Serialize(again);
        // Writing the read template again and comparing bytes covers every field the archive
        // holds, not just the few checked by name.
        EXPECT_EQ(again.Bytes(), out.Bytes());
        EXPECT_EQ(read.CountPartPins(), 2);
        EXPECT_EQ(read.m_value, "v");
    }
    // Reading sets this global from the record, so it is put back to keep later code from working
    // with an older version.
    FileVersionRead = kFileVersionCurrent;

    // Hand-made older records: 4 stops after the texts, 5 after the names,
    // 119 after the pins.
    struct Case {
        uint16_t version;
        bool names;
        bool pins;
        bool value;
    };
    for (const Case& c : std::vector<Case>{{4, false, false, false},
                                           {5, true, false, false},
                                           {119, true, true, false},
                                           {120, true, true, true}}) {
        Archive record;
        // The order must be that of Serialize: version, index, seven texts, then the two symbol
        // and model names, the pins and the value, each as far as the version has them. The 3 is
        // the index checked below.
        record.WriteWord(c.version);
        record.WriteLong(3);
        for (const char* text : {"7400", "cat", "desc", "mfr", "key", "r1", "r2"})
            record.WriteString(text);
        if (c.names) {
            record.WriteString("SYM");
            record.WriteString("MOD");
        }
        if (c.pins) {
            record.WriteCount(1);
            // The pin still belongs to the template above, which therefore has to outlive the
            // writing of the record.
            record.WriteObject(t.GetPartPins().GetAt(0));
        }
        if (c.value) record.WriteString("val");
        Archive in(record.Bytes());
        CPartTemplate read;
        in.ReadWhole([&] { read.Serialize(in); });
        // Being exactly at the end shows that the reader took all the parts its version has. A
        // version 119 record read without its pins would leave bytes over.
        EXPECT_TRUE(in.AtEnd()) << c.version;
        EXPECT_EQ(read.m_deviceName, "7400");
        EXPECT_EQ(read.m_reservedText2, "r2");
        EXPECT_EQ(read.GetIndex(), 3);
        EXPECT_EQ(read.m_symbolName, c.names ? "SYM" : "") << c.version;
        EXPECT_EQ(read.CountPartPins(), c.pins ? 1 : 0) << c.version;
        EXPECT_EQ(read.m_value, c.value ? "val" : "") << c.version;
    }
    FileVersionRead = kFileVersionCurrent;
}

TEST(PartTemplateCopy, CopiesWhatTheCopyKeeps) {
    TestModel* model = MakeModelNamed({"A"}, 4);
    CPartTemplate t(SymbolTemplate({"A"}), model, nullptr);
    t.m_deviceName = "D";
    t.m_familyName = "F";
    t.m_value = "V";
    t.m_schName = "U";
    t.m_reservedText1 = "r1";
    t.m_analogToDigitalPins["a"] = "A";
    t.AddPartPin(Pin("A", "A", "A", 1));
    t.AddPartPin(Pin("A", "B", "B", 1));
    auto* section = new CPartTemplate;
    section->m_deviceName = "S";
    t.AddSection(section);
    // Templates are reference counted, so the copy is released and not deleted. Clone hands it out
    // with the single reference checked next.
    std::unique_ptr<CPartTemplate, void (*)(CPartTemplate*)> copy(
        static_cast<CPartTemplate*>(t.Clone()), [](CPartTemplate* p) { p->Release(); });
    EXPECT_EQ(copy->GetRefCount(), 1);
    EXPECT_EQ(copy->m_deviceName, "D");
    EXPECT_EQ(copy->m_reservedText1, "r1");
    // Family name, value, schematic name and the pin name maps are set in the source but left
    // empty in the copy. Device name, reserved text, pins and sections do come along.
    EXPECT_EQ(copy->m_familyName, "");
    EXPECT_EQ(copy->m_value, "");
    EXPECT_EQ(copy->m_schName, "");
    EXPECT_TRUE(copy->m_analogToDigitalPins.empty());
    EXPECT_EQ(copy->CountPartPins(), 2);
    ASSERT_EQ(copy->GetSections().size(), 1u);
    EXPECT_EQ(copy->GetSections()[0]->m_deviceName, "S");
    ASSERT_NE(copy->GetBehavior(), nullptr);
    // The copy must have a model of its own and not share the source's.
    EXPECT_NE(copy->GetBehavior(), t.GetBehavior());
    ASSERT_NE(copy->GetSymbol(), nullptr);
    EXPECT_EQ(copy->GetSymbol()->CountPins(), 1);
    // The copied symbol must point back to the copy; if it kept the old owner it would refer to
    // the source template.
    EXPECT_EQ(copy->GetSymbol()->GetOwnerTemplate(), copy.get());
}

}  // namespace
