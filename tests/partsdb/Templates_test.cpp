// Behavior, process-model and symbol templates: their restores, the
// behaviors made from them, their texts and their archive forms.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "PartsDb_support.h"
#include "behaviors/BehPin.h"
#include "behaviors/Behavior_support.h"
#include "behaviors/BuiltInTypes_support.h"
#include "behaviors/MacroBehavior.h"
#include "behaviors/PassiveBehaviors.h"
#include "behaviors/PrimitiveModel.h"
#include "behaviors/SemiconductorBehaviors.h"
#include "partsdb/BehaviorTemplate.h"
#include "partsdb/PrimitiveModelTemplate.h"
#include "partsdb/StoreModes.h"
#include "partsdb/SymbolTemplate.h"
#include "platform/FileVersion.h"
#include "platform/RecordingDrawContext.h"
#include "symbols/Pin.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Where two records part, with the bytes around it; empty when equal.
std::string FirstDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    const size_t n = std::min(a.size(), b.size());
    size_t i = 0;
    while (i < n && a[i] == b[i]) ++i;
    // When one record is a prefix of the other, the loop stops at the shorter length, and the
    // differing sizes still report that place.
    if (i == n && a.size() == b.size()) return {};
    auto around = [i](const std::vector<uint8_t>& v) {
        // i is unsigned, so i - 16 would wrap round for a difference in the first 16 bytes. At i =
        // 20 the window shows bytes 4 to 35, or fewer when the record ends sooner.
        const size_t from = i > 16 ? i - 16 : 0;
        return ::testing::PrintToString(
            std::string(v.begin() + from, v.begin() + std::min(v.size(), i + 16)));
    };
    return "at " + std::to_string(i) + ": " + around(a) + " / " + around(b);
}

