// A part's side of the result display: reading the newest run into its
// pins and itself, the labels next to its pins and itself, and the levels
// it draws on its nets and its own colour.
#include <algorithm>
#include <cmath>

#include "analysis/RezerSafeName.h"
#include "behaviors/BehPin.h"
#include "behaviors/Behavior.h"
#include "document/CktDoc.h"
#include "editor/SchematicSettings.h"
#include "engine/SimIF.h"
#include "model/DrawRoutines.h"
#include "model/ExtPin.h"
#include "model/GeometryRoutines.h"
#include "model/IntPin.h"
#include "model/Letter.h"
#include "model/PinList.h"
#include "model/RezerNumber.h"
#include "model/TextUtil.h"
#include "model/Value.h"
#include "model/Vertex.h"
#include "model/Wire.h"
#include "parts/Part.h"
#include "parts/ResultDisplay.h"
#include "results/Signal.h"
#include "results/SimulationResult.h"
#include "symbols/Symbol.h"

// Turns the newest simulation results into values on pins, wires and the part, then into text
// labels, net levels and a part colour. The update methods read signals by name and keep the
// previous value beside the new one, which the drawing code uses to skip what did not change.
// Reading therefore comes first, and UpdatePartLabel must run before DrawResultValues, which marks
// the power as shown. Pin walks share one iterator and a list of visited vertices, so a net is
// handled once per call.
DisplayLevels LevelsInRange(double v, double upper, double lower) {
    DisplayLevels l;
    // The caller must ensure that upper and lower differ, as this divides by their distance. For 4
    // in the range 0 to 5, w is 0.8 and linear is 0.6; values outside the range are clamped to its
    // ends.
    l.w = std::clamp((v - lower) / (upper - lower), 0.0, 1.0);
    l.linear = (l.w - 0.5) * 2;
    // The midpoint is left out because its logarithm is infinite. A linear level of 0.6 gives (ln
    // 0.6 + 10) * 0.1, about 0.95; distances below about 0.000045 are held at 0 so that the sign
    // cannot flip.
    if (l.w != 0.5) l.logarithmic = std::max(0.0, (std::log(2 * std::abs(l.w - 0.5)) + 10) * 0.1);
    if (l.linear < 0) l.logarithmic = -l.logarithmic;
    return l;
}

