#include "digitalmodels/Demultiplexers.h"

Z9_IMPLEMENT_SERIAL(TDecoder, TDevModel, 0x80000000u)
Z9_IMPLEMENT_SERIAL(TDemux, TDevModel, 0x80000000u)
Z9_IMPLEMENT_SERIAL(TDemux24, TDevModel, 0x80000000u)
Z9_IMPLEMENT_SERIAL(TDemux159, TDevModel, 0x80000000u)
Z9_IMPLEMENT_SERIAL(TDemux137, TDevModel, 0x80000000u)

namespace {

constexpr const char* kDecoderPins = "one or more pins on the Decoder are not defined.";
constexpr const char* kInputPins = "one or more input pins are not defined.";

// The enables as model levels, active high: 1 when all are 1, 0 when any
// is 0, else unknown.
int EnableOf(const std::vector<TModelPin*>& enables) {
    std::vector<int> levels;
    for (const TModelPin* pin : enables) levels.push_back(TDevModel::GetInputLevel(pin));
    return LogicAnd3(levels);
}

// Disabled: every output high. An unknown enable or select leaves the
// outputs at -1 with the device's strength (floating, or undriven for the
// open-collector parts). Enabled and decoding: every output high but the
// selected one, driven low.
struct DecodeRule {
    bool openCollector;
    int unknownStrength;
};

void DriveDecoded(const std::vector<TModelPin*>& outputs, int enable, int64_t code, bool decode,
                  DecodeRule rule) {
    if (enable == 0) {
        DriveAllHigh(outputs, rule.openCollector);
    } else if (enable < 0 || code < 0) {
        DriveAll(outputs, -1, rule.unknownStrength);
    } else if (decode) {
        DriveAllHigh(outputs, rule.openCollector);
        DriveRaw(outputs[static_cast<size_t>(code)], 0, 3);
    }
}

// The 138 and 139 float their outputs on an unknown enable or select.
void EvaluateDemux(TDevModel& model, const std::vector<TModelPin*>& select,
                   const std::vector<TModelPin*>& enables, const std::vector<TModelPin*>& outputs,
                   CCktDoc* doc) {
    if (!PinsPresentOrReport(JoinPins({select, enables, outputs}), kDecoderPins)) return;
    DriveDecoded(outputs, EnableOf(enables), KnownNumber(select), true, {false, 1});
    model.PropagateOutputs(doc);
}

}  // namespace

void TDecoder::Evaluate(CCktDoc* doc, DrawContext*) {
    const std::vector<TModelPin*> select = FindPins(*this, {"A", "B", "C"});
    const std::vector<TModelPin*> outputs = NumberedPins(*this, "Y%d", 0, 8);
    if (!PinsPresentOrReport(JoinPins({select, outputs}), kDecoderPins)) return;
    const int64_t code = AnyInputUnknown(*this) ? -1 : KnownNumber(select);
    for (size_t i = 0; i < outputs.size(); ++i)
        DriveRaw(outputs[i], code < 0 ? -1 : (static_cast<int64_t>(i) == code ? 1 : 0), 3);
    PropagateOutputs(doc);
}

void TDemux::Evaluate(CCktDoc* doc, DrawContext*) {
    EvaluateDemux(*this, FindPins(*this, {"A", "B", "C"}), FindPins(*this, {"G1", "G2", "G3"}),
                  NumberedPins(*this, "Y%d", 0, 8), doc);
}

void TDemux24::Evaluate(CCktDoc* doc, DrawContext*) {
    EvaluateDemux(*this, FindPins(*this, {"1A", "1B"}), FindPins(*this, {"1G"}),
                  NumberedPins(*this, "1Y%d", 0, 4), doc);
}

void TDemux159::Evaluate(CCktDoc* doc, DrawContext*) {
    const std::vector<TModelPin*> select = FindPins(*this, {"A", "B", "C", "D"});
    const std::vector<TModelPin*> enables = FindPins(*this, {"G1", "G2"});
    if (!PinsPresentOrReport(JoinPins({select, enables}), kInputPins)) return;
    const std::vector<TModelPin*> outputs = NumberedPins(*this, "%d", 0, 16);
    if (!PinsPresentOrReport(outputs, kPinsNotDefined)) return;
    DriveDecoded(outputs, EnableOf(enables), KnownNumber(select), true, {true, 0});
    PropagateOutputs(doc);
}

void TDemux137::Evaluate(CCktDoc* doc, DrawContext*) {
    const std::vector<TModelPin*> select = FindPins(*this, {"A", "B", "C"});
    const std::vector<TModelPin*> enables = FindPins(*this, {"G1", "G2"});
    if (!PinsPresentOrReport(JoinPins({select, enables}), kInputPins)) return;
    const std::vector<TModelPin*> outputs = NumberedPins(*this, "Y%d", 0, 8);
    if (!PinsPresentOrReport(outputs, kPinsNotDefined)) return;
    // A model without GL never passes a new address: its outputs hold.
    const bool latchOpen = GetInputLevelByName("GL") == 1;
    DriveDecoded(outputs, EnableOf(enables), KnownNumber(select), latchOpen, {true, 0});
    PropagateOutputs(doc);
}