int Count(const std::string& text, const std::string& what) {
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// ---- process-model templates -------------------------------------------------------------

class ProcessTemplateTest : public ::testing::Test {
protected:
    // The type registry is shared by the whole program, so each test fills it with the built-in
    // tables and clears it again; no test inherits types from another.
    void SetUp() override { CPrimitiveModelTypeRegistry::App().BuildBuiltIn(BuiltInTables()); }
    void TearDown() override { CPrimitiveModelTypeRegistry::App().Clear(); }
};

TEST_F(ProcessTemplateTest, ModelTextWrapsAfterSixThenFive) {
    // Each pair gives the number of specified values and the values expected per line. The first
    // line takes six and each continuation five, so 12 become 6 + 5 + 1 and 8 become 6 + 2.
    for (auto [specified, lines] :
         {std::pair{0, std::vector<int>{0}}, std::pair{6, std::vector<int>{6}},
          std::pair{8, std::vector<int>{6, 2}}, std::pair{12, std::vector<int>{6, 5, 1}}}) {
        auto t = CPrimitiveModelTemplate::MakeDefaultProcessTemplate(6);
        ASSERT_NE(t, nullptr);
        ASSERT_GE(t->GetValues().size(), 12u);
        for (int i = 0; i < specified; ++i) {
            t->Values()[i]->ParseCString("2");
            // Values that are not marked as specified stay out of the text, which is why the case
            // with none marked gets the header line alone.
            t->Values()[i]->SetSpecified(true);
        }
        const std::string text = t->GetModelText();
        ASSERT_GE(text.size(), 2u);
        EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
        if (specified == 0) {
            EXPECT_EQ(text, ".model model_diode " + t->GetModelTypeName() + "\r\n");
        }
        std::vector<int> counted;
        size_t start = 0;
        for (;;) {
            // A continuation begins with + on a new line. The text is cut there and the search
            // resumes two characters on, past both the line break and the +.
            const size_t cut = text.find("\n+", start);
            const std::string part =
                text.substr(start, cut == std::string::npos ? cut : cut - start);
            counted.push_back(Count(part, "="));
            if (cut == std::string::npos) break;
            start = cut + 2;
        }
        EXPECT_EQ(counted, lines) << specified << ": " << text;
    }
    // Without a type the name is a fixed text, and a class that has no default process template
    // gives null, so callers have to check for it.
    CPrimitiveModelTemplate none;
    EXPECT_EQ(none.GetModelTypeName(), "Not Found");
    EXPECT_EQ(CPrimitiveModelTemplate::MakeDefaultProcessTemplate(9), nullptr);
    auto inductor = CPrimitiveModelTemplate::MakeDefaultProcessTemplate(10);
    EXPECT_EQ(inductor->GetModelName(), "model_ind");
    EXPECT_EQ(inductor->GetModelTypeIndex(), 19);
}

TEST_F(ProcessTemplateTest, CopyIsEmptyAndTheRecordRoundTrips) {
    auto t = CPrimitiveModelTemplate::MakeDefaultProcessTemplate(26);
    t->SetSecondName("second");
    t->Values()[0]->ParseCString("3");
    t->Values()[0]->SetSpecified(true);
    // The copy constructor takes over neither name, values nor type; they are those of a new
    // template. The content travels through an archive instead, as the round trip below shows.
    CPrimitiveModelTemplate copy(*t);
    EXPECT_EQ(copy.GetModelName(), "");
    EXPECT_TRUE(copy.GetValues().empty());
    EXPECT_EQ(copy.GetModelType(), nullptr);

    FileVersionScope versions(kFileVersionCurrent, kFileVersionCurrent);
    Archive out;
    t->Serialize(out);
    // The global flag must be down again once Serialize returns, or later archive work would still
    // see it set.
    EXPECT_FALSE(TemplateArchiveFlag);
    Archive in(out.Bytes());
    CPrimitiveModelTemplate read;
    in.ReadWhole([&] { read.Serialize(in); });
    EXPECT_EQ(read.GetModelName(), "model_bjt");
    EXPECT_EQ(read.GetSecondName(), "second");
    EXPECT_EQ(read.GetValues().size(), t->GetValues().size());
    Archive again;
    read.Serialize(again);
    // Equal bytes also cover the fields that have no check of their own above.
    EXPECT_EQ(again.Bytes(), out.Bytes());
}

// ---- symbol templates --------------------------------------------------------------------

CSymbolTemplate* TwoPins() {
    // The caller owns the result; the tests put it in a unique_ptr at once.
    auto* symbol = new CSymbolTemplate;
    for (int k = 0; k < 2; ++k) {
        // Both pins stand at x = 0, at y = 0 and 32, so their points span a height but no width,
        // which matters for the previews.
        auto pin = CPin::CPinAt(0, 32 * k);
        pin->SetName(k == 0 ? "IN" : "OUT");
        symbol->InsertPin(-1, std::move(pin));
    }
    symbol->SetName("AMP");
    symbol->SetDescription("an amplifier");
    return symbol;
}

TEST(SymbolTemplateRecord, CopyKeepsGraphicsButNotTheName) {
    std::unique_ptr<CSymbolTemplate> symbol(TwoPins());
    CSymbolTemplate copy(*symbol);
    EXPECT_EQ(copy.GetName(), "");
    EXPECT_EQ(copy.GetDescription(), "");
    EXPECT_EQ(copy.CountPins(), 2);
    ASSERT_EQ(copy.GetPinTable().size(), 2u);
    // The pin table holds plain pointers to the graphics, so the copy's table must point at the
    // copy's own pins; pointing at the source's would leave it dangling once the source is gone.
    // The owner needs the same care.
    EXPECT_EQ(copy.GetPinTable()[1], copy.GetGraphics()[1].get());
    EXPECT_NE(copy.GetPinTable()[1], symbol->GetPinTable()[1]);
    EXPECT_EQ(copy.GetGraphics()[1]->GetOwner(), &copy);
    EXPECT_EQ(copy.GetGraphics()[1]->GetDrawOrder(), 1);
}

TEST(SymbolTemplateRecord, RoundTripsAndReadsOlderRecordsAtTheirGates) {
    std::unique_ptr<CSymbolTemplate> symbol(TwoPins());
    Archive out;
    {
        FileVersionScope versions(kFileVersionCurrent, kFileVersionCurrent);
        symbol->Serialize(out);
        Archive in(out.Bytes());
        CSymbolTemplate read;
        in.ReadWhole([&] { read.Serialize(in); });
        EXPECT_EQ(read.GetName(), "AMP");
        EXPECT_EQ(read.CountPins(), 2);
        EXPECT_EQ(read.GetGraphics()[0]->GetOwner(), &read);
        Archive again;
        read.Serialize(again);
        EXPECT_EQ(again.Bytes(), out.Bytes());
    }
    // The fields after the name: the rectangles from 5, the IEEE flag and
    // the alternate symbol from 28.
    for (auto [version, rects, ieee] : {std::tuple{4, false, false}, std::tuple{5, true, false},
                                        std::tuple{27, true, false}, std::tuple{28, true, true}}) {
        // The scope stays at the current version; the record's own first word is what tells the
        // reader how old it is.
        FileVersionScope versions(kFileVersionCurrent, kFileVersionCurrent);
        Archive record;
        // Written by hand in the order Serialize reads: the version, a long, two counts of 0, a
        // short, then the description before the name.
        record.WriteWord(static_cast<uint16_t>(version));
        record.WriteLong(0);
        record.WriteCount(0);
        record.WriteCount(0);
        record.WriteShort(0);
        record.WriteString("desc");
        record.WriteString("NAME");
        if (rects) {
            const uint8_t zero[32] = {};
            record.WriteRaw(zero, sizeof zero);
        }
        if (ieee) {
            record.WriteLong(1);
            record.WriteString("ALT");
        }
        Archive in(record.Bytes());
        CSymbolTemplate read;
        in.ReadWhole([&] { read.Serialize(in); });
        // Reaching the end exactly checks the gates: a field that the reader passed over would
        // leave bytes behind.
        EXPECT_TRUE(in.AtEnd()) << version;
        EXPECT_EQ(read.GetName(), "NAME");
        EXPECT_EQ(read.GetIEEE(), ieee ? 1 : 0) << version;
        EXPECT_EQ(read.GetAlternateSymbol(), ieee ? "ALT" : "") << version;
    }
}

TEST(SymbolTemplateRecord, PreviewMapsTheSymbolOntoTheTarget) {
    std::unique_ptr<CSymbolTemplate> symbol(TwoPins());
    // Moved away from the origin so that the next check can see the preview move it back:
    // DrawPreview shifts the template itself and does not restore it.
    symbol->MoveBy(50, 70);
    RecordingDrawContext dc;
    symbol->DrawPreview(dc, CRect(0, 0, 100, 60));
    EXPECT_EQ(symbol->GetBoundingRect().TopLeft(), CPoint(0, 0));
    EXPECT_FALSE(dc.Records().empty());
    // A template without graphics has an inside-out bounding rectangle, and the preview has to
    // cope with it.
    CSymbolTemplate empty;
    RecordingDrawContext nothing;
    empty.DrawPreview(nothing, CRect(0, 0, 100, 60));
}

// A chooser hands its template on after the preview: drawn from a copy, the
// picture is the same and the template stays where the database put it.
TEST(SymbolTemplateRecord, PreviewOfACopyLeavesTheTemplateWhereItStands) {
    std::unique_ptr<CSymbolTemplate> symbol(TwoPins());
    // A third pin gives the drawing a width, so the preview draws.
    symbol->InsertPin(-1, CPin::CPinAt(64, 0));
    symbol->MoveBy(50, 70);
    RecordingDrawContext copied;
    // This call comes first, since DrawPreview would move the template to the origin and spoil the
    // position check.
    symbol->DrawPreviewOfCopy(copied, CRect(0, 0, 100, 60));
    EXPECT_EQ(symbol->GetBoundingRect().TopLeft(), CPoint(50, 70));
    EXPECT_EQ(symbol->GetName(), "AMP");
    RecordingDrawContext moved;
    symbol->DrawPreview(moved, CRect(0, 0, 100, 60));
    EXPECT_FALSE(copied.Drawn().empty());
    EXPECT_EQ(copied.Dump(), moved.Dump());
}

// ---- behavior templates ------------------------------------------------------------------

class BehaviorTemplateTest : public PartsDbTest {
protected:
    void SetUp() override {
        PartsDbTest::SetUp();
        ui.OnProblem([](const std::string& problem) {
            if (problem.rfind("no answer queued", 0) != 0) ADD_FAILURE() << problem;
        });
        // Filled before the database is opened and cleared after the base class has closed down,
        // so the types are there for as long as the database is in use.
        CPrimitiveModelTypeRegistry::App().BuildBuiltIn(BuiltInTables());
        OpenParts(MakeDatabase());
    }
    void TearDown() override {
        PartsDbTest::TearDown();
        CPrimitiveModelTypeRegistry::App().Clear();
    }
};

TEST_F(BehaviorTemplateTest, PrimitiveTemplatesBehaviorWritesTheRestoredBehaviorsText) {
    struct Case {
        ModelClass code;
        std::string name;
        std::vector<std::pair<std::string, std::string>> values;
    };
    for (const Case& c : std::vector<Case>{{kClassResistor, "R1k", {{"resistance", "1k"}}},
                                           {kClassCapacitor, "C1u", {{"capacitance", "1u"}}},
                                           {6, "D1", {{"area", "2"}}}}) {
        CBehavior* made = CreateBehavior(c.code, c.name);
        ASSERT_NE(made, nullptr);
        made->InitDevInfo(c.code);
        made->InitParams();
        if (auto pins = CreateDefaultPins(*made)) made->AdoptPins(*pins);
        made->SetModelName(c.name);
        for (const auto& [name, value] : c.values) made->SetParamByName(name, value);
        // Counted before the store and released after it; the id is read out in between because
        // the release may destroy the behavior. What is compared below therefore comes from the
        // database.
        made->AddRef();
        ASSERT_TRUE(made->StoreDB(parts, kStoreModeNew)) << c.name;
        const int32_t id = made->m_dbId;
        made->Release();

        CBehavior* restored = parts.RestoreBehaviorDB(id, true);
        ASSERT_NE(restored, nullptr);
        restored->AddRef();
        // Two ways lead from the same row: the database restores a behavior directly, or fills a
        // template that makes one. Both have to end in the same class, element text and pin count.
        CPrimitiveBehaviorTemplate t(&parts);
        ASSERT_TRUE(t.RestoreByOwner(id, true)) << c.name;
        CBehavior* fromTemplate = t.CreateBehavior();
        ASSERT_NE(fromTemplate, nullptr);
        fromTemplate->AddRef();
        EXPECT_EQ(typeid(*fromTemplate), typeid(*restored)) << c.name;
        std::string a, b;
        restored->WriteElementText(a, nullptr, false, false);
        fromTemplate->WriteElementText(b, nullptr, false, false);
        EXPECT_EQ(b, a) << c.name;
        EXPECT_EQ(fromTemplate->DiffersFromTemplate(t), 0) << c.name;
        EXPECT_EQ(fromTemplate->GetPinCount(), restored->GetPinCount());
        fromTemplate->Release();
        restored->Release();
    }
    EXPECT_THAT(ui.Texts(), IsEmpty());
}

TEST_F(BehaviorTemplateTest, ProcessModelRuleAndPlainPrimitiveOutsideTheTable) {
    CPrimitiveBehaviorTemplate t(&parts);
    // The rule has three outcomes here: required and allowed (33, 40), allowed but not required
    // (4), and neither (2).
    for (auto [code, required, allowed] :
         {std::tuple{33, 1, 1}, std::tuple{4, 0, 1}, std::tuple{2, 0, 0}, std::tuple{40, 1, 1}}) {
        t.m_modelClass = code;
        t.InitDevInfo();
        EXPECT_EQ(t.m_processRequired, required) << code;
        EXPECT_EQ(t.m_processAllowed, allowed) << code;
    }
    t.m_modelClass = 38;
    t.InitDevInfo();
    CBehavior* plain = t.CreateBehavior();
    ASSERT_NE(plain, nullptr);
    // typeid asks for the exact class; a dynamic_cast would accept a class derived from
    // CPrimitiveBehavior too.
    EXPECT_EQ(typeid(*plain), typeid(CPrimitiveBehavior));
    // A reference taken and given back is how the test disposes of these counted objects.
    plain->AddRef();
    plain->Release();
    t.m_modelClass = 6;
    CBehavior* diode = t.CreateBehavior();
    EXPECT_NE(dynamic_cast<CDiodeBehavior*>(diode), nullptr);
    diode->AddRef();
    diode->Release();
}

TEST_F(BehaviorTemplateTest, PinRowsSplitNamesAndGoLastWhenMisplaced) {
    auto macro = std::make_unique<CMacroBehaviorTemplate>(&parts);
    Exec("INSERT INTO SimModels (Name, [Internal Type]) VALUES ('AMP', 35)");
    const int32_t id = std::stoi(Texts("SELECT id FROM SimModels WHERE Name = 'AMP'")[0]);
    // Three pins have room for positions 0 to 2, so ord 7 is out of range and out goes last,
    // behind vcc at 1. A semicolon divides name and alias; without one, as in out, the alias
    // equals the name.
    Exec(
        "INSERT INTO Pins (parentID, name, num, ord, active) VALUES (?, 'in;A', 1, 0, 1), "
        "(?, 'out', 2, 7, 1), (?, 'vcc;V', 3, 1, 1)",
        {FieldValue(id), FieldValue(id), FieldValue(id)});
    CBehaviorTemplate t(&parts);
    ASSERT_TRUE(t.RestoreDB(id, false));
    std::vector<std::string> pins;
    for (const CBehPin* p : t.GetPins()) pins.push_back(p->GetName() + "/" + p->m_alias);
    EXPECT_THAT(pins, ElementsAre("in/A", "vcc/V", "out/out"));
    EXPECT_THAT(ui.Texts(), ElementsAre("Pin out of model AMP has a position that is out of range "
                                        "or taken; it is put last."));
    EXPECT_EQ(t.GetModelGroup(), 2);

    CBehaviorTemplate missing(&parts);
    ui.Clear();
    EXPECT_FALSE(missing.RestoreDB(id + 100, false));
    EXPECT_THAT(ui.Texts(), ElementsAre("Simulation Model Not Found"));
}

TEST_F(BehaviorTemplateTest, MacroTemplateReadsItsTextPinsAndDependencies) {
    auto* amp = new CMacroBehavior;
    amp->SetModelName("AMP");
    amp->m_subcktName = "amp";
    // The text writes OUT while the pin added below is called out; FillPinNames is expected to
    // give the pin's spelling.
    amp->SetSubcktText(".SUBCKT AMP 1 2 OUT\nx1 1 2 inner\n.ends\n");
    for (const char* pin : {"1", "2", "out"}) {
        auto* p = new CBehPin;
        p->m_name = p->m_alias = pin;
        // The count before the pin is added is its position, so the order of the list gives 0, 1
        // and 2.
        p->m_position = amp->GetPinCount();
        amp->AdoptPin(p);
    }
    amp->AddRef();
    ASSERT_TRUE(amp->StoreDB(parts, kStoreModeNew));
    amp->Release();

    CMacroBehaviorTemplate t(&parts);
    EXPECT_EQ(t.m_modelGroup, 17);
    EXPECT_EQ(t.m_modelName, "SUBCKT");
    ASSERT_TRUE(t.RestoreByModelName("amp", true));
    EXPECT_EQ(t.m_modelGroup, 2);
    EXPECT_EQ(t.m_subcktText, ".SUBCKT AMP 1 2 OUT\nx1 1 2 inner\n.ends\n");
    t.FillPinNames();
    EXPECT_THAT(t.m_pinNames, ElementsAre("1", "2", "out"));
    EXPECT_EQ(t.m_secondName, "amp");
    CBehavior* made = t.CreateBehavior();
    ASSERT_NE(made, nullptr);
    made->AddRef();
    ASSERT_TRUE(made->IsMacro());
    EXPECT_EQ(static_cast<CMacroBehavior*>(made)->GetText(), t.m_subcktText);
    EXPECT_EQ(made->DiffersFromTemplate(t), 0);
    made->Release();
    EXPECT_FALSE(CMacroBehaviorTemplate(&parts).RestoreByModelName("nothing", true));
}

TEST_F(BehaviorTemplateTest, DependenciesNameThisSubcircuitAsParent) {
    // IsSubckt ends up as the kind of the dependency: 1 for child and 0 for qmod.
    Exec(
        "INSERT INTO [subcircuit names] (name, IsSubckt) VALUES ('top', 1), ('child', 1), "
        "('qmod', 0)");
    const auto ids = Texts("SELECT ID FROM [subcircuit names] ORDER BY ID");
    ASSERT_EQ(ids.size(), 3u);
    // Relations hold ids on both sides; the restore turns them back into names. The rows were
    // inserted in the order top, child, qmod, so ids[0] is the parent in both.
    Exec("INSERT INTO [Dependency relationships] (parent, child) VALUES (?, ?), (?, ?)",
         {FieldValue(std::stoi(ids[0])), FieldValue(std::stoi(ids[1])),
          FieldValue(std::stoi(ids[0])), FieldValue(std::stoi(ids[2]))});
    CMacroBehaviorTemplate t(&parts);
    t.RestoreDependencies("top");
    std::vector<std::string> deps;
    for (const auto& d : t.m_dependencies)
        deps.push_back(d->m_parentName + ">" + d->m_childName + ":" + std::to_string(d->m_kind));
    EXPECT_THAT(deps, ElementsAre("top>child:1", "top>qmod:0"));
}

TEST(BehaviorTemplateRecord, RoundTripsAndReadsTheProcessNameFromSixteen) {
    // No database is attached: the record test fills the members directly, mostly with values that
    // differ from one another so that swapped fields show up.
    CPrimitiveBehaviorTemplate t;
    t.m_modelName = "Q1";
    t.m_modelClass = 26;
    t.m_category = "Transistors";
    t.m_subcktText = "text";
    t.m_reservedText2 = "r2";
    t.m_textList = {"one", "two"};
    t.m_dependencies.push_back(std::make_unique<CDependency>("a", "b", 1));
    auto* pin = new CBehPin("c", 1, 0, 0);
    pin->m_alias = "C";
    t.AdoptPin(pin);
    auto value = std::make_unique<CValue>(2, 0);
    value->ParseCString("5");
    t.m_params.push_back(std::move(value));
    Archive out;
    {
        FileVersionScope versions(kFileVersionCurrent, kFileVersionCurrent);
        t.Serialize(out);
        Archive in(out.Bytes());
        CPrimitiveBehaviorTemplate read;
        in.ReadWhole([&] { read.Serialize(in); });
        EXPECT_TRUE(in.AtEnd());
        EXPECT_EQ(read.m_modelName, "Q1");
        EXPECT_EQ(read.m_modelClass, 26);
        EXPECT_THAT(read.m_textList, ElementsAre("one", "two"));
        ASSERT_EQ(read.GetPins().size(), 1u);
        EXPECT_EQ(read.GetPins()[0]->m_alias, "C");
        EXPECT_EQ(read.m_dependencies.size(), 1u);
        EXPECT_EQ(read.m_reservedText2, "r2");
        Archive again;
        read.Serialize(again);
        // Comparing through FirstDifference names the place where the records part, which a plain
        // vector comparison would bury.
        EXPECT_EQ(FirstDifference(again.Bytes(), out.Bytes()), "");
    }
    // At 15 the record ends after the base; the version read also rules
    // the writer's last field, the process model's name.
    t.SetProcessTemplate(std::make_unique<CPrimitiveModelTemplate>());
    // The writer takes the last field from the process template's alternative name; the reader
    // puts it in m_processName.
    t.GetProcessTemplate()->SetAlternativeName("proc");
    for (auto [version, extra] : {std::pair{15, false}, std::pair{16, true}}) {
        // Writer and reader use the same version here: at 15 the name is neither written nor
        // expected, and at 16 it is both.
        FileVersionScope versions(static_cast<uint16_t>(version), static_cast<uint16_t>(version));
        Archive written;
        t.Serialize(written);
        Archive in(written.Bytes());
        CPrimitiveBehaviorTemplate read;
        in.ReadWhole([&] { read.Serialize(in); });
        EXPECT_TRUE(in.AtEnd()) << version;
        EXPECT_EQ(read.m_processName, extra ? "proc" : "") << version;
    }
}

}  // namespace
