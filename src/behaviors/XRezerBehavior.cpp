/*
 * Runs a part whose simulation comes from a code model: it writes the element's model name, keeps
 * the model's data in step with the part and opens the dialog that suits the model. The first
 * identifier of the process model's type decides the role, so a digital source is edited as an
 * input vector and other models through their parameter list. A source holds its stimulus twice,
 * as the time-value table shown to the user and as the vector in value 0 of the process model. OK
 * in the dialog turns the table into the vector; restoring from the database turns the vector back
 * into a table. The bit count links both forms to the pins, and a changed count rebuilds them.
 */
#include "behaviors/XRezerBehavior.h"

#include <cctype>
#include <string_view>
#include <vector>

#include "analysis/RezerSafeName.h"
#include "behaviors/MarkerBehaviors.h"
#include "behaviors/PrimitiveModel.h"
#include "behaviors/PrimitiveModelType.h"
#include "digitalmodels/DigitalModelPin.h"
#include "document/CktDoc.h"
#include "model/ExtPin.h"
#include "model/IntPin.h"
#include "model/TextUtil.h"
#include "model/Value.h"
#include "modeldialogs/CodeModelDlgs.h"
#include "modeldialogs/InputVector.h"
#include "modeldialogs/ModelEditing.h"
#include "modeldialogs/ParamSource.h"
#include "parts/Part.h"
#include "parts/PartPin.h"
#include "platform/DialogRegistry.h"
#include "platform/FileVersion.h"
#include "platform/Ui.h"
#include "symbols/Pin.h"
#include "symbols/Symbol.h"

Z9_IMPLEMENT_SERIAL(CXRezerBehavior, CPrimitiveBehavior, 0x80000003u)

namespace {

// Bus codes of a source's pins: a single bit is a whole vector, several
// bits open it on the first and close it on the last.
int16_t BusCode(int bit, int bits) {
    // The single bit is tested first because bit 0 of one bit would otherwise count as an opening
    // bit. Four bits get the codes 1, 0, 0, 2.
    if (bits == 1) return 3;
    if (bit == 0) return 1;
    if (bit == bits - 1) return 2;
    return 0;
}

bool IsGap(char c) { return c == ' ' || c == '\t'; }

// The tokens are views into the caller's text, so they hold only as long as that text does.
std::vector<std::string_view> Tokens(std::string_view line) {
    std::vector<std::string_view> tokens;
    size_t pos = 0;
    while (pos < line.size()) {
        while (pos < line.size() && IsGap(line[pos])) ++pos;
        const size_t start = pos;
        while (pos < line.size() && !IsGap(line[pos])) ++pos;
        // Blanks at the end of a line leave an empty run here, which is not a token.
        if (pos > start) tokens.push_back(line.substr(start, pos - start));
    }
    return tokens;
}

bool IsStrengthLetter(char c) {
    // The cast to unsigned char is needed because toupper is undefined for negative char values.
    const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return upper == 'S' || upper == 'X' || upper == 'R' || upper == 'Z';
}

// One vector line read back as "time value": the digits from the least
// significant bit, all with the same strength letter or none.
std::optional<std::string> TableLineOf(std::string_view line, int bitCount) {
    const std::vector<std::string_view> tokens = Tokens(line);
    // One token for the time and one per bit; the exact count also keeps the index bit + 1 within
    // the tokens.
    if (tokens.size() != static_cast<size_t>(bitCount) + 1) return std::nullopt;
    uint64_t value = 0;
    std::string_view letter;
    for (int bit = 0; bit < bitCount; ++bit) {
        const std::string_view digit = tokens[static_cast<size_t>(bit) + 1];
        if (digit.empty() || digit.size() > 2 || (digit[0] != '0' && digit[0] != '1'))
            return std::nullopt;
        if (digit.size() == 2 && !IsStrengthLetter(digit[1])) return std::nullopt;
        // A digit without a letter gives an empty view, so "1s 0" is refused like "1s 0z": a table
        // line has room for one letter only, shared by all its bits.
        const std::string_view own = digit.substr(1);
        if (bit == 0) {
            letter = own;
        } else if (!EqualsNoCase(own, letter)) {
            return std::nullopt;
        }
        // The one is widened to 64 bits before the shift, since a plain int could not reach the
        // upper bits.
        if (digit[0] == '1') value |= uint64_t{1} << bit;
    }
    // With three bits, "1e-9 1s 0s 1s" sets bits 0 and 2, value 1 + 4 = 5, and gives "1e-9 5s".
    // The time is copied as written, and the letter keeps the case it has on the first bit.
    return std::string(tokens[0]) + " " + std::to_string(value) + std::string(letter);
}

}  // namespace

