/*
 * Finds wires that join analog and digital pins, splits them, and writes the converter lines and
 * bridge models for the deck. Building starts by dropping the old converters; new ones are made
 * only when a mixed wire exists. One walk then splits each such wire, adding a pin pair to the D/A
 * or A/D converter, so one converter serves many wires. A second walk copies the wires' node
 * numbers and names to the part pins. The split relies on a shared table of taken names to keep
 * the new wires distinct.
 */
#include "analysis/MixedSignal.h"

#include <vector>

#include "behaviors/BehPin.h"
#include "behaviors/ConverterBehaviors.h"
#include "document/CktDoc.h"
#include "engine/SimIF.h"
#include "model/IntPin.h"
#include "model/PinList.h"
#include "model/TextUtil.h"
#include "model/Value.h"
#include "model/Wire.h"
#include "parts/Part.h"

namespace {

constexpr const char* kLineEndMixedSignal = "\r\n";

// The behavior pin behind a part pin: the part's behavior pin at the
// pin's index, when the part has a behavior with that many pins.
CBehPin* ModelPinOf(const CIntPin* pin) {
    // Each missing link (pin, part, behavior or index) gives null, so callers need one test for a
    // pin without a model.
    if (pin == nullptr) return nullptr;
    auto* part = dynamic_cast<CPart*>(pin->GetPart());
    CBehavior* behavior = part != nullptr ? part->GetBehavior() : nullptr;
    if (behavior == nullptr) return nullptr;
    const int index = pin->GetIndex();
    // The part may have more pins than its behavior, so the index is checked against the
    // behavior's count before use.
    if (index < 0 || index >= behavior->GetPinCount()) return nullptr;
    return behavior->GetPin(index);
}

bool IsDriver(const CBehPin& pin) {
    // A bidirectional pin counts as a driver because it may put a value on the wire.
    return pin.m_direction == kDirectionOutput || pin.m_direction == kDirectionBidirectional;
}

struct PinCounts {
    int analog = 0;
    int digital = 0;
    int drivers = 0;
};

PinCounts CountPins(const CWire& wire) {
    PinCounts counts;
    for (int i = 0; i < wire.GetPinCount(); ++i) {
        const CBehPin* pin = ModelPinOf(wire.GetPin(i));
        // Pins without a model are passed over, so they make a wire neither analog nor digital.
        if (pin == nullptr) continue;
        if (pin->m_domain == kDomainAnalog) ++counts.analog;
        if (pin->m_domain == kDomainDigital) {
            ++counts.digital;
            // Only digital pins are counted as drivers; an analog output does not raise this
            // count.
            if (IsDriver(*pin)) ++counts.drivers;
        }
    }
    return counts;
}

CBehPin* NewConverterPin(CBehavior& converter, int16_t domain, const char* name) {
    auto* pin = new CBehPin(name, converter.GetPinCount() + 1, 0, converter.GetPinCount());
    pin->m_domain = domain;
    pin->m_direction = kDirectionNone;
    return pin;
}

}  // namespace