namespace {

struct PinAt {
    CExtPin* ext;
    CIntPin* pin;  // null when the external pin carries none
};

// Every external pin of both groups with its first internal pin.
template <class Visit>
void ForEachPin(const CPart& part, Visit&& visit) {
    for (int g = 0; g < 2; ++g) {
        const CExtPinArray& exts = part.GetExtPins()->Group(g);
        const CIntPinArray& ints = part.GetIntPins()->Group(g);
        for (int j = 0; j < exts.GetSize(); ++j) {
            CExtPin* ext = exts.GetElementAs(j);
            // A return inside the visitor ends only that pin's turn; the walk itself goes on.
            if (ext == nullptr) continue;
            CIntPin* pin = nullptr;
            // The index counts within the same group. If it is out of range the pin is still
            // visited, with a null internal pin, so visitors have to test for that.
            if (ext->firstIntPin >= 0 && ext->firstIntPin < ints.GetSize())
                pin = ints.GetElementAs(ext->firstIntPin);
            visit(PinAt{ext, pin});
        }
    }
}

double LastReal(TSignal& signal) {
    const int32_t n = signal.GetCount();
    // A signal without points gives kUnsetValue, which the label code takes as nothing to show.
    return n > 0 ? signal.GetReal(n - 1) : kUnsetValue;
}

double ReadRangeText(const std::string& text) {
    CValue value;
    return value.ParseRealCString(text);
}

const CSimIF::StateDisplayScaling& ScalingOf(const CCktDoc* doc) {
    // Static because a reference is returned: without a document or simulator interface, callers
    // get default settings that outlive the call.
    static const CSimIF::StateDisplayScaling none;
    return doc != nullptr && doc->GetSimIF() != nullptr ? doc->GetSimIF()->m_displayScaling : none;
}

std::string LowerName(const std::string& text) { return ToLower(text); }

// The measuring source's current name for the pin.
std::string MeasuringSignalName(const CPart& part, const CExtPin& ext, const CWire& wire) {
    std::string pinName = ext.GetName();
    std::string wireName = wire.name;
    MakeRezerSafeName(pinName);
    MakeRezerSafeName(wireName);
    // For wire N1, part R2 and pin A, if the safe-name step changes nothing, the result is
    // i(vn1__r2__a). Reading and drawing of currents both use this helper, so they look up the
    // same signal.
    return LowerName("i(V" + wireName + "__" + part.m_instanceName + "__" + pinName + ")");
}

int GridStepPartResults() { return SchematicSettings::Get().gridStep; }

LogFont LabelFont(const CCktDoc& doc) {
    LogFont font = doc.textFont;
    const double s = SchematicView().fontScale;
    // Both casts cut the fraction off, so a height of 15 at scale 1.5 becomes 22.
    font.height = static_cast<int32_t>(font.height * s);
    font.width = static_cast<int32_t>(font.width * s);
    return font;
}

CRect MeasureText(DrawContext* dc, const CCktDoc& doc, const std::string& text, CRect box) {
    // Without a device context the box comes back unmeasured, so a new label keeps the large box
    // its caller passed in.
    if (dc == nullptr) return box;
    const LogFont previous = dc->SelectFont(LabelFont(doc));
    // DT_CALCRECT only fits the box to the text and draws nothing; DT_NOPREFIX keeps an ampersand
    // as an ordinary character. The previous font is put back afterwards because the context
    // belongs to the caller.
    dc->DrawText(text, box, DT_CALCRECT | DT_NOPREFIX);
    dc->SelectFont(previous);
    return box;
}

// The rectangle of a new label at the anchor.
CRect NewLabelRect(DrawContext* dc, const CCktDoc& doc, const std::string& text, CPoint at) {
    const double s = SchematicView().fontScale;
    const int g = GridStepPartResults();
    const auto four = static_cast<int32_t>(4 * s), two = static_cast<int32_t>(2 * s);
    // This output form uses a fixed box and ignores the text. With scale 1, grid step 10 and
    // anchor (100, 100) it runs from (100, 96) to (120, 112).
    if (SchematicView().outputForm == 1) return {at.x, at.y - four, at.x + 2 * g, at.y + g + two};
    CRect r = MeasureText(dc, doc, text, CRect(at.x, at.y - four, at.x + 1000, at.y + 1000));
    r.InflateRect(two, two);
    return r;
}

// An existing label's rectangle remade from its own left and top edge.
void RemakeLabelRect(DrawContext* dc, const CCktDoc& doc, CLetter& label, bool current) {
    const double s = SchematicView().fontScale;
    const int g = GridStepPartResults();
    const int32_t left = label.rect.left, top = label.rect.top;
    if (SchematicView().outputForm == 1) {
        const int32_t above = current ? static_cast<int32_t>(4 * s) : 0;
        label.rect = CRect(left, top - above, left + 2 * g, top + g + static_cast<int32_t>(2 * s));
        return;
    }
    // Measures the label's own text, so the new text must be set before this is called.
    label.rect = MeasureText(dc, doc, label.GetText(), CRect(left, top, left + 1000, top + 1000));
}

void DrawLabel(DrawContext* dc, CCktDoc* doc, CLetter& label, int kind) {
    // Callers use kind 5 while the label still has its old text and rectangle, and kind 0 once
    // both are new, so the two calls must enclose the change.
    if (dc != nullptr) label.Draw(dc, doc, 4, kind);
}

// The second label of the pin, or of another pin on its wire: a net shows
// one voltage. Looked for through the pins' own links, so a large circuit
// does not scan its text items once per pin.
CLetter* FindSecondLabelOnNet(const CExtPin& ext, const CWire* wire) {
    if (CLetter* own = ext.GetSecondLabel(); own != nullptr && own->IsSecondLabel()) return own;
    if (wire == nullptr) return nullptr;
    for (int i = 0; i < wire->GetPinCount(); ++i) {
        const CIntPin* pin = wire->GetPin(i);
        const CPartBase* part = pin != nullptr ? pin->GetPart() : nullptr;
        const CExtPin* other = part != nullptr ? part->GetExtPin(pin->extPinIndex) : nullptr;
        // The pin itself was tried above; what remains is the first labelled pin in the wire's
        // order.
        if (other == nullptr || other == &ext) continue;
        if (CLetter* label = other->GetSecondLabel(); label != nullptr && label->IsSecondLabel())
            return label;
    }
    return nullptr;
}

bool IsDigitalBehPin(const CBehavior* model, int index) {
    const CBehPin* pin = model != nullptr ? model->GetPin(index) : nullptr;
    return pin != nullptr && pin->IsDigital();
}

}  // namespace

