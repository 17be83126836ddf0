// Part names: the REZER name prefix, the correction that gives the engine
// the right element letter, unique names in a circuit and marker names.
#include <utility>

#include "behaviors/Behavior.h"
#include "document/CktDoc.h"
#include "document/DeckNameIndex.h"
#include "model/RezerNumber.h"
#include "model/TextUtil.h"
#include "parts/Part.h"
#include "partsdb/ValidateName.h"
#include "platform/Ui.h"

namespace {

constexpr size_t kMaxNameLength = 30;

struct ClassText {
    int modelClass;
    const char* text;
};

// The prefix of a primitive or non-linear device by its model class.
constexpr ClassText kDevicePrefixes[] = {
    {2, "V"},  {8, "V"},    {4, "R"},   {5, "C"},   {61, "C"},  {6, "D"},  {7, "I"},
    {9, "I"},  {10, "L"},   {62, "L"},  {16, "K"},  {41, "K"},  {17, "G"}, {18, "E"},
    {19, "F"}, {20, "H"},   {26, "Q"},  {27, "M"},  {30, "J"},  {32, "Z"}, {33, "S"},
    {34, "W"}, {35, "X"},   {37, "O"},  {38, "T"},  {39, "B"},  {40, "U"}, {43, "N"},
    {56, "A"}, {58, "OUT"}, {59, "NP"}, {60, "AR"}, {64, "AR"},
};

// The engine's element letter of a primitive device: close to the prefixes
// but not the same (sources of kind 39, 60 and 64 are all "B" to the engine).
constexpr ClassText kDeviceLetters[] = {
    {2, "V"},  {8, "V"},  {4, "R"},  {5, "C"},  {61, "C"}, {6, "D"},  {7, "I"},  {9, "I"},
    {10, "L"}, {62, "L"}, {16, "K"}, {41, "K"}, {17, "G"}, {18, "E"}, {19, "F"}, {20, "H"},
    {26, "Q"}, {27, "M"}, {30, "J"}, {32, "Z"}, {33, "S"}, {34, "W"}, {35, "X"}, {37, "O"},
    {38, "T"}, {39, "B"}, {60, "B"}, {64, "B"}, {40, "U"}, {56, "A"}, {59, "N"},
};

template <size_t N>
std::string TextOfClass(const ClassText (&table)[N], int modelClass) {
    for (const ClassText& entry : table) {
        if (entry.modelClass == modelClass) return entry.text;
    }
    return {};
}

std::string FirstChars(const std::string& text) { return text.substr(0, kMaxNameLength); }

bool IsDigitChar(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::string NamePrefixFor(int group, int modelClass, int digitalClass) {
    switch (group) {
        case kGroupPrimitive:
        case kGroupNonLinear:
            return TextOfClass(kDevicePrefixes, modelClass);
        case kGroupSubckt:
        case kGroupParamMacro:
        case kGroupParamSubckt:
            return "X";
        case kGroupDigitalModel:
            if (digitalClass == 15) return "In";
            if (digitalClass == 16) return "Out";
            if (digitalClass == 105) return "Bi";
            return "U";
        case kGroupDigitalSubckt:
        case kGroupPlain:
            return "U";
        case kGroupTwoPort:
            return "NP";
        default:
            return {};
    }
}

std::string RezerLetterFor(int group, int modelClass) {
    switch (group) {
        case kGroupPrimitive:
            return TextOfClass(kDeviceLetters, modelClass);
        case kGroupSubckt:
        case kGroupParamMacro:
        case kGroupParamSubckt:
            return "X";
        case kGroupTwoPort:
            return modelClass == kClassTwoPort ? "N" : "";
        default:
            return {};
    }
}

void CPart::GetNamePrefix() {
    if (!m_namePrefix.empty()) return;
    m_namePrefix = NamePrefixFor(GetModelGroup(), GetModelClass(), m_modelClass);
}

std::string CPart::CorrectNamePrefix(const std::string& name) const {
    const int group = GetModelGroup();
    // A digital model's class word holds its digital type, not an engine
    // class: its part never takes an engine letter.
    if (group == kGroupDigitalModel || GetDigitalModel() != nullptr) return name;
    const std::string letter = RezerLetterFor(group, GetModelClass());
    if (letter.empty()) return name;
    std::string result = name;
    if (name.empty()) {
        result = letter;
    } else if (ToUpper(name.substr(0, 1)) != letter) {
        result = letter + name;
    }
    // The engine reads a leading X as the subcircuit letter: a subcircuit
    // called X1 must reach it as XX1.
    if (result.size() > 1 && (result[0] == 'X' || result[0] == 'x') && IsDigitChar(result[1])) {
        result = "X" + name;
    }
    return FirstChars(result);
}

void CPart::SetNameWithPrefix(const std::string& suffix) {
    GetNamePrefix();
    AssignInstanceName(m_namePrefix + suffix, true);
}

bool CPart::MakeNameUnique(CCktDoc* doc, bool correct) {
    const std::string before = m_instanceName;
    // Names are tested as they will be kept, cut to their length limit, and
    // a long prefix yields to the number so that the candidates differ.
    std::string name = FirstChars(correct ? CorrectNamePrefix(m_instanceName) : m_instanceName);
    for (int n = 1; doc != nullptr && !doc->IsPartNameUnique(name, this); ++n) {
        if (correct) {
            if (GetModelGroup() == kGroupSubckt) {
                if (m_namePrefix.empty()) {
                    m_namePrefix = "XX";
                } else if (m_namePrefix[0] != 'X' && m_namePrefix[0] != 'x') {
                    m_namePrefix = "X" + m_namePrefix;
                }
            }
            if (m_namePrefix == "X") m_namePrefix = "XX";
        }
        GetNamePrefix();
        const std::string number = std::to_string(n);
        name = m_namePrefix.substr(0, kMaxNameLength - number.size()) + number;
    }
    // The candidates are tried quietly: one undo step leads back to the
    // name the part had before.
    AssignInstanceName(name, true);
    return name != before;
}

int CPart::SetInstanceName(const std::string& name, bool correct) {
    if (!ValidateName(name)) return 0;
    AssignInstanceName(name, true);
    if (MakeNameUnique(m_pDoc, correct)) {
        ShowMessage(
            "Part name has been changed to make it unique and to give it the correct prefix for "
            "Rezer.");
    }
    return 1;
}

void CPart::SetInstanceNameQuiet(const std::string& name) {
    AssignInstanceName(name, true);
    if (MakeNameUnique(m_pDoc, true)) {
        ShowMessage(
            "Part name has been changed to make it unique and to give it the correct prefix for "
            "Rezer.");
    }
}

int CPart::SetMarkerName(const std::string& name) {
    if (!ValidateName(name)) return 0;
    AssignInstanceName(name, true);
    CheckMarkerName(m_pDoc);
    return 1;
}

bool CPart::CheckMarkerName(CCktDoc* doc) {
    const std::string before = m_instanceName;
    const std::string corrected = CorrectNamePrefix(m_instanceName);
    if (IsRezerNumber(corrected)) {
        bool mixed = false;
        for (const char c : corrected) mixed = mixed || !IsRezerNumber(std::string(1, c));
        if (mixed) {
            ShowMessage(
                "Marker names starting with a number and containing both NUMBERS and LETTERS can "
                "cause simulation problems.\nTry starting the marker name with a LETTER if you "
                "are having simulation errors.");
        }
    }
    if (doc != nullptr && !doc->IsRezerNameUniqueIgnoringMarkers(corrected, this)) {
        ShowMessage(
            "This marker has the same name as another part (non-marker) in the circuit.  If it "
            "has the same name as another source or probe, then this will cause confusion for "
            "the simulation graphs and tables.  Please check for duplicate names.");
    }
    const std::string final = FirstChars(corrected);
    AssignInstanceName(final, true);
    return final != before;
}

bool CPart::RefreshDeckName() {
    std::string base = CorrectNamePrefix(m_instanceName);
    if (base == "X") base = "XX";
    std::string name = base;
    for (int n = 1; m_pDoc != nullptr && !m_pDoc->IsPartSecondNameUnique(name, this); ++n) {
        name = base + std::to_string(n);
    }
    // Only a listed part's name is counted in the deck's index.
    if (name != m_deckName && m_pDoc != nullptr &&
        m_pDoc->GetParts().GetElement(GetIndex()) == this)
        if (DeckNameIndex* index = DeckNameIndex::Of(m_pDoc)) index->Renamed(m_deckName, name);
    m_deckName = name;
    return m_deckName != m_instanceName;
}

std::string CPart::GetDeviceName() {
    RefreshDeckName();
    return m_deckName;
}
