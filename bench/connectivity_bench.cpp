// The connectivity update of generated circuits: long chains of two-pin
// parts to ground, and plain buses whose 8-bit main ends split into two
// 4-bit taps. The time per update should grow with the number of parts,
// not with its square.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "behaviors/BehPin.h"
#include "behaviors/Behavior.h"
#include "document/CktDoc.h"
#include "model/ExtPin.h"
#include "model/IntPin.h"
#include "model/PartBase.h"
#include "model/Segment.h"
#include "model/Vertex.h"
#include "parts/Bus.h"
#include "parts/Part.h"
#include "platform/Ui.h"
#include "symbols/Pin.h"
#include "symbols/Symbol.h"

namespace {

class GroundModel : public CBehavior {
public:
    bool IsGround() const override { return true; }
};

// A part of several bits per pin and no model.
class WidePart : public CPartBase {
public:
    CExtPin* AddPin(int32_t x, int32_t y, int width) {
        auto* ext = new CExtPin;
        ext->SetPart(this);
        ext->SetPosition(x, y);
        ext->width = static_cast<int16_t>(width);
        ext->firstIntPin = static_cast<int16_t>(GetIntPins()->Group(0).GetSize());
        ext->AddToList(GetExtPins()->Group(0));
        for (int i = 0; i < width; ++i) {
            auto* pin = new CIntPin;
            pin->SetPart(this);
            pin->extPinIndex = static_cast<int16_t>(ext->GetIndex());
            pin->AddToList(GetIntPins()->Group(0));
        }
        return ext;
    }
};

class QuietUi : public Ui {
public:
    MsgAnswer MessageBox(const std::string&, MsgButtons buttons, MsgIcon) override {
        return FirstButton(buttons);
    }
    std::optional<std::string> ChooseOpenFile(const FileChooserRequest&) override { return {}; }
    std::optional<std::string> ChooseSaveFile(const FileChooserRequest&) override { return {}; }
    std::optional<COLORREF> ChooseColor(COLORREF) override { return {}; }
    std::optional<FontChoice> ChooseFont(const FontChoice&) override { return {}; }
};

std::unique_ptr<CSymbol> Symbol(const std::vector<std::string>& names) {
    auto symbol = std::make_unique<CSymbol>();
    for (size_t k = 0; k < names.size(); ++k) {
        auto pin = CPin::CPinAt(0, static_cast<int32_t>(32 * k));
        pin->SetName(names[k]);
        symbol->AddObject(-1, std::move(pin), false);
    }
    symbol->RebuildPinList();
    return symbol;
}

class Generated {
public:
    explicit Generated(int parts) {
        auto* ground = Place(Make(new GroundModel, {"G"}));
        CVertex* previous = Vertex(ground, 0);
        int made = 1;
        // Nine of every ten parts in chains, the rest as bus groups of four.
        while (made < parts) {
            if (made % 10 == 0 && made + 4 <= parts) {
                AddBusGroup();
                made += 4;
                continue;
            }
            CPart* r = Place(Make(new CBehavior, {"1", "2"}));
            Segment(previous, Vertex(r, 0));
            previous = Vertex(r, 1);
            ++made;
            if (made % 1000 == 0) {
                Segment(previous, Vertex(ground, 0));
                previous = Vertex(ground, 0);
            }
        }
    }
    CCktDoc doc;

private:
    CPart* Make(CBehavior* model, const std::vector<std::string>& pins) {
        for (size_t k = 0; k < pins.size(); ++k)
            model->AdoptPin(
                new CBehPin(pins[k], static_cast<int32_t>(k), 0, static_cast<int32_t>(k)));
        model->AddRef();
        auto* part = new CPart(Symbol(pins), model, &doc);
        model->Release();
        return part;
    }
    template <class P>
    P* Place(P* part) {
        part->SetDocument(&doc);
        part->AddToList(doc.GetParts());
        part->AddRef();
        part->SetPosition(1000 * m_column++, 0);
        part->CreatePinVertices(&doc);
        return part;
    }
    static CVertex* Vertex(CPartBase* part, int pin) { return part->GetExtPin(pin)->GetVertex(); }
    void Segment(CVertex* a, CVertex* b) {
        auto* segment = new CSegment(&doc);
        segment->AddToList(doc.GetSegments());
        segment->AddRef();
        segment->SetEnd(0, a, false);
        segment->SetEnd(1, b, false);
        a->AddSegment(segment, false);
        b->AddSegment(segment, false);
    }
    WidePart* Wide(int width) {
        auto* part = new WidePart;
        part->SetDocument(&doc);
        part->AddToList(doc.GetParts());
        part->AddRef();
        CExtPin* ext = part->AddPin(1000 * m_column++, 500, width);
        CVertex* vertex = nullptr;
        doc.AddVertexAt(ext->x, ext->y, vertex, false, -1);
        ext->AttachToVertex(vertex, false);
        return part;
    }
    void AddBusGroup() {
        WidePart* source = Wide(8);
        auto* bus = Place(new TBus(Symbol({"IN", "OUT1", "OUT2"}), nullptr, &doc));
        Segment(Vertex(source, 0), Vertex(bus, 0));
        Segment(Vertex(bus, 1), Vertex(Wide(4), 0));
        Segment(Vertex(bus, 2), Vertex(Wide(4), 0));
    }

    int m_column = 0;
};

void BM_UpdateWires(benchmark::State& state) {
    QuietUi ui;
    ScopedUiInstall install(ui);
    Generated circuit(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(circuit.doc.UpdateWires(false, false, false));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_UpdateWires)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