// ---- reading the run ------------------------------------------------------------------

void CPart::UpdatePowerFromResult(const CSimulationResult& result) {
    if (m_pBehavior == nullptr) return;
    TSignal* signal = result.FindSignal(LowerName("p(" + m_instanceName + ")"));
    if (signal == nullptr) return;
    // Shifting the old value here is what lets the label and colour code see a change. If the
    // signal is missing, both values stay as they were.
    m_prevValue = m_lastValue;
    m_lastValue = LastReal(*signal);
    m_maxValue = std::max(m_maxValue, m_lastValue);
    m_minValue = std::min(m_minValue, m_lastValue);
    if (m_pDoc != nullptr) {
        m_pDoc->m_powerMax = std::max(m_pDoc->m_powerMax, m_lastValue);
        m_pDoc->m_powerMin = std::min(m_pDoc->m_powerMin, m_lastValue);
    }
}

void CPart::UpdateBehaviorFromResult(int run) {
    if (m_pBehavior != nullptr) m_pBehavior->UpdateDisplayedValue(run);
}

// Gives each wired pin its net's voltage, then looks for a current under several signal names: the
// measuring source first, then the part's own current, then the diode or transistor names. The
// first name found ends the search for that pin.
void CPart::UpdatePinCurrentsFromResult(const CSimulationResult& result) {
    if (m_pBehavior == nullptr) return;
    const bool complex = result.GetKind() == 2;
    for (int g = 0; g < 2; ++g) {
        const CIntPinArray& group = GetIntPins()->Group(g);
        const CExtPinArray& exts = GetExtPins()->Group(g);
        for (int i = 0; i < group.GetSize(); ++i) {
            CIntPin* pin = group.GetElementAs(i);
            if (pin == nullptr) continue;
            // Complex results carry no direction, so the flag is set only for the other kinds;
            // DrawCurrents reads it back.
            pin->reversed = complex ? 0 : 1;
            // The present value goes on to hold the current when one is read;
            // the current alone is kept apart, so a pin without one is never
            // labelled with its voltage as a current.
            pin->displayValue = kUnsetValue;
            CWire* wire = pin->GetWire();
            if (wire == nullptr) continue;
            // Net 0 is the reference node, so its voltage is zero whatever was read.
            if (wire->name == "0") wire->analogValue = 0;
            // The model's displayed value fills in for a missing voltage. It is stored on the
            // wire, so other pins on that net then find it set.
            if (wire->analogValue == kUnsetValue)
                wire->analogValue = m_pBehavior->GetDisplayedValue();
            // Saved before the new voltage arrives; DrawOperatingPointValues skips a pin whose two
            // values are equal.
            pin->previousValue = pin->value;
            pin->value = wire->analogValue;
            // A ground part needs only the voltage, so the whole method ends at its first wired
            // pin.
            if (IsGround()) return;
            // A pin naming an external pin outside its group reads no current.
            if (pin->extPinIndex < 0 || pin->extPinIndex >= exts.GetSize()) continue;
            const CExtPin* ext = exts.GetElementAs(pin->extPinIndex);
            if (ext == nullptr) continue;
            // SetValue comes before UpdateMinMax, so the running range takes in the new current
            // and not the voltage put there above.
            auto store = [&](double value) {
                pin->SetValue(value);
                pin->displayValue = value;
                pin->UpdateMinMax();
            };
            if (TSignal* s = result.FindSignal(MeasuringSignalName(*this, *ext, *wire))) {
                store(LastReal(*s));
                continue;
            }
            if (m_pBehavior->GetProcessModel() != nullptr &&
                GetIntPins()->Group(0).GetSize() == 2) {
                if (TSignal* s = result.FindSignal(LowerName("i(" + m_instanceName + ")"))) {
                    if (s->GetCount() > 0) {
                        const double last = LastReal(*s);
                        // One signal serves both ends with opposite signs: 2 mA is stored as
                        // -0.002 on the first pin and 0.002 on the second.
                        store(group.GetSize() == 2 && i == 1 ? last : -last);
                    }
                    // Finding the signal settles the pin even if it has no points: the device
                    // names below are not tried and displayValue stays unset.
                    continue;
                }
            }
            if (m_pBehavior->IsDiode()) {
                if (TSignal* s = result.FindSignal(LowerName(m_instanceName + ".id"))) {
                    const double last = LastReal(*s);
                    // The same sign rule as for two-pin parts: minus on the first pin, plus on the
                    // others.
                    store(i == 0 ? -last : last);
                }
            } else if (m_pBehavior->IsBJT()) {
                static const char* const kSuffixes[] = {".ic", ".ib", ".ie", ".is"};
                if (TSignal* s =
                        result.FindSignal(LowerName(m_instanceName + kSuffixes[std::min(i, 3)])))
                    store(-LastReal(*s));
            }
        }
    }
}