std::optional<std::string> TimeValueTableOfVector(const std::string& vector, int bitCount) {
    // The value of a line is gathered in a 64-bit integer, which limits the bit count.
    if (bitCount < 1 || bitCount > 64) return std::nullopt;
    std::string table;
    bool steps = false;
    size_t pos = 0;
    while (pos < vector.size()) {
        size_t end = vector.find_first_of("\r\n", pos);
        if (end == std::string::npos) end = vector.size();
        const std::string line = Trim(std::string_view(vector).substr(pos, end - pos));
        // Only one character is skipped, so CR LF yields an extra empty line between the two,
        // which the next test drops. After a last line without a line end, pos passes the size and
        // the loop stops.
        pos = end + 1;
        if (line.empty()) continue;
        if (line.front() == '*') {
            table += line + "\r\n";
            continue;
        }
        // The conversion drops these lines: a vector holding one came from
        // no table.
        if (line.front() == '\'' || line.front() == ';') return std::nullopt;
        const std::optional<std::string> step = TableLineOf(line, bitCount);
        if (!step) return std::nullopt;
        table += *step + "\r\n";
        steps = true;
    }
    // A vector of comments alone gives no table, so the caller keeps the text it has.
    if (!steps) return std::nullopt;
    return table;
}

bool CXRezerBehavior::RestoreById(PartsDatabase& parts, int32_t id, bool onRow) {
    // The base class restores first, because the role test needs the process model and the bit
    // count needs the pins.
    if (!CPrimitiveBehavior::RestoreById(parts, id, onRow)) return false;
    if (!IsDigitalSource()) return true;
    std::vector<CBehPin*> bits;
    for (CBehPin* pin : Pins())
        if (pin != nullptr) bits.push_back(pin);
    if (bits.empty()) return true;
    // The bit count is taken from the pins and must be set before the vector is read, as each
    // vector line is checked against it.
    m_bitCount = static_cast<int16_t>(bits.size());
    for (size_t i = 0; i < bits.size(); ++i)
        bits[i]->m_busIndex = BusCode(static_cast<int>(i), static_cast<int>(bits.size()));
    // The source's dialog shows, and on OK converts again into the model,
    // this table: without it a placed source would show the empty table and
    // lose its vector on the first OK.
    const CPrimitiveModel* model = GetProcessModel();
    const CValue* vector = model != nullptr ? model->GetValue(0) : nullptr;
    // If the vector is unspecified or cannot be read back, the time-value text stays as it was.
    if (vector != nullptr && vector->IsSpecified()) {
        if (std::optional<std::string> table =
                TimeValueTableOfVector(vector->GetText(), m_bitCount))
            m_timeValueText = std::move(*table);
    }
    return true;
}

CXRezerBehavior::CXRezerBehavior(const CXRezerBehavior& other)
    : CPrimitiveBehavior(other),
      m_hexadecimal(other.m_hexadecimal),
      m_timeValueText(other.m_timeValueText),
      m_bitCount(other.m_bitCount),
      m_subcktPort(other.m_subcktPort) {}

