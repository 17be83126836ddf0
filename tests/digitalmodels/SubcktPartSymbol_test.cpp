// The subcircuit part's own shape: its type code, its body and outline
// rectangles sized by its pin rows, and the symbol, model-pin records and
// internal pins a subcircuit converted from an older file makes from its
// pin groups.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "digitalmodels/SubcktModel.h"
#include "digitalmodels/SubcktPart.h"
#include "model/ExtPin.h"
#include "model/IntPin.h"
#include "model/PinList.h"
#include "platform/ScriptedUi.h"
#include "symbols/Line.h"
#include "symbols/Pin.h"
#include "symbols/Rectangle.h"
#include "symbols/Symbol.h"
#include "symbols/TextField.h"

namespace {

constexpr int32_t G = 96;

template <class Fn>
void EachSubcktGraphic(const CSymbol& symbol, Fn&& fn) {
    for (int id = 0; id < 1000; ++id)
        if (const TGraphicObject* g = symbol.GetObjectById(id)) fn(*g);
}

TEST(SubcktPartShape, TypeCodeAndRectanglesFollowThePinRows) {
    TSubCkt fresh;
    EXPECT_EQ(fresh.m_digitalTypeId, kSubcktPartTypeCode);
    EXPECT_EQ(fresh.m_rect, (CRect{0, 0, 8 * G, 2 * G}));
    EXPECT_EQ(fresh.m_oldRect, (CRect{G, 0, 7 * G, 2 * G}));
    struct Case {
        int32_t left, right, rows;
    };
    for (const Case c : {Case{0, 0, 2}, Case{3, 1, 5}, Case{2, 6, 8}}) {
        TSubCkt part;
        part.leftPinRows = c.left;
        part.rightPinRows = c.right;
        part.m_digitalTypeId = 0;
        part.ResetState();
        EXPECT_EQ(part.m_digitalTypeId, 36);
        EXPECT_EQ(part.m_rect, (CRect{0, 0, 8 * G, c.rows * G})) << c.left << " " << c.right;
        EXPECT_EQ(part.m_oldRect, (CRect{G, 0, 7 * G, c.rows * G})) << c.left << " " << c.right;
        // A copy keeps the code.
        std::unique_ptr<CElementInList> copy(part.Clone());
        EXPECT_EQ(static_cast<TSubCkt*>(copy.get())->m_digitalTypeId, 36);
    }
}

// A converted subcircuit: groups A (1 bit, row 2, left), D (4 bits, row 3,
// left), CLOCKIN (row 4, left) and Q (4 bits, row 2, right).
struct ConvertedPart {
    ConvertedPart() {
        part = new TSubCkt;
        part->AddRef();
        model = new TSubcktModel;
        // One model pin a bit, as the conversion's model has them.
        for (const char* name :
             {"A", "D_0", "D_1", "D_2", "D_3", "CLOCKIN", "Q_0", "Q_1", "Q_2", "Q_3"})
            model->AddModelPin(name, kDirectionInput);
        // Positions as a file left them: the build numbers them afresh.
        for (int k = 0; k < model->GetModelPinCount(); ++k) model->GetModelPin(k)->m_position = 9;
        part->SetBehavior(model);
        model->SetOwnerPart(part);
        part->CreatePinHolders();
        struct Group {
            const char* name;
            int32_t x, row;
            int16_t width;
        };
        for (const Group g : {Group{"A", 0, 2, 1}, Group{"D", 0, 3, 4}, Group{"CLOCKIN", 0, 4, 1},
                              Group{"Q", 8 * G, 2, 4}}) {
            auto* pin = new CExtPin;
            pin->ownName = g.name;
            pin->width = g.width;
            pin->SetPosition(g.x, g.row * G);
            int slot = 0;
            part->GetExtPins()->Group(0).AddElement(pin, slot);
        }
        part->leftPinRows = 3;
        part->rightPinRows = 1;
    }
    ~ConvertedPart() { part->Release(); }
    TSubCkt* part;
    TSubcktModel* model;
};

TEST(SubcktPartShape, ASymbolBuiltFromThePinGroups) {
    ScriptedUi ui;
    ConvertedPart c;
    c.part->BuildSymbolFromGroups();
    const CSymbol* symbol = c.part->GetSymbol();
    ASSERT_NE(symbol, nullptr);

    struct Drawn {
        std::string name;
        CPoint at;
    };
    std::vector<Drawn> pins;
    std::vector<std::pair<std::string, std::string>> labels;
    std::vector<CRect> bodies;
    int lines = 0;
    EachSubcktGraphic(*symbol, [&](const TGraphicObject& g) {
        if (const auto* pin = dynamic_cast<const CPin*>(&g)) {
            pins.push_back({pin->GetName(), pin->GetConnectionPoint()});
        } else if (const auto* field = dynamic_cast<const TTextField*>(&g)) {
            labels.emplace_back(field->GetText(), field->GetDisplayText());
        } else if (const auto* box = dynamic_cast<const TRectangle*>(&g)) {
            EXPECT_TRUE(box->IsFilled());
            bodies.push_back(box->GetRect());
        } else if (dynamic_cast<const TLine*>(&g) != nullptr) {
            ++lines;
        }
    });
    ASSERT_EQ(pins.size(), 4u);
    EXPECT_EQ(pins[0].name, "A");
    EXPECT_EQ(pins[0].at, (CPoint{0, 64}));
    EXPECT_EQ(pins[1].at, (CPoint{0, 96}));
    EXPECT_EQ(pins[3].name, "Q");
    EXPECT_EQ(pins[3].at, (CPoint{256, 64}));
    EXPECT_EQ(lines, 4);
    ASSERT_EQ(labels.size(), 5u);
    EXPECT_EQ(labels[0], (std::pair<std::string, std::string>{"[title]", "[title]"}));
    // A name longer than six characters shows its first five and "...".
    EXPECT_EQ(labels[3], (std::pair<std::string, std::string>{"CLOCKIN", "CLOCK..."}));
    EXPECT_EQ(labels[4], (std::pair<std::string, std::string>{"Q", "Q"}));
    // Rows: three on the left, so five with the two extra.
    ASSERT_EQ(bodies.size(), 1u);
    EXPECT_EQ(bodies[0], (CRect{32, 32, 224, 160}));
    EXPECT_EQ(c.part->m_rect, (CRect{0, -G, 8 * G, 5 * G}));
    EXPECT_EQ(c.part->m_oldRect, (CRect{G, 0, 7 * G, 5 * G}));

    // Each group points at its symbol pin and its first bit.
    const CExtPinArray& groups = c.part->GetExtPins()->Group(0);
    const int firsts[] = {0, 1, 5, 6};
    for (int i = 0; i < 4; ++i) {
        const CExtPin* group = groups.GetElementAs(i);
        ASSERT_NE(group->GetSymbolPin(), nullptr) << i;
        EXPECT_EQ(group->GetSymbolPin()->GetName(), group->GetName()) << i;
        EXPECT_EQ(group->firstIntPin, firsts[i]) << i;
    }
    // One record and one internal pin a bit, in bit order.
    const CIntPinArray& bits = c.part->GetIntPins()->Group(0);
    ASSERT_EQ(bits.GetSize(), 10);
    ASSERT_EQ(c.part->MiniPins().GetSize(), 10);
    const std::vector<std::string> names = {"A",       "D_0", "D_1", "D_2", "D_3",
                                            "CLOCKIN", "Q_0", "Q_1", "Q_2", "Q_3"};
    const std::vector<int> groupOf = {0, 1, 1, 1, 1, 2, 3, 3, 3, 3};
    for (int j = 0; j < 10; ++j) {
        const CMiniPartPin* record = c.part->MiniPins().GetElementAs(j);
        EXPECT_EQ(record->pinName, names[static_cast<size_t>(j)]) << j;
        EXPECT_EQ(record->modelPinName, names[static_cast<size_t>(j)]) << j;
        EXPECT_EQ(record->symbolPinName,
                  groups.GetElementAs(groupOf[static_cast<size_t>(j)])->GetName());
        EXPECT_EQ(record->modelPinPosition, j);
        EXPECT_EQ(record->active, 1);
        const CIntPin* bit = bits.GetElementAs(j);
        ASSERT_NE(bit, nullptr) << j;
        EXPECT_EQ(bit->extPinIndex, groupOf[static_cast<size_t>(j)]) << j;
        EXPECT_EQ(bit->active, 1) << j;
    }
    EXPECT_EQ(c.part->MiniPins().GetElementAs(2)->bitNumber, 1);
    // The model's pins take their list positions.
    for (int k = 0; k < c.model->GetModelPinCount(); ++k)
        EXPECT_EQ(c.model->GetModelPin(k)->m_position, k);

    // Built again, nothing is listed twice.
    c.part->BuildSymbolFromGroups();
    EXPECT_EQ(c.part->MiniPins().GetSize(), 10);
    EXPECT_EQ(c.part->GetIntPins()->Group(0).GetSize(), 10);
    EXPECT_TRUE(ui.Texts().empty()) << testing::PrintToString(ui.Texts());
}

}  // namespace