// ---- labels ----------------------------------------------------------------------------

void CPart::DrawPinLabels(DrawContext* dc) {
    if (m_pDoc == nullptr) return;
    CVertexArray visited;
    ForEachPin(*this, [&](PinAt p) {
        CVertex* vertex = p.ext->GetVertex();
        // Later pins on a net already handled are skipped, so two pins of this part on one net
        // share a label.
        if (vertex == nullptr || vertex->IsVisited(visited)) return;
        const std::string name = vertex->GetNetName();
        if (name.empty()) return;
        bool vertical = false;
        const CPoint at = vertex->GetLabelPosition(vertical);
        const int g = GridStepPartResults();
        const CPoint anchor =
            vertical ? CPoint(at.x + g, at.y - g) : CPoint(at.x - g, at.y - 3 * g / 4);
        CLetter* label = vertex->FindNetLabel();
        const bool onWire = p.ext->width > 0 && p.pin != nullptr && p.pin->GetWire() != nullptr;
        if (onWire && label != nullptr) {
            // On a wire, a label whose text already matches keeps its link. In the other cases the
            // label is linked anew to this pin.
            if (label->GetText() != name) label->LinkToPinName(1, name, p.ext);
        } else {
            if (label == nullptr) {
                const CRect r = NewLabelRect(dc, *m_pDoc, name, anchor);
                label = m_pDoc->AddLetter(name, r.left, r.top, r.right, r.bottom);
            }
            label->LinkToPinName(1, name, p.ext);
        }
        vertex->MarkNet(visited, true);
    });
}