namespace MixedSignal {

bool IsMixedSignal(const CWire& wire) {
    const PinCounts counts = CountPins(wire);
    // Two analog pins and one digital pin make a mixed wire; three digital pins do not.
    return counts.analog > 0 && counts.digital > 0;
}

bool IsAllAnalog(const CWire& wire) {
    const PinCounts counts = CountPins(wire);
    return counts.analog > 0 && counts.digital == 0;
}

bool IsAllDigital(const CWire& wire) {
    const PinCounts counts = CountPins(wire);
    return counts.digital > 0 && counts.analog == 0;
}

bool HasDigitalDriver(const CWire& wire) { return CountPins(wire).drivers > 0; }

// ---- names of split-off wires -----------------------------------------------------------

WireNames::WireNames(const CCktDoc& doc) : m_doc(doc) {
    // The const is cast away only to reach the list, which is read here and not changed.
    const CMyObArray& wires = const_cast<CCktDoc&>(doc).GetWires();
    // Room for twice the wires: a pass splits a wire at most once, so it adds at most one name for
    // each wire there now.
    m_taken.reserve(static_cast<size_t>(wires.GetSize()) * 2);
    for (CElementInList* element : wires) {
        if (const auto* wire = static_cast<const CWire*>(element)) Take(wire->name);
    }
}

bool WireNames::IsFree(const std::string& name) const {
    // Probe nodes of the last deck stay taken, so results still name them.
    return m_taken.find(ToUpper(name)) == m_taken.end() &&
           m_doc.netNameMap.find(name) == m_doc.netNameMap.end() &&
           m_doc.m_nodeToProbe.find(name) == m_doc.m_nodeToProbe.end();
}

void WireNames::Take(const std::string& name) { m_taken.insert(ToUpper(name)); }

std::string WireNames::MakeUnique(int start) {
    for (int n = start;; ++n) {
        std::string text = std::to_string(n);
        // Zero is passed over even when no wire has it, because that name is the ground node. A
        // start of 0 with nothing taken gives 1.
        if (text != "0" && IsFree(text)) return text;
    }
}

std::string WireNames::MakeUniqueFrom(const std::string& base) {
    // A base of 0 goes straight to the suffixes and gives 0_1 when that is free. With OUT and
    // OUT_1 taken, OUT gives OUT_2.
    if (base != "0" && IsFree(base)) return base;
    for (int n = 1;; ++n) {
        std::string text = base + "_" + std::to_string(n);
        if (IsFree(text)) return text;
    }
}

// ---- the split ------------------------------------------------------------------------------

void SplitMixedSignal(CWire& wire, CBehavior& adConverter, CBehavior& daConverter,
                      WireNames& names) {
    // The pins are gathered before anything is moved, because taking a pin off the wire while
    // counting through it would shift the ones still to come.
    std::vector<CIntPin*> analog;
    std::vector<CIntPin*> digital;
    std::vector<CBehPin*> digitalModelPins;
    bool driven = false;
    for (int i = 0; i < wire.GetPinCount(); ++i) {
        CIntPin* pin = wire.GetPin(i);
        CBehPin* modelPin = ModelPinOf(pin);
        if (modelPin == nullptr) continue;
        if (modelPin->m_domain == kDomainAnalog) analog.push_back(pin);
        if (modelPin->m_domain == kDomainDigital) {
            digital.push_back(pin);
            digitalModelPins.push_back(modelPin);
            // One driving digital pin is enough: with two inputs and one output on the wire, the
            // flag ends up true.
            driven = driven || IsDriver(*modelPin);
        }
    }
    // This must come before the converter pins are made, so a wire that is not mixed leaves the
    // converters unchanged.
    if (analog.empty() || digital.empty()) return;

    // A digital driver means the value crosses from digital to analog. Without one, the digital
    // pins can only listen to the analog side.
    CBehavior& converter = driven ? daConverter : adConverter;
    CBehPin* digitalPin = NewConverterPin(converter, kDomainDigital, "d");
    CBehPin* analogPin = NewConverterPin(converter, kDomainAnalog, "a");
    converter.AddConverterPins(digitalPin, analogPin);
    // The converter's analog pin joins the original wire, which keeps its analog pins and its
    // name.
    wire.AddModelPin(analogPin);
    analogPin->SetCurrentWire(&wire);

    CCktDoc* doc = wire.GetDocument();
    auto* split = new CWire;
    split->SetDocument(doc);
    split->AddToList(doc->GetWires());
    // The new wire is put in the document's list and given a reference for it, as an object held
    // there needs.
    split->AddRef();
    for (CIntPin* pin : digital) {
        // The pin leaves the old wire before it is pointed at the new one, so the two wires do not
        // both list it.
        wire.RemovePin(pin);
        pin->SetWire(split);
        split->AppendNewPin(pin);
    }
    // The digital models' pins follow their part pins, so each wire lists
    // the model pins of its own side only.
    for (CBehPin* modelPin : digitalModelPins) {
        // A model pin this wire does not list is left where it is, with its current wire
        // unchanged.
        if (!wire.HasModelPin(modelPin)) continue;
        wire.RemoveModelPin(modelPin);
        split->AddModelPin(modelPin);
        modelPin->SetCurrentWire(split);
    }
    split->AddModelPin(digitalPin);
    digitalPin->SetCurrentWire(split);

    // The digital side keeps the name it had at the last rebuild, so a
    // result that names it still finds it; a first split gets a number.
    const std::string& earlier = digital.back()->previousNodeName;
    // On wire 5, a digital pin last named 7 gets 7 again, or 7_1 if that is taken. If it was last
    // named 5 or had no name, the number search starts at the new wire's index.
    const std::string newName = !earlier.empty() && earlier != wire.name
                                    ? names.MakeUniqueFrom(earlier)
                                    : names.MakeUnique(split->GetIndex());
    // Taken at once, so the next wire split in the same pass cannot be given this name.
    names.Take(newName);
    split->SetName(newName, false);
}

std::string WriteConverterLines(CCktDoc& doc) {
    std::string lines;
    if (auto* ad = dynamic_cast<CConverterBehavior*>(doc.GetADConverter());
        ad != nullptr && ad->GetPinCount() > 0)
        lines += kLineEndMixedSignal + ad->WriteADConverterLine();
    if (auto* da = dynamic_cast<CConverterBehavior*>(doc.GetDAConverter());
        da != nullptr && da->GetPinCount() > 0)
        lines += kLineEndMixedSignal + da->WriteDAConverterLine();
    return lines;
}

}  // namespace MixedSignal

