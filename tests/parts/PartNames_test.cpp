// Part names: the prefix and letter tables, the corrections for the engine,
// unique names in a circuit, marker names, deck names and the rename undo.
#include <gtest/gtest.h>

#include "editor/UndoGroup.h"
#include "parts_support.h"
#include "platform/ScriptedUi.h"

namespace {

// The same text is expected whether a name was cut to its length limit or given a missing letter,
// so the tests share one copy. The comparison is exact, down to the spaces.
const std::string kChanged =
    "Part name has been changed to make it unique and to give it the correct prefix for Rezer.";

// A prefix is looked up by three numbers, and the group can overrule the class: class 35 gives X
// in group 0 but nothing in group 17, while class 59 gives NP in both group 0 and group 12.
TEST(PartNames, PrefixTable) {
    struct Case {
        int group, modelClass, digitalClass;
        const char* prefix;
    };
    // The third number decides between the rows of group 4, class 54: 15 gives In, 16 gives Out,
    // 105 gives Bi and 7 gives the plain U. Group -1 expects an empty prefix rather than an error.
    const Case cases[] = {
        {0, 2, 0, "V"},   {0, 8, 0, "V"},    {13, 4, 0, "R"},    {0, 5, 0, "C"},
        {13, 61, 0, "C"}, {0, 6, 0, "D"},    {0, 7, 0, "I"},     {0, 9, 0, "I"},
        {0, 10, 0, "L"},  {0, 62, 0, "L"},   {0, 16, 0, "K"},    {0, 41, 0, "K"},
        {0, 17, 0, "G"},  {0, 18, 0, "E"},   {0, 19, 0, "F"},    {0, 20, 0, "H"},
        {0, 26, 0, "Q"},  {0, 27, 0, "M"},   {0, 30, 0, "J"},    {0, 32, 0, "Z"},
        {0, 33, 0, "S"},  {0, 34, 0, "W"},   {0, 35, 0, "X"},    {0, 37, 0, "O"},
        {0, 38, 0, "T"},  {0, 39, 0, "B"},   {0, 40, 0, "U"},    {0, 43, 0, "N"},
        {0, 56, 0, "A"},  {0, 58, 0, "OUT"}, {0, 59, 0, "NP"},   {0, 60, 0, "AR"},
        {0, 64, 0, "AR"}, {0, 3, 0, ""},     {2, 1, 0, "X"},     {3, 28, 0, "X"},
        {10, 57, 0, "X"}, {4, 54, 15, "In"}, {4, 54, 16, "Out"}, {4, 54, 105, "Bi"},
        {4, 54, 7, "U"},  {7, 36, 0, "U"},   {11, 1, 0, "U"},    {12, 59, 0, "NP"},
        {17, 35, 0, ""},  {-1, 0, 0, ""},
    };
    // The three numbers are streamed into the failure text because EXPECT_EQ carries on after a
    // mismatch, and the compared strings alone would not tell which row failed.
    for (const Case& c : cases) {
        EXPECT_EQ(NamePrefixFor(c.group, c.modelClass, c.digitalClass), c.prefix)
            << c.group << "/" << c.modelClass << "/" << c.digitalClass;
    }
}

// The engine's letter can't be derived from the part prefix by taking its first character. Classes
// 60 and 64 have the prefix AR but the letter B, and class 43 has the prefix N but no letter.
TEST(PartNames, EngineLetterTable) {
    struct Case {
        int group, modelClass;
        const char* letter;
    };
    // The group counts here too: class 4 gives R in group 0 and nothing in group 13, although the
    // prefix table gives R for that same pair of 13 and 4.
    const Case cases[] = {
        {0, 2, "V"},   {0, 8, "V"},  {0, 4, "R"},  {0, 5, "C"},  {0, 61, "C"}, {0, 6, "D"},
        {0, 7, "I"},   {0, 9, "I"},  {0, 10, "L"}, {0, 62, "L"}, {0, 16, "K"}, {0, 41, "K"},
        {0, 17, "G"},  {0, 18, "E"}, {0, 19, "F"}, {0, 20, "H"}, {0, 26, "Q"}, {0, 27, "M"},
        {0, 30, "J"},  {0, 32, "Z"}, {0, 33, "S"}, {0, 34, "W"}, {0, 35, "X"}, {0, 37, "O"},
        {0, 38, "T"},  {0, 39, "B"}, {0, 60, "B"}, {0, 64, "B"}, {0, 40, "U"}, {0, 56, "A"},
        {0, 59, "N"},  {0, 43, ""},  {0, 58, ""},  {2, 1, "X"},  {3, 1, "X"},  {10, 1, "X"},
        {12, 59, "N"}, {12, 1, ""},  {13, 4, ""},  {4, 54, ""},  {11, 1, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RezerLetterFor(c.group, c.modelClass), c.letter)
            << c.group << "/" << c.modelClass;
    }
}

// The letter is put in front unless the name already starts with it in either case, so r1 stays. A
// subcircuit name also needs it when X is followed by a digit: X1 becomes XX1, while XA is left
// alone.
TEST(PartNames, CorrectionGivesTheEngineItsLetter) {
    struct Case {
        ModelClass modelClass;
        const char* name;
        const char* corrected;
    };
    const Case cases[] = {
        {kClassResistor, "X1", "RX1"},    {kClassResistor, "R1", "R1"},
        {kClassResistor, "r1", "r1"},     {kClassResistor, "", "R"},
        {kClassSubckt, "1", "X1"},        {kClassSubckt, "X1", "XX1"},
        {kClassSubckt, "XA", "XA"},       {kClassSubckt, "amp", "Xamp"},
        {kClassDigitalModel, "R5", "R5"}, {kClassMarker, "out1", "out1"},
    };
    // The part is not placed in a circuit, so the correction works from the model class and the
    // given name alone. Making the result unique is a separate step, done by MakeNameUnique.
    for (const Case& c : cases) {
        auto part = MakePart(nullptr, MakeModelNamed({"A"}, c.modelClass));
        EXPECT_EQ(part->CorrectNamePrefix(c.name), c.corrected) << c.modelClass << " " << c.name;
    }
    auto part = MakePart(nullptr, MakeResistor());
    // A corrected name holds at most 30 characters. Forty R's already start with the right letter,
    // so only the cut is seen here.
    EXPECT_EQ(part->CorrectNamePrefix(std::string(40, 'R')), std::string(30, 'R'));
}

TEST(PartNames, ASecondResistorTakesTheNextFreeNumber) {
    ScriptedUi ui;
    CCktDoc doc;
    CPart* first = Place(doc, MakePart(nullptr, MakeResistor()));
    first->SetNameWithPrefix("1");
    EXPECT_EQ(first->m_instanceName, "R1");
    CPart* second = Place(doc, MakePart(nullptr, MakeResistor()));
    // AssignInstanceName stores the name without looking for duplicates, which is how the tests
    // set up a clash on purpose.
    second->AssignInstanceName("R1", false);
    // The result tells whether the name was changed: true for R1 becoming R2, false below for a
    // part whose name was already its own. The model's m_partName has to follow the instance name.
    EXPECT_TRUE(second->MakeNameUnique(&doc, true));
    EXPECT_EQ(second->m_instanceName, "R2");
    EXPECT_EQ(second->GetBehavior()->m_partName, "R2");
    // A part never clashes with itself.
    EXPECT_FALSE(first->MakeNameUnique(&doc, true));
}

// Correction comes before the search for a free number. The second part's X1 is first corrected to
// XX1, and since nobody holds that name no number has to be looked for.
TEST(PartNames, SubcircuitPrefixesAreDoubledWhenCorrected) {
    ScriptedUi ui;
    CCktDoc doc;
    CPart* first = Place(doc, MakePart(nullptr, MakeModelNamed({"A"}, kClassSubckt)));
    first->AssignInstanceName("X1", false);
    CPart* second = Place(doc, MakePart(nullptr, MakeModelNamed({"A"}, kClassSubckt)));
    second->m_namePrefix = "X";
    second->AssignInstanceName("X1", false);
    EXPECT_TRUE(second->MakeNameUnique(&doc, true));
    // XX1 is free: the corrected name is kept.
    EXPECT_EQ(second->m_instanceName, "XX1");
    // The third part's X1 is also corrected to XX1, which the second part now holds. The prefix
    // itself therefore grows to XX, and the first free number under it is 2.
    CPart* third = Place(doc, MakePart(nullptr, MakeModelNamed({"A"}, kClassSubckt)));
    third->m_namePrefix = "X";
    third->AssignInstanceName("X1", false);
    EXPECT_TRUE(third->MakeNameUnique(&doc, true));
    EXPECT_EQ(third->m_namePrefix, "XX");
    EXPECT_EQ(third->m_instanceName, "XX2");
}

TEST(PartNames, SetInstanceNameChecksCutsAndReports) {
    ScriptedUi ui;
    CCktDoc doc;
    CPart* part = Place(doc, MakePart(nullptr, MakeResistor()));
    part->AssignInstanceName("R9", false);

    // A result of 0 means the name was refused, and the part keeps R9. A result of 1 means a name
    // was taken, even if it was altered on the way.
    EXPECT_EQ(part->SetInstanceName("R-1", true), 0);
    EXPECT_EQ(part->m_instanceName, "R9");
    EXPECT_EQ(
        ui.Texts(),
        (std::vector<std::string>{"Illegal name.  Numbers, Letters, Spaces, $ and _ are OK."}));

    ui.Clear();
    // The 40 characters are cut to 30, the R and 29 sevens. The cut alone is enough to bring up
    // the message, as the prefix was already right.
    EXPECT_EQ(part->SetInstanceName("R" + std::string(39, '7'), true), 1);
    EXPECT_EQ(part->m_instanceName, "R" + std::string(29, '7'));
    EXPECT_EQ(ui.Texts(), (std::vector<std::string>{kChanged}));

    ui.Clear();
    EXPECT_EQ(part->SetInstanceName("Rload", true), 1);
    EXPECT_TRUE(ui.Texts().empty());

    ui.Clear();
    // The corrected name equals the one the part already has from the step before. It gets no
    // number, because a part's own name is no clash.
    EXPECT_EQ(part->SetInstanceName("load", true), 1);
    EXPECT_EQ(part->m_instanceName, "Rload");
    EXPECT_EQ(ui.Texts(), (std::vector<std::string>{kChanged}));
}

// Uniqueness has to be tested on the name as stored. The 32 characters given here look free, but
// cut to 30 they equal the first part's name.
TEST(PartNames, NamesAreUniqueAsTheyAreKeptAfterTheCut) {
    ScriptedUi ui;
    CCktDoc doc;
    const std::string longName = "R" + std::string(29, 'x');
    Place(doc, MakePart(nullptr, MakeResistor()))->AssignInstanceName(longName, false);
    CPart* part = Place(doc, MakePart(nullptr, MakeResistor()));
    // A prefix that fills all 30 characters leaves no room for a number, so it gives up its last
    // character: 29 characters and the digit 1 make 30 again.
    part->m_namePrefix = longName;
    part->AssignInstanceName(longName + "yz", false);
    EXPECT_TRUE(part->MakeNameUnique(&doc, false));
    EXPECT_EQ(part->m_instanceName, longName.substr(0, 29) + "1");
    EXPECT_TRUE(doc.IsPartNameUnique(part->m_instanceName, part));
}

TEST(PartNames, QuietNamingAlwaysCorrectsAndKeepsDigitalNames) {
    ScriptedUi ui;
    CCktDoc doc;
    CPart* digital = Place(doc, MakePart(nullptr, MakeModelNamed({"A"}, kClassDigitalModel)));
    // The digital model has no engine letter to add, so Q7 is kept without a message. The resistor
    // below gets its R and does report the change.
    digital->SetInstanceNameQuiet("Q7");
    EXPECT_EQ(digital->m_instanceName, "Q7");
    EXPECT_TRUE(ui.Texts().empty());

    CPart* resistor = Place(doc, MakePart(nullptr, MakeResistor()));
    resistor->SetInstanceNameQuiet("Q7");
    EXPECT_EQ(resistor->m_instanceName, "RQ7");
    EXPECT_EQ(ui.Texts(), (std::vector<std::string>{kChanged}));
}

// Digits alone are fine and only digits mixed with letters bring the first warning. The second one
// needs a part that is not a marker under the same name, so N1, held by another marker, passes
// silently.
TEST(PartNames, MarkerNamesWarnButStayAsTheyAre) {
    const std::string mixed =
        "Marker names starting with a number and containing both NUMBERS and LETTERS can cause "
        "simulation problems.\nTry starting the marker name with a LETTER if you are having "
        "simulation errors.";
    const std::string taken =
        "This marker has the same name as another part (non-marker) in the circuit.  If it has "
        "the same name as another source or probe, then this will cause confusion for the "
        "simulation graphs and tables.  Please check for duplicate names.";
    struct Case {
        const char* name;
        std::vector<std::string> messages;
    };
    const Case cases[] = {
        {"10", {}}, {"1k", {mixed}}, {"out1", {}}, {"R1", {taken}}, {"N1", {}},
    };
    // Every row gets a new document and a new message list, so neither names nor warnings carry
    // over from the row before.
    for (const Case& c : cases) {
        ScriptedUi ui;
        CCktDoc doc;
        CPart* resistor = Place(doc, MakePart(nullptr, MakeResistor()));
        resistor->AssignInstanceName("R1", false);
        CPart* other = Place(doc, MakePart(nullptr, MakeModelNamed({"A"}, kClassMarker)));
        // The marker flag is set by hand on the test model, besides the model class. Without it
        // this part would count as an ordinary one and N1 would expect a warning.
        static_cast<TestModel*>(other->GetBehavior())->marker = true;
        other->AssignInstanceName("N1", false);
        TestModel* model = MakeModelNamed({"A"}, kClassMarker);
        model->marker = true;
        CPart* marker = Place(doc, MakePart(nullptr, model));
        EXPECT_EQ(marker->SetMarkerName(c.name), 1) << c.name;
        EXPECT_EQ(marker->m_instanceName, c.name);
        EXPECT_EQ(ui.Texts(), c.messages) << c.name;
    }
    ScriptedUi ui;
    auto marker = MakePart(nullptr, MakeModelNamed({"A"}, kClassMarker));
    // An illegal character is still refused with 0. The warnings above, in contrast, never stop a
    // name from being taken.
    EXPECT_EQ(marker->SetMarkerName("a.b"), 0);
}

TEST(PartNames, DeckNamesAreCorrectedAndMadeUnique) {
    ScriptedUi ui;
    CCktDoc doc;
    CPart* first = Place(doc, MakePart(nullptr, MakeResistor()));
    first->AssignInstanceName("load", false);
    EXPECT_EQ(first->GetDeviceName(), "Rload");
    EXPECT_TRUE(first->RefreshDeckName());
    CPart* second = Place(doc, MakePart(nullptr, MakeResistor()));
    // This name is already correct, but it equals the deck name that the first part's "load" turns
    // into. The clash is therefore between deck names, and the second part gets a number appended.
    second->AssignInstanceName("Rload", false);
    EXPECT_EQ(second->GetDeviceName(), "Rload1");
    CPart* subckt = Place(doc, MakePart(nullptr, MakeModelNamed({"A"}, kClassSubckt)));
    // An empty subcircuit name gives XX in the deck, not the single letter that CorrectNamePrefix
    // gives an empty resistor name.
    subckt->AssignInstanceName("", false);
    EXPECT_EQ(subckt->GetDeviceName(), "XX");
    CPart* plain = Place(doc, MakePart(nullptr, MakeResistor()));
    plain->AssignInstanceName("R5", false);
    EXPECT_FALSE(plain->RefreshDeckName());
}

TEST(PartNames, NameTestsCompareListIndexesAndSkipMarkers) {
    ScriptedUi ui;
    CCktDoc doc;
    CPart* resistor = Place(doc, MakePart(nullptr, MakeResistor()));
    resistor->AssignInstanceName("R1", false);
    TestModel* model = MakeModelNamed({"A"}, kClassMarker);
    model->marker = true;
    CPart* marker = Place(doc, MakePart(nullptr, model));
    marker->AssignInstanceName("OUT", false);

    // Names compare without regard to case. A null second argument excludes no part, while passing
    // the resistor itself leaves it out of the comparison.
    EXPECT_FALSE(doc.IsPartNameUnique("r1", nullptr));
    EXPECT_TRUE(doc.IsPartNameUnique("R1", resistor));
    // The copy is not in the document's list but carries the same list index. It is thus taken for
    // the resistor, which shows that parts are told apart by index and not by address.
    CPart copy(*resistor);
    EXPECT_EQ(copy.GetIndex(), resistor->GetIndex());
    EXPECT_TRUE(doc.IsPartNameUnique("R1", &copy));
    EXPECT_FALSE(doc.IsRezerNameUnique("out", nullptr));
    EXPECT_TRUE(doc.IsRezerNameUniqueIgnoringMarkers("out", nullptr));
    EXPECT_FALSE(doc.IsRezerNameUniqueIgnoringMarkers("R1", nullptr));
}

TEST(PartNames, FindPartByNamePrefersTheSelectedThenTheHighestIndex) {
    ScriptedUi ui;
    CCktDoc doc;
    CPart* lower = Place(doc, MakePart(nullptr, MakeResistor()));
    lower->AssignInstanceName("R1", false);
    CPart* higher = Place(doc, MakePart(nullptr, MakeResistor()));
    higher->AssignInstanceName("r1", false);
    // Both names match, as case is ignored. With nothing selected the part later in the list wins;
    // selecting the earlier one turns the choice round.
    EXPECT_EQ(doc.FindPartByName("R1"), higher);
    lower->SetSelected(true);
    EXPECT_EQ(doc.FindPartByName("R1"), lower);
    EXPECT_EQ(doc.FindPartByName("R2"), nullptr);
}

TEST(PartNames, ARenameIsRecordedOnlyWhileAnUndoGroupIsOpen) {
    ScriptedUi ui;
    CCktDoc doc;
    CPart* part = Place(doc, MakePart(nullptr, MakeResistor()));
    // The flag asks for an undo record, but no group is open yet, so only the name changes. A
    // record needs both the flag and an open group.
    part->AssignInstanceName("R1", true);
    EXPECT_EQ(part->m_instanceName, "R1");

    CUndoGroup group("Rename");
    doc.SetUndoGroup(&group);
    part->AssignInstanceName("Rload", true);
    part->AssignInstanceName("Rquiet", false);
    // The group is a local declared after the document and is destroyed first, so the document
    // must let go of it before the test ends.
    doc.SetUndoGroup(nullptr);
    ASSERT_EQ(group.GetCount(), 1);
    const auto* action = dynamic_cast<CRenamePartAction*>(group.GetAt(0));
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->oldName, "R1");
    EXPECT_EQ(action->newName, "Rload");
    EXPECT_EQ(action->partIndex, part->GetIndex());