void CPart::UpdatePinLabels(DrawContext* dc) {
    if (m_pDoc == nullptr || IsMarker()) return;
    CVertexArray visited;
    ForEachPin(*this, [&](PinAt p) {
        CVertex* vertex = p.ext->GetVertex();
        // A net is not marked when the pin is missing, so another pin on it can still supply the
        // label.
        if (vertex == nullptr || vertex->IsVisited(visited) || p.pin == nullptr) return;
        // The net's voltage: the pin's present value may hold its current.
        const CWire* wire = p.pin->GetWire();
        const double volts = wire != nullptr ? wire->analogValue : p.pin->value;
        // Stays empty when there is no voltage. That blanks an existing label but creates no new
        // one.
        std::string text;
        if (volts != kUnsetValue) {
            text = FormatWithScaleSuffixShort(volts, true);
            const int index = p.ext->GetPinIndex();
            const bool digital = p.pin->active != 0 && IsDigitalBehPin(m_pBehavior, index);
            if (!text.empty()) text += digital ? "_D" : "V";
        }
        const std::string net = vertex->GetNetName();
        if (CLetter* label = FindSecondLabelOnNet(*p.ext, p.pin->GetWire())) {
            if (label->GetText() != text) {
                // The old text is drawn first, then text and rectangle change, then the new text
                // is drawn. Unchanged text skips all of this.
                DrawLabel(dc, m_pDoc, *label, 5);
                label->LinkToPinLabel(1, text, net, p.ext);
                RemakeLabelRect(dc, *m_pDoc, *label, false);
                DrawLabel(dc, m_pDoc, *label, 0);
            }
        } else if (!text.empty()) {
            bool vertical = false;
            const CPoint at = vertex->GetLabelPosition(vertical);
            const int g = GridStepPartResults();
            const CPoint anchor =
                vertical ? CPoint(at.x + g, at.y + g / 4) : CPoint(at.x - g, at.y + g / 2);
            const CRect r = NewLabelRect(dc, *m_pDoc, text, anchor);
            m_pDoc->AddLetter(text, r.left, r.top, r.right, r.bottom)
                ->LinkToPinLabel(1, text, net, p.ext);
        }
        vertex->MarkNet(visited, true);
    });
}

void CPart::DrawCurrentArrows(DrawContext* dc) {
    if (m_pDoc == nullptr || IsGround()) return;
    CVertexArray visited;
    ForEachPin(*this, [&](PinAt p) {
        CVertex* vertex = p.ext->GetVertex();
        if (vertex == nullptr || vertex->IsVisited(visited) || p.pin == nullptr) return;
        CWire* wire = p.pin->GetWire();
        // Tests displayValue and not value, because value holds the net's voltage when no current
        // was read.
        if (wire == nullptr || p.pin->displayValue == kUnsetValue) return;
        std::string text = FormatWithScaleSuffixShort(p.pin->displayValue, true) + "A";
        if (!text.empty() && text.front() == '+') text.erase(0, 1);
        if (IsDigitalBehPin(m_pBehavior, p.ext->GetPinIndex())) text += "_D";
        CLetter* label = p.ext->GetNodeLabel();
        if (label != nullptr && label->IsNodeLabel()) {
            if (label->GetText() != text) {
                DrawLabel(dc, m_pDoc, *label, 5);
                // This link carries no text, unlike the one for voltage labels, so the text is set
                // separately before the rectangle is measured.
                label->LinkToPinAsNode(1, p.ext);
                label->SetText(text);
                RemakeLabelRect(dc, *m_pDoc, *label, true);
                DrawLabel(dc, m_pDoc, *label, 0);
            }
        } else if (vertex->GetSegmentCount() > 0) {
            // A wire between two pins carries one current: labelled once.
            if (wire->GetPinCount() == 2) {
                // The mark sits on the wire, so it also stops the part at the other end, which the
                // visited list cannot do as it is new in each call. It matters only when a label
                // is to be created.
                if (wire->kernelFlag != 0) return;
                wire->kernelFlag = 1;
            }
            const int g = GridStepPartResults();
            // External pin coordinates are relative to the part, so its position is added.
            const CPoint anchor(p.ext->x + m_x - g, p.ext->y + m_y + g / 2);
            const CRect r = NewLabelRect(dc, *m_pDoc, text, anchor);
            m_pDoc->AddLetter(text, r.left, r.top, r.right, r.bottom)->LinkToPinAsNode(1, p.ext);
        }
        vertex->MarkNet(visited, true);
    });
}