// ---- the document's converters ------------------------------------------------------------

void CCktDoc::ConverterReleaser::operator()(CBehavior* converter) const {
    // Gives back the reference that BuildMixedSignalConverters takes when it makes a converter.
    if (converter != nullptr) converter->Release();
}

void CCktDoc::CollectMixedSignalWires(std::vector<CWire*>& wires) {
    for (CElementInList* element : m_wires) {
        auto* wire = static_cast<CWire*>(element);
        if (wire != nullptr && MixedSignal::IsMixedSignal(*wire)) wires.push_back(wire);
    }
}

void CCktDoc::BuildMixedSignalConverters() {
    // Both are dropped before the wires are examined, so pins from an earlier build do not stay on
    // and a circuit with no mixed wire ends with no converters.
    m_adConverter.reset();
    m_daConverter.reset();
    std::vector<CWire*> mixed;
    CollectMixedSignalWires(mixed);
    if (mixed.empty()) return;
    auto* ad = new CADConverterBehavior;
    ad->SetDocument(this);
    // This reference belongs to the document's holder and is given back by ConverterReleaser.
    ad->AddRef();
    m_adConverter.reset(ad);
    auto* da = new CDAConverterBehavior;
    da->SetDocument(this);
    da->AddRef();
    m_daConverter.reset(da);
    // Run last, because the walk splits wires only when both converters exist.
    PrepareMixedSignalWires();
}

void CCktDoc::PrepareMixedSignalWires() {
    MixedSignal::WireNames names(*this);
    // Split-off wires go to the end of the list and are not mixed: only the
    // wires there before are walked.
    const int count = m_wires.GetSize();
    for (int i = 0; i < count; ++i) {
        auto* wire = static_cast<CWire*>(m_wires.GetAt(i));
        if (wire == nullptr) continue;
        // The split reaches the wire list through the wire's document, so this must be set before
        // it.
        wire->SetDocument(this);
        if (m_adConverter && m_daConverter && MixedSignal::IsMixedSignal(*wire))
            MixedSignal::SplitMixedSignal(*wire, *m_adConverter, *m_daConverter, names);
    }
    // Done after all the splits, so a digital pin that was moved gets the name of its new wire,
    // not of the one it left.
    for (CElementInList* element : m_parts) {
        auto* part = dynamic_cast<CPart*>(element);
        if (part == nullptr || part->GetIntPins() == nullptr) continue;
        for (CElementInList* e : part->GetIntPins()->Group(0)) {
            auto* pin = static_cast<CIntPin*>(e);
            CWire* wire = pin != nullptr ? pin->GetWire() : nullptr;
            if (wire == nullptr) continue;
            pin->nodeNumber = wire->nodeNumber;
            pin->nodeName = wire->name;
        }
    }
}

std::string CCktDoc::WriteBridgeModels() {
    CSimIF* simIF = GetSimIF();
    // An option that is absent or cleared gives the bridge its default.
    auto option = [simIF](const char* name, const char* fallback) -> std::string {
        // With no simulator interface, all the options fall back to the defaults given below.
        CValue* value = simIF != nullptr ? simIF->FindOptionValue(name) : nullptr;
        return value != nullptr && value->IsSpecified() ? value->GetText() : fallback;
    };
    std::string text = kLineEndMixedSignal;
    // The model names here must match those the converter element lines refer to. With no options
    // set, the outputs are 0, 5 and 2.5 for low, high and undefined, with rise and fall times of
    // 1n.
    text += ".model daConverter dac_bridge  out_low = " + option("qk_daOutLow", "0") +
            " out_high = " + option("qk_daOutHigh", "5") +
            " out_undef = " + option("qk_daOutX", "2.5") + " t_rise = " + option("qk_daTLH", "1n") +
            " t_fall = " + option("qk_daTHL", "1n");
    text += kLineEndMixedSignal;
    text += ".model adConverter adc_bridge  in_low = " + option("qk_adInLow", ".5") +
            " in_high = " + option("qk_adInHigh", "4.5") +
            " rise_delay = " + option("qk_adTLH", "1n") +
            " fall_delay = " + option("qk_adTHL", "1n");
    return text;
}