    // Undo sets the recorded old name, whatever the part is called by now: it goes from Rquiet to
    // R1. Redo then gives Rload, because Rquiet was never recorded. Undo also leaves the part
    // selected.
    group.Undo();
    EXPECT_EQ(part->m_instanceName, "R1");
    EXPECT_TRUE(part->IsSelected());
    EXPECT_EQ(doc.GetSelectedParts().FindElement(part), 0);
    group.Redo();
    EXPECT_EQ(part->m_instanceName, "Rload");
    EXPECT_EQ(part->GetBehavior()->m_partName, "Rload");
}

TEST(PartNames, MakeNameUniqueIsOneUndoStep) {
    ScriptedUi ui;
    CCktDoc doc;
    for (const char* taken : {"R1", "R2", "R3"}) {
        Place(doc, MakePart(nullptr, MakeResistor()))->AssignInstanceName(taken, false);
    }
    CPart* part = Place(doc, MakePart(nullptr, MakeResistor()));
    part->AssignInstanceName("R2", false);
    CUndoGroup group("Paste");
    doc.SetUndoGroup(&group);
    // R2 is taken, as are R1 and R3, so the part ends at R4. Undoing the group must bring back R2
    // itself, although that name clashes.
    EXPECT_TRUE(part->MakeNameUnique(&doc, true));
    doc.SetUndoGroup(nullptr);
    EXPECT_EQ(part->m_instanceName, "R4");
    group.Undo();
    EXPECT_EQ(part->m_instanceName, "R2");
}

TEST(PartNames, TrimAndUnquote) {
    // Blanks go first, then a quote at either end, paired or not. A lone quote between blanks
    // therefore ends up empty, and the blank inside 'pin A' stays.
    const std::pair<std::string, std::string> cases[] = {
        {"  ' ", ""}, {" 'pin A' ", "pin A"}, {"'A", "A"}, {"A'", "A"}, {"", ""}, {"''", ""},
    };
    for (const auto& [given, expected] : cases) {
        // The function edits its argument as well as returning the result, so it works on a copy
        // and both are checked.
        std::string text = given;
        EXPECT_EQ(TrimAndUnquote(text), expected) << "[" << given << "]";
        EXPECT_EQ(text, expected);
    }
}

}  // namespace