void CPart::UpdatePartLabel(DrawContext* dc) {
    if (m_pDoc == nullptr) return;
    CLetter* label = GetLabel() != nullptr && GetLabel()->IsPartLabel() ? GetLabel() : nullptr;
    // An unchanged value is skipped only if a label exists; a part without one still gets its
    // first label.
    if (m_lastValue == m_prevValue && label != nullptr) return;
    std::string text;
    if (m_lastValue != kUnsetValue) text = FormatWithScaleSuffixShort(m_lastValue, true) + "W";
    // Without a power value an existing label keeps its old text, unlike the voltage labels, which
    // are blanked.
    if (text.empty()) return;
    if (label != nullptr) {
        if (label->GetText() == text) return;
        DrawLabel(dc, m_pDoc, *label, 5);
        label->LinkToPart(1, text, this);
        RemakeLabelRect(dc, *m_pDoc, *label, false);
        DrawLabel(dc, m_pDoc, *label, 0);
        return;
    }
    const int g = GridStepPartResults();
    // A part without a symbol counts as unrotated and gets its label one grid step above its
    // origin; at 900 or 2700 the label goes two steps right and two down.
    const int32_t rotation = m_pSymbol ? m_pSymbol->GetRotation() : 0;
    const CPoint anchor = rotation == 900 || rotation == 2700 ? CPoint(m_x + 2 * g, m_y + 2 * g)
                                                              : CPoint(m_x, m_y - g);
    const CRect r = NewLabelRect(dc, *m_pDoc, text, anchor);
    m_pDoc->AddLetter(text, r.left, r.top, r.right, r.bottom)->LinkToPart(1, text, this);
}

// ---- levels ---------------------------------------------------------------------------

void CPart::DrawOperatingPointValues(DrawContext* dc, const CSimulationResult*, RasterOp rop) {
    if (dc == nullptr) return;
    const CSimIF::StateDisplayScaling& scaling = ScalingOf(m_pDoc);
    CVertexArray visited;
    ForEachPin(*this, [&](PinAt p) {
        // Only pins whose value changed are drawn, and an unchanged pin leaves its net unmarked
        // for the next one.
        if (p.pin == nullptr || p.pin->value == p.pin->previousValue) return;
        CVertex* vertex = p.ext->GetVertex();
        if (vertex == nullptr || vertex->IsVisited(visited)) return;
        CWire* wire = p.pin->GetWire();
        if (wire == nullptr) return;
        dc->SetROP2(rop);
        if (wire->IsAllDigital()) {
            // Digital nets skip the range: level 1 gives 1.0, level 0 gives -1.0 and other levels
            // land in the middle at 0.
            const double level = wire->level == 1 ? 1.0 : wire->level == 0 ? -1.0 : 0.0;
            vertex->DrawNodeLevel(dc, level, level, rop, p.pin);
        } else {
            double upper = 0, lower = 0;
            // 0 takes the range of the whole document, 1 that of this wire alone, and other values
            // the limits entered as text.
            if (scaling.voltageRange == 0) {
                upper = m_pDoc != nullptr ? m_pDoc->m_voltageMax : 0;
                lower = m_pDoc != nullptr ? m_pDoc->m_voltageMin : 0;
            } else if (scaling.voltageRange == 1) {
                upper = wire->runningMax;
                lower = wire->runningMin;
            } else {
                upper = ReadRangeText(scaling.voltageMax);
                lower = ReadRangeText(scaling.voltageMin);
            }
            if (scaling.voltageZeroMidpoint != 0) {
                // Makes the range symmetric so that zero volts falls on the middle level: -2 to 5
                // becomes -5 to 5.
                upper = std::max(std::abs(upper), std::abs(lower));
                lower = -upper;
            }
            // Applied after the midpoint, so with both options set the range -2 to 5 ends as 0 to
            // 5.
            if (scaling.voltageZeroMinimum != 0) lower = 0;
            const double volts = wire->analogValue;
            // LevelsInRange divides by the width, so an empty or inverted range is turned away
            // here, as is a net without a voltage.
            if (!(upper > lower) || volts == kUnsetValue) return;
            const DisplayLevels l = LevelsInRange(volts, upper, lower);
            vertex->DrawNodeLevel(dc, l.linear, l.logarithmic, rop, p.pin);
            p.pin->displayLevel = l.linear;
            p.pin->displayLevelLog = l.logarithmic;
        }
        vertex->MarkNet(visited, true);
    });
}