void CXRezerBehavior::InitDefaults() {
    m_hexadecimal = 0;
    m_timeValueText = kDefaultTable;
    m_bitCount = 1;
    m_subcktPort = 1;
}

void CXRezerBehavior::Serialize(Archive& ar) {
    CPrimitiveBehavior::Serialize(ar);
    if (ar.IsStoring()) {
        // Files up to version 62 end with the base record. The reading side makes the same test,
        // leaving the fields at their present values, and must read the four fields in the order
        // written here.
        if (FileVersionWritten <= 62) return;
        ar.WriteShort(m_bitCount);
        ar.WriteShort(m_hexadecimal);
        ar.WriteShort(m_subcktPort);
        ar.WriteString(m_timeValueText);
        return;
    }
    if (FileVersionRead <= 62) return;
    m_bitCount = ar.ReadShort();
    m_hexadecimal = ar.ReadShort();
    m_subcktPort = ar.ReadShort();
    m_timeValueText = ar.ReadString();
}

bool CXRezerBehavior::FirstIdentifierIs(const char* name) const {
    const CPrimitiveModel* model = GetProcessModel();
    const CPrimitiveModelType* type = model != nullptr ? model->GetModelType() : nullptr;
    // Only the first identifier counts, compared without regard to case. Without a process model
    // or a type the answer is false, so such a part is neither source nor probe.
    return type != nullptr && !type->m_identifiers.empty() &&
           EqualsNoCase(type->m_identifiers.front(), name);
}

bool CXRezerBehavior::AllPinsDigital() const {
    // One analog pin decides against it at once; a pin that is neither kind is passed over, and at
    // least one digital pin is needed, so no pins means false.
    bool digital = false;
    for (const CBehPin* pin : Pins()) {
        if (pin == nullptr) continue;
        if (pin->IsAnalog()) return false;
        digital = digital || pin->IsDigital();
    }
    return digital;
}

bool CXRezerBehavior::AllPinsAnalog() const {
    // The mirror of the digital test, with the same answer of false when there are no pins.
    bool analog = false;
    for (const CBehPin* pin : Pins()) {
        if (pin == nullptr) continue;
        if (pin->IsDigital()) return false;
        analog = analog || pin->IsAnalog();
    }
    return analog;
}

bool CXRezerBehavior::WriteElementText(std::string& out, const ModelCardCircuit*, bool, bool) {
    out.clear();
    if (GetProcessModel() == nullptr) {
        ShowMessage("XRezer model has no process model.");
        return false;
    }
    std::string name = GetProcessModel()->GetName();
    // A model named "my src" is written as " my_src", with one leading space.
    out = " " + ReplaceSpacesWithUnderscores(name);
    return true;
}

void CXRezerBehavior::GetDigitalValue(int64_t& value, int16_t& strength) {
    ReadPinWireBits(*this, value, strength);
}

void CXRezerBehavior::EditProperties(CCktDoc* doc, CPartBase* part, CBehavior**) {
    if (IsDigitalSource()) {
        EditInputVector(doc, part);
    } else {
        EditModel(doc, part);
    }
}

void CXRezerBehavior::EditInputVector(CCktDoc* doc, CPartBase* partBase) {
    auto* part = dynamic_cast<CPart*>(partBase);
    CInputVectorDlg dialog;
    dialog.behavior = this;
    dialog.bitCount = m_bitCount;
    dialog.hexadecimal = m_hexadecimal;
    dialog.partTitle = part != nullptr ? part->GetInstanceName() : m_partName;
    dialog.timeValueText = m_timeValueText;
    dialog.subcktPort = m_subcktPort;
    if (RunDialog(dialog) == DialogResult::Ok) {
        m_subcktPort = static_cast<int16_t>(dialog.subcktPort);
        m_timeValueText = dialog.timeValueText;
        if (CPrimitiveModel* model = GetProcessModel(); model != nullptr) {
            if (CValue* first = model->GetValue(0)) {
                // The type is kept across the assignment and put back, so new text cannot change
                // what type the parameter has.
                const uint16_t type = first->GetType();
                // The engine reads strength letters in small letters only.
                first->AssignString(ToLower(dialog.converted));
                first->SetType(type);
                // RestoreById reads back a specified vector only.
                first->SetSpecified(true);
            }
        }
        // Pins are rebuilt only for a different count, so editing just the table leaves them and
        // their wires alone. The rebuild itself stores the new m_bitCount.
        if (dialog.bitCount != m_bitCount) RebuildSourcePins(doc, part, dialog.bitCount);
        m_hexadecimal = static_cast<int16_t>(dialog.hexadecimal);
        if (doc != nullptr) doc->SetModifiedFlag(true);
        ApplyPartTitle(*this, part, dialog.partTitle);
    }
    m_edited = 1;
}

