// Dragging wired parts of an example as a user does, with "Use
// Perpendicular Wires Only" ticked: the wires stretch and turn corners, but
// a move never joins what the user did not join.
#include <map>
#include <set>

#include "app/ui/RoadSupport.h"
#include "editor/SchematicSettings.h"
#include "model/ExtPin.h"
#include "model/PinList.h"
#include "model/Segment.h"
#include "model/Vertex.h"

namespace drag_roads {

using namespace road;

// Every pin of every part, as "part.pin", grouped by the drawn net it is
// on: the pins whose vertices the wiring joins, by segments or by standing
// on one point.
std::set<std::set<std::string>> NetsOfPins(CCktDoc& doc) {
    std::map<std::pair<int32_t, int32_t>, std::vector<CVertex*>> atPoint;
    for (CElementInList* e : doc.GetVertices())
        if (auto* v = static_cast<CVertex*>(e)) atPoint[{v->x, v->y}].push_back(v);
    std::map<const CVertex*, int> netOf;
    int nets = 0;
    for (CElementInList* e : doc.GetVertices()) {
        auto* start = static_cast<CVertex*>(e);
        if (start == nullptr || netOf.count(start) != 0) continue;
        std::vector<CVertex*> stack{start};
        while (!stack.empty()) {
            CVertex* v = stack.back();
            stack.pop_back();
            if (!netOf.emplace(v, nets).second) continue;
            for (CSegment* s : v->GetSegments())
                for (int end = 0; end < 2; ++end)
                    if (s->GetEnd(end) != nullptr) stack.push_back(s->GetEnd(end));
            for (CVertex* same : atPoint[{v->x, v->y}]) stack.push_back(same);
        }
        ++nets;
    }
    std::map<int, std::set<std::string>> grouped;
    for (CElementInList* e : doc.GetParts()) {
        auto* part = dynamic_cast<CPart*>(e);
        if (part == nullptr || part->GetExtPins() == nullptr) continue;
        int index = 0;
        for (CElementInList* p : part->GetExtPins()->Group(0)) {
            auto* pin = static_cast<CExtPin*>(p);
            const std::string name = part->GetInstanceName() + "." + std::to_string(index++);
            const auto at = pin != nullptr && pin->GetVertex() != nullptr
                                ? netOf.find(pin->GetVertex())
                                : netOf.end();
            // A pin on no wiring is a net of its own.
            grouped[at != netOf.end() ? at->second : nets++].insert(name);
        }
    }
    std::set<std::set<std::string>> out;
    for (auto& [net, pins] : grouped) out.insert(pins);
    return out;
}

std::string Describe(const std::set<std::set<std::string>>& nets) {
    std::string text;
    for (const auto& net : nets) {
        text += "{";
        for (const std::string& pin : net) text += pin + " ";
        text += "} ";
    }
    return text;
}

// The deck's element lines (those of the parts, not the comments and
// control lines).
std::vector<std::string> ElementLines(CCktDoc& doc) {
    std::vector<std::string> lines;
    const std::string body = doc.GenerateDeckBody(true, 0, false, false);
    size_t at = 0;
    while (at < body.size()) {
        size_t end = body.find('\n', at);
        if (end == std::string::npos) end = body.size();
        std::string line = body.substr(at, end - at);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty() && std::isalpha(static_cast<unsigned char>(line[0])))
            lines.push_back(line);
        at = end + 1;
    }
    return lines;
}

std::string Slanted(CCktDoc& doc) {
    std::string slanted;
    for (CElementInList* e : doc.GetSegments()) {
        auto* s = static_cast<CSegment*>(e);
        if (s == nullptr) continue;
        const CPoint a = s->GetEndPosition(0), b = s->GetEndPosition(1);
        if (a.x != b.x && a.y != b.y)
            slanted += "(" + std::to_string(a.x) + "," + std::to_string(a.y) + ")-(" +
                       std::to_string(b.x) + "," + std::to_string(b.y) + ") ";
    }
    return slanted;
}

class DragRoad : public WorkbenchRoad {
protected:
    void SetUp() override {
        WorkbenchRoad::SetUp();
        kept = SchematicSettings::Get().usePerpLines;
        SchematicSettings::Get().usePerpLines = true;
    }
    void TearDown() override {
        SchematicSettings::Get().usePerpLines = kept;
        WorkbenchRoad::TearDown();
    }
    bool kept = true;
};

// The common-emitter's V2 dragged by whole grid squares, each way a user
// may drag it below and beside its ground: every pin stays on the net it
// was on, so V2 is never shorted, the deck's element lines are those of
// before, and the stretched wires stay square.
TEST_F(DragRoad, DraggingAWiredSourceLeavesEveryNetAsItWas) {
    Start();
    const struct {
        const char* name;
        int squaresRight, squaresDown;
    } drags[] = {
        {"two down and left", -2, 2},
        {"two down and right", 2, 2},
        {"three down", 0, 3},
        {"one down and two left", -2, 1},
        {"two up and left", -2, -2},
        {"five up and left", -2, -5},
        {"six up", 0, -6},
        {"four down and left", -4, 4},
        {"four down and two left", -2, 4},
        {"six down and left", -2, 6},
    };
    int copy = 0;
    for (const auto& drag : drags) {
        SCOPED_TRACE(drag.name);
        CktViewWidget* widget =
            OpenExample("common-emitter.ckt", "drag" + std::to_string(copy++) + ".ckt");
        ASSERT_NE(widget, nullptr);
        widget->parentWidget()->showMaximized();
        QApplication::processEvents();
        Schematic sheet(*widget);
        CCktDoc& doc = sheet.Doc();
        auto* v2 = dynamic_cast<CPart*>(doc.FindPartByName("V2"));
        ASSERT_NE(v2, nullptr);
        const auto netsBefore = NetsOfPins(doc);
        const auto linesBefore = ElementLines(doc);
        ASSERT_FALSE(linesBefore.empty());

        const int32_t grid = doc.m_gridSpacing;
        const CRect body = v2->GetSymbolRect();
        const CPoint from((body.left + body.right) / 2, (body.top + body.bottom) / 2);
        const CPoint to(from.x + drag.squaresRight * grid, from.y + drag.squaresDown * grid);
        const CPoint placedAt = v2->GetPosition();
        sheet.Click(from);
        ASSERT_TRUE(v2->IsSelected());
        sheet.Send(QEvent::MouseButtonPress, from);
        for (int step = 1; step <= 4; ++step)
            sheet.Move({from.x + (to.x - from.x) * step / 4, from.y + (to.y - from.y) * step / 4});
        sheet.Send(QEvent::MouseButtonRelease, to);
        QApplication::processEvents();
        ASSERT_EQ(v2->GetPosition(),
                  CPoint(placedAt.x + to.x - from.x, placedAt.y + to.y - from.y));

        EXPECT_EQ(Describe(NetsOfPins(doc)), Describe(netsBefore));
        EXPECT_EQ(ElementLines(doc), linesBefore);
        EXPECT_EQ(Slanted(doc), "");
        EXPECT_TRUE(ui.Texts().empty()) << ::testing::PrintToString(ui.Texts());
        ScreenshotWindow(*frame, std::string("drag-v2-") + std::to_string(copy));
    }
}

}  // namespace drag_roads