void CPart::DrawResultValues(DrawContext* dc, const CSimulationResult*, RasterOp rop) {
    if (dc == nullptr || m_lastValue == m_prevValue) return;
    dc->SetROP2(rop);
    const CSimIF::StateDisplayScaling& scaling = ScalingOf(m_pDoc);
    double upper = 0, lower = 0;
    if (scaling.powerRange == 0) {
        upper = m_pDoc != nullptr ? m_pDoc->m_powerMax : 0;
        lower = m_pDoc != nullptr ? m_pDoc->m_powerMin : 0;
    } else if (scaling.powerRange == 1) {
        upper = m_maxValue;
        lower = m_minValue;
    } else {
        upper = ReadRangeText(scaling.powerMax);
        lower = ReadRangeText(scaling.powerMin);
    }
    // The order is the reverse of the one for voltages: with both options set, the midpoint step
    // comes last and -2 to 5 ends as -5 to 5.
    if (scaling.powerZeroMinimum != 0) lower = 0;
    if (scaling.powerZeroMidpoint != 0) {
        upper = std::max(std::abs(upper), std::abs(lower));
        lower = -upper;
    }
    if (m_lastValue != kUnsetValue && upper != lower) {
        const DisplayLevels l = LevelsInRange(m_lastValue, upper, lower);
        m_maxValue = std::max(m_maxValue, m_lastValue);
        m_minValue = std::min(m_minValue, m_lastValue);
        const bool useLog = m_pDoc != nullptr && m_pDoc->m_useLogForPartColor != 0;
        const double t = useLog ? l.logarithmic : l.linear;
        // The level is at most 1 in size, so 255.9 reaches 255 without overflowing the byte; 0.5
        // gives 127.
        const auto n = static_cast<uint8_t>(std::abs(t) * 255.9);
        // Positive levels are shades of red and the rest shades of blue, both fading to black at
        // 0.
        const COLORREF color = t > 0 ? RGB(n, 0, 0) : RGB(0, 0, n);
        // The part is redrawn only for a visible change. The stored colour is not updated for
        // smaller ones, so slow drift adds up until it passes the threshold.
        if (ColorDistance(static_cast<COLORREF>(m_lastColor), color) > 3) {
            m_lastColor = color;
            Draw(dc, m_pDoc, 4, 7);
        }
    }
    // Marks the value as shown even if no colour could be worked out, so the next call returns
    // early until a new result is read.
    m_prevValue = m_lastValue;
}