void CXRezerBehavior::RebuildSourcePins(CCktDoc* doc, CPartBase* partBase, int bits) {
    // The count and the document's wiring flags are set even when there is no CPart; the pins
    // below need one.
    m_bitCount = static_cast<int16_t>(bits);
    if (doc != nullptr) {
        doc->wiringOutOfDate = true;
        doc->rewireNeeded = true;
    }
    auto* part = dynamic_cast<CPart*>(partBase);
    if (part == nullptr) return;
    part->DetachPins();
    CExtPin* ext = part->GetExtPin(0);
    // All bits share external pin 0, whose width carries their number.
    if (ext != nullptr) ext->width = static_cast<int16_t>(bits);
    const CPin* symbolPin = part->GetSymbol() != nullptr ? part->GetSymbol()->GetPin(0) : nullptr;
    const std::string base = symbolPin != nullptr ? symbolPin->GetName() : std::string();
    for (int i = 0; i < bits; ++i) {
        // With a symbol pin "D" and three bits the names are D, D_1 and D_2.
        const std::string name = i == 0 ? base : base + "_" + std::to_string(i);

        auto* intPin = new CIntPin;
        intPin->Reset();
        intPin->extPinIndex = 0;
        intPin->active = 1;
        intPin->SetPart(part);
        intPin->SetIndex(part->GetIntPins()->Group(0).Add(intPin));
        intPin->AddRef();

        auto* modelPin = new TModelPin(name, i);
        modelPin->m_alias = name;
        modelPin->m_domain = kDomainDigital;
        modelPin->m_busIndex = BusCode(i, bits);
        AdoptPin(modelPin);
        modelPin->DetachAllWires();

        auto* record = new CMiniPartPin;
        record->modelPinName = name;
        // Each record names the same symbol pin; the model pin name and the bit number tell the
        // bits apart.
        record->symbolPinName = base;
        record->modelPinPosition = i;
        record->bitNumber = i;
        record->active = 1;
        record->owner = part;
        record->SetDocument(doc);
        record->AddRef();
        part->MiniPins().Add(record);
        record->SetIndex(i);
    }
}

void CXRezerBehavior::EditModel(CCktDoc* doc, CPartBase* part) {
    EditXRezerModel(*this, doc, part, "");
}

// ---- the digital probe's dialog ----------------------------------------------------------------

void CDigProbeBehavior::EditProperties(CCktDoc* doc, CPartBase* partBase, CBehavior**) {
    auto* part = dynamic_cast<CPart*>(partBase);
    CDigProbeDlg dialog;
    dialog.title = part != nullptr ? part->GetInstanceName() : m_partName;
    dialog.check = m_subcktPort;
    // Leaving the dialog without OK returns before any field is written.
    if (RunDialog(dialog) != DialogResult::Ok) return;
    m_edited = 1;
    // The probe keeps its check box in the inherited port field, reduced to 0 or 1.
    m_subcktPort = static_cast<int16_t>(dialog.check != 0 ? 1 : 0);
    if (doc != nullptr) doc->SetModifiedFlag(true);
    ApplyPartTitle(*this, part, dialog.title);
}
