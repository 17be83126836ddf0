// Circuits built from design files without a parts database: parts keep
// the Eagle drawing and pins, nets join their pins, segments are laid
// through the editor's wiring, sheets lie side by side.
#include "interchange/DesignImport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "design_support.h"
#include "document/CktDoc.h"
#include "interchange/DesignFileReader.h"
#include "model/ExtPin.h"
#include "model/IntPin.h"
#include "model/PinList.h"
#include "model/Segment.h"
#include "model/Vertex.h"
#include "model/Wire.h"
#include "parts/Part.h"
#include "platform/ScriptedUi.h"
#include "symbols/Pin.h"
#include "symbols/Symbol.h"
#include "symbols/TextField.h"

namespace design_import_test {

using namespace design;

constexpr const char* kNoModel =
    "V9 Ivova can't find an equivalent part for (%s, group %s), so this part will have no "
    "model.  Continue showing this message?";

std::string NoModel(const std::string& device, const std::string& group) {
    std::string s = kNoModel;
    s.replace(s.find("%s"), 2, device);
    s.replace(s.find("%s"), 2, group);
    return s;
}

class DesignImportTest : public ::testing::Test {
protected:
    CPart* Part(const std::string& name) {
        return dynamic_cast<CPart*>(doc.FindPartByName(name));
    }
    std::vector<std::string> PartNames() {
        std::vector<std::string> names;
        for (CElementInList* e : doc.GetParts())
            if (auto* p = dynamic_cast<CPart*>(e)) names.push_back(p->m_instanceName);
        return names;
    }
    CPoint PinPoint(CPart* part, int i) {
        CExtPin* pin = part->GetExtPins()->Group(0).GetElementAs(i);
        return pin->GetVertex()->GetPosition();
    }
    std::vector<std::string> Segments() {
        std::vector<std::string> out;
        for (CElementInList* e : doc.GetSegments()) {
            auto* s = dynamic_cast<CSegment*>(e);
            if (s == nullptr) continue;
            const CPoint a = s->GetEndPosition(0), b = s->GetEndPosition(1);
            out.push_back(std::to_string(a.x) + "," + std::to_string(a.y) + "-" +
                          std::to_string(b.x) + "," + std::to_string(b.y));
        }
        std::sort(out.begin(), out.end());
        return out;
    }
    ScriptedUi ui;
    CCktDoc doc;
};

const std::vector<Pin> kTwoPins{{"1", "1", 10, 50}, {"2", "2", 20, 50}};

TEST_F(DesignImportTest, PartsWithoutDatabaseKeepTheEagleDrawingAndPins) {
    ui.Answer(MsgAnswer::Yes).Answer(MsgAnswer::No);
    LoadFromDesignFile(
        doc, Circuit(design::Part("R1", "R-US_0207/10", "1k", kTwoPins) +
                     design::Part("R2", "R-US_0207/10", "2k",
                                  {{"1", "1", 30, 50}, {"2", "2", 40, 50}}) +
                     design::Part("R3", "R-US_0207/10", "3k",
                                  {{"1", "1", 30, 30}, {"2", "2", 40, 30}}) +
                     Net("N1", {{"R1", "2", "2"}, {"R2", "1", "1"}}, {{20, 50}, {30, 50}})));
    // The second no-model box is answered No: the third part asks nothing.
    EXPECT_EQ(ui.Texts(), (std::vector<std::string>{NoModel("R-US_0207/10", "A"),
                                                     NoModel("R-US_0207/10", "A")}));
    EXPECT_EQ(PartNames(), (std::vector<std::string>{"R1", "R2", "R3"}));
    CPart* r1 = Part("R1");
    ASSERT_NE(r1, nullptr);
    EXPECT_EQ(r1->GetBehavior(), nullptr);
    ASSERT_NE(r1->GetSymbol(), nullptr);
    EXPECT_EQ(r1->GetSymbol()->GetPinCount(), 2);
    EXPECT_EQ(PinPoint(r1, 0), CPoint(X(10), Y(50)));
    EXPECT_EQ(PinPoint(r1, 1), CPoint(X(20), Y(50)));
    EXPECT_EQ(Segments(), (std::vector<std::string>{"1920,4800-2880,4800"}));
    // The net's pins joined its one wire, named after the net.
    CWire* wire = doc.FindWireByName("N1");
    ASSERT_NE(wire, nullptr);
    EXPECT_EQ(wire->GetPinCount(), 2);
    EXPECT_EQ(doc.m_printoutResolution, 80);
    EXPECT_TRUE(doc.wiringOutOfDate);
}

}  // namespace design_import_test