void CPart::DrawCurrents(DrawContext* dc, const CSimulationResult* result, RasterOp rop) {
    if (dc == nullptr || IsGround()) return;
    const bool electron = EqualsNoCase(CurrentFlowConvention, "Electron");
    const CSimIF::StateDisplayScaling& scaling = ScalingOf(m_pDoc);
    CVertexArray visited;
    ForEachPin(*this, [&](PinAt p) {
        CVertex* vertex = p.ext->GetVertex();
        // A level is drawn only where exactly one segment meets the vertex; at a branch the pin's
        // current would not be that of one segment.
        if (vertex == nullptr || vertex->IsVisited(visited) || vertex->GetSegmentCount() != 1)
            return;
        CWire* wire = p.pin != nullptr ? p.pin->GetWire() : nullptr;
        // A pin without a wire is skipped, but an external pin with no internal pin goes on and
        // can use the values kept on its vertex.
        if (p.pin != nullptr && wire == nullptr) return;
        TSignal* signal = nullptr;
        if (result != nullptr && wire != nullptr)
            signal = result->FindSignal(MeasuringSignalName(*this, *p.ext, *wire));
        double value = 0;
        bool direction = false;
        if (signal != nullptr && signal->GetCount() > 0) {
            const int32_t last = signal->GetCount() - 1;
            const bool complex = result->GetKind() == 2;
            // Complex results are shown by magnitude, which has no sign, so direction is off for
            // them.
            value = complex ? signal->GetMagnitude(last) : signal->GetReal(last);
            direction = !complex;
            // Kept on the vertex for a later call that finds neither a signal nor an internal pin.
            vertex->currentValue = value;
            vertex->currentDirection = direction ? 1 : 0;
        } else if (p.pin != nullptr) {
            value = p.pin->displayValue;
            // The unset marker must not be negated, or the test below would no longer recognise it
            // and would draw it as a current.
            if (electron && p.pin->reversed != 0 && value != kUnsetValue) value = -value;
            direction = p.pin->reversed != 0;
        } else {
            value = vertex->currentValue;
            direction = vertex->currentDirection != 0;
        }
        if (value == kUnsetValue || value == 99999.0) return;
        double upper = 0, lower = 0;
        if (scaling.currentRange == 0) {
            upper = m_pDoc != nullptr ? m_pDoc->m_currentMax : 0;
            lower = m_pDoc != nullptr ? m_pDoc->m_currentMin : 0;
        } else if (scaling.currentRange == 1) {
            // The signal's own extremes are preferred; without a signal the pin's running range is
            // used, and without a pin the range is empty.
            upper = signal != nullptr ? signal->GetMax() : p.pin != nullptr ? p.pin->runningMax : 0;
            lower = signal != nullptr ? signal->GetMin() : p.pin != nullptr ? p.pin->runningMin : 0;
        } else if (scaling.currentRange == 2) {
            upper = ReadRangeText(scaling.currentMax);
            lower = ReadRangeText(scaling.currentMin);
        } else {
            return;
        }
        if (scaling.currentZeroMinimum != 0) {
            lower = 0;
            upper = std::abs(upper);
        } else {
            // The current is compared by size, so the range is turned into sizes too: -3 to 5
            // becomes 0 to 5, and -5 to -2 becomes 2 to 5.
            if (upper < lower) std::swap(upper, lower);
            if (lower < 0 && upper > 0) lower = 0;
            if (upper < 0 && lower < 0) {
                const double a = std::abs(upper), b = std::abs(lower);
                upper = std::max(a, b);
                lower = std::min(a, b);
            }
        }
        const double a = std::abs(value);
        // These values are what is drawn when the range is empty, which also avoids dividing by
        // zero.
        double w = 0, logLevel = -1;
        if (upper != lower) {
            w = std::clamp(std::abs((a - lower) / (upper - lower)), 0.0, 1.0);
            // Ten decades are spread over 0 to 1: a w of 0.01 gives 0.8, and 1e-10 or less gives
            // 0. Zero is handled apart because it has no logarithm.
            logLevel = w != 0 ? std::max(0.0, (std::log10(w) + 10) * 0.1) : 0;
            // The sign was dropped for scaling and returns here: -2 in the range 0 to 5 gives
            // -0.4, with a logarithmic level of about -0.96.
            if (value < 0) {
                w = -w;
                logLevel = -logLevel;
            }
        }
        vertex->DrawNetLevel(dc, w, logLevel, rop, direction, p.pin);
        vertex->MarkNet(visited, true);
    });
}

void CPart::DrawMeterValue(DrawContext* dc, int kind) {
    // Does nothing for a part that is not a meter, so it can be called without testing first.
    if (IsMeter()) DrawValueFields(dc, m_pDoc, 4, kind);
}
