// Parameterized subcircuit behaviors: values per part over the shared
// type's definitions, pins from the ".subckt" line, the deck text with its
// braces evaluated, names kept unique in the circuit, and property editing.
#include "behaviors/ParamSubBehavior.h"

#include <cstdio>

#include "behaviors/BehPin.h"
#include "behaviors/MacroBehavior.h"
#include "behaviors/ModelCardText.h"
#include "behaviors/ParamSubModelType.h"
#include "behaviors/PrimitiveModelType.h"
#include "document/CktDoc.h"
#include "model/MyObArray.h"
#include "model/TextUtil.h"
#include "parts/Part.h"
#include "platform/DialogRegistry.h"
#include "platform/Ui.h"
#include "results/ExpressionEvaluator.h"

// Turns a subcircuit text held by a reference-counted type object into deck text for one part. The
// values in m_params run parallel to the type's input definitions, so code that pairs them goes
// through the index mapping and not a definition's own index. GetSubcktText drives the output: it
// fills in defaults, reads joined lines, puts the model name into the header line and replaces the
// braces. Pins are parsed from the same text when first asked for. Copying clones the type, which
// lets EditProperties work on a clone and carry the results back only after OK.
Z9_IMPLEMENT_SERIAL(CParamSubBehavior, CPrimitiveBehavior, 0x80000003u)

namespace {

constexpr const char* kLineEndParamSubBehavior = "\r\n";
constexpr const char* kNoDeviceInfo = "DEVICE INFO WAS EMPTY";

bool IsBlankParamSubBehavior(char c) { return c == ' ' || c == '\t'; }
bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }

std::string TrimLeft(const std::string& text) {
    size_t first = 0;
    while (first < text.size() && (IsBlankParamSubBehavior(text[first]) || IsLineEnd(text[first])))
        ++first;
    return text.substr(first);
}

// The rest of a ".subckt" line after its keyword and old name, blanks
// before it dropped.
std::string RestAfterSubcktName(const std::string& line) {
    // For ".subckt amp in out" this gives "in out"; a line that ends after the old name gives an
    // empty string, since p then equals the line's size, which substr accepts.
    size_t p = 0;
    while (p < line.size() && IsBlankParamSubBehavior(line[p])) ++p;
    while (p < line.size() && !IsBlankParamSubBehavior(line[p])) ++p;  // the keyword
    while (p < line.size() && IsBlankParamSubBehavior(line[p])) ++p;
    while (p < line.size() && !IsBlankParamSubBehavior(line[p])) ++p;  // the old name
    while (p < line.size() && IsBlankParamSubBehavior(line[p])) ++p;
    return line.substr(p);
}

// Reads the lines of a subcircuit text the deck writer sees: blank lines
// and comment lines skipped, continuation lines joined.
class SubcktLineReader {
public:
    // Only a reference to the text is kept, so the string must outlive the reader and stay
    // unchanged while lines are being read.
    explicit SubcktLineReader(const std::string& text) : m_text(text) {}

    bool Next(std::string& line) {
        for (;;) {
            while (m_pos < m_text.size() &&
                   (IsBlankParamSubBehavior(m_text[m_pos]) || IsLineEnd(m_text[m_pos])))
                ++m_pos;
            if (m_pos >= m_text.size()) return false;
            std::string raw = ReadLine();
            // The skip loop stopped on a character that is neither blank nor a line end, so raw
            // holds at least one character and raw[0] can be read without a length test.
            if (raw[0] == '\'' || raw[0] == ';') continue;
            line = ToLower(raw);
            // A line starting with "+" continues the one before it.
            while (m_pos < m_text.size() && m_text[m_pos] == '+') {
                // The "+" must be the first character after the line end. It is dropped and a
                // blank takes its place, so "r1 a b" followed by "+10k" becomes "r1 a b 10k" and
                // the words do not run together.
                ++m_pos;
                line += " " + ReadLine();
            }
            line = Trim(line);
            return true;
        }
    }

private:
    // To the line end; the position moves past one line end (CR LF, LF or CR).
    std::string ReadLine() {
        const size_t start = m_pos;
        while (m_pos < m_text.size() && !IsLineEnd(m_text[m_pos])) ++m_pos;
        std::string line = m_text.substr(start, m_pos - start);
        // Testing CR and then LF takes a CR LF pair as one line end, which leaves a "+" on the
        // next line as the very next character for Next to see.
        if (m_pos < m_text.size() && m_text[m_pos] == '\r') ++m_pos;
        if (m_pos < m_text.size() && m_text[m_pos] == '\n') ++m_pos;
        return line;
    }

    const std::string& m_text;
    size_t m_pos = 0;
};

}  // namespace

// ---- construction ------------------------------------------------------------------

CParamSubBehavior::CParamSubBehavior() {
    m_modelClass = kClassParamSubckt;
    m_group = kGroupParamSubckt;
}

// m_type is still null here, so SetModelType has nothing to release and only takes a reference on
// the clone. With a type of its own, the copy can have its subcircuit text renamed or edited
// without changing the source.
CParamSubBehavior::CParamSubBehavior(const CParamSubBehavior& other) : CPrimitiveBehavior(other) {
    m_modelClass = kClassParamSubckt;
    m_group = kGroupParamSubckt;
    if (other.m_type != nullptr)
        SetModelType(static_cast<CParamSubModelType*>(other.m_type->Clone()));
}

CParamSubBehavior::~CParamSubBehavior() { SetModelType(nullptr); }

void CParamSubBehavior::SetModelType(CParamSubModelType* type) {
    // Setting the type already held leaves its count alone. For a different one, the new reference
    // is taken before the old is dropped, so letting go of the old type cannot take the new one
    // with it.
    if (type == m_type) return;
    if (type != nullptr) type->AddRef();
    if (m_type != nullptr) m_type->Release();
    m_type = type;
}

void CParamSubBehavior::Serialize(Archive& ar) {
    CPrimitiveBehavior::Serialize(ar);
    // Set again after the base record, whatever that record left in these fields, so the object
    // keeps this class and group after loading as well as after storing.
    m_modelClass = kClassParamSubckt;
    m_group = kGroupParamSubckt;
    if (ar.IsStoring()) {
        ar.WriteObject(m_type);
        return;
    }
    CParamSubModelType* type = ReadExclusiveObject<CParamSubModelType>(ar);
    // Loading into a behavior that already has a type releases the old one here; a null read
    // leaves it without a type, a state the other methods test for.
    SetModelType(type);
}

// ---- parameters --------------------------------------------------------------------

const CParmDefn* CParamSubBehavior::FindParmDefn(const std::string& name) const {
    return m_type != nullptr ? m_type->FindParmDefn(name) : nullptr;
}

int CParamSubBehavior::InstanceParamCount() const {
    int count = 0;
    if (m_type == nullptr) return 0;
    for (const auto& defn : m_type->Defns())
        if (defn && defn->m_isInput != 0) ++count;
    return count;
}

// Maps a position in m_params to a definition index by counting input definitions only. With
// definitions input, non-input, input, value 0 belongs to definition 0 and value 1 to definition
// 2; value 2 gives -1.
int CParamSubBehavior::DefnIndexOfValue(int n) const {
    if (m_type == nullptr || n < 0) return -1;
    int seen = 0;
    for (int i = 0; i < m_type->GetDefnCount(); ++i) {
        const CParmDefn* defn = m_type->GetDefn(i);
        if (defn == nullptr || defn->m_isInput == 0) continue;
        if (seen++ == n) return i;
    }
    return -1;
}

// The inverse of DefnIndexOfValue: the number of input definitions before this one is the value's
// position. With input, non-input, input, definition 2 has one input before it and so uses value
// 1.
CValue* CParamSubBehavior::ValueOfDefn(int defnIndex) const {
    if (m_type == nullptr) return nullptr;
    const CParmDefn* defn = m_type->GetDefn(defnIndex);
    if (defn == nullptr || defn->m_isInput == 0) return nullptr;
    int before = 0;
    for (int i = 0; i < defnIndex; ++i) {
        const CParmDefn* other = m_type->GetDefn(i);
        if (other != nullptr && other->m_isInput != 0) ++before;
    }
    return GetParam(before);
}

// Names are compared without regard to case, and with duplicate names the first input definition
// wins. The pointer refers to the stored value, so changes through it change this part; InitParams
// invalidates it.
CValue* CParamSubBehavior::FindParam(const std::string& name) const {
    if (m_type == nullptr) return nullptr;
    for (int i = 0; i < m_type->GetDefnCount(); ++i) {
        const CParmDefn* defn = m_type->GetDefn(i);
        if (defn != nullptr && defn->m_isInput != 0 && EqualsNoCase(defn->m_name, name))
            return ValueOfDefn(i);
    }
    return nullptr;
}

// A name that matches no input definition is ignored without a message.
void CParamSubBehavior::SetParamByName(const std::string& name, const std::string& text) {
    if (CValue* value = FindParam(name)) value->ParseCString(text);
}

std::unique_ptr<CValue> CParamSubBehavior::GetParamValueByName(const std::string& name) const {
    const CValue* value = FindParam(name);
    if (value == nullptr) return nullptr;
    // The work is done on a copy, so the stored value keeps its expression text and can be
    // evaluated again after the circuit's parameters change.
    auto result = std::make_unique<CValue>(*value);
    const uint16_t kind = value->GetKind();
    if ((kind == kValueInteger || kind == kValueReal) && !value->GetText().empty()) {
        std::string text = value->GetText();
        if (auto evaluator = CExpressionEvaluator::ForDocument(GetDocument())) {
            const std::string evaluated = evaluator->EvaluateToText(text);
            // An empty result counts as no result: the original text is then parsed, as it is when
            // there is no evaluator.
            if (!evaluated.empty()) text = evaluated;
        }
        result->ParseCString(text);
    }
    return result;
}

// An empty result can mean an unknown name or a value with empty text; GetParamValueByName tells
// the two apart.
std::string CParamSubBehavior::GetParamByName(const std::string& name) const {
    auto value = GetParamValueByName(name);
    return value ? value->GetText() : std::string();
}

// When the name is unknown, the caller's variable is left as it was.
bool CParamSubBehavior::GetParamReal(const std::string& name, double& real) const {
    auto value = GetParamValueByName(name);
    if (!value) return false;
    real = value->GetReal();
    return true;
}

// Discards all present values, including those the user specified, and rebuilds the list from the
// type. Adding values in definition order is what keeps the counting in DefnIndexOfValue and
// ValueOfDefn correct.
void CParamSubBehavior::InitParams() {
    m_params.clear();
    if (m_type == nullptr) return;
    for (int i = 0; i < m_type->GetDefnCount(); ++i) {
        const CParmDefn* defn = m_type->GetDefn(i);
        if (defn == nullptr || defn->m_isInput == 0) continue;
        short type = static_cast<short>(defn->m_flags & 0xFFFF);
        // The low nine bits carry the value kind; when none of them is set the value becomes a
        // real. Flags of 0x0200, for example, keep that bit and gain kValueReal.
        if ((type & 0x1FF) == 0) type = static_cast<short>(type | kValueReal);
        // The second argument is the definition's index, not the value's position; the two part
        // ways once a definition that is no input has been passed over.
        auto value = std::make_unique<CValue>(type, static_cast<short>(i));
        value->ParseCString(defn->m_defaultValue);
        // Cleared after the parse, so a value holding just its default text still counts as
        // unspecified and FillDefaults will take it up later.
        value->SetSpecified(false);
        m_params.push_back(std::move(value));
    }
}

void CParamSubBehavior::FillDefaults() {
    if (m_type == nullptr) return;
    // Too few values for the type's inputs means the list does not match the definitions, so it is
    // rebuilt as a whole, and values specified before are replaced too.
    if (GetParamCount() < InstanceParamCount()) InitParams();
    for (int n = 0; n < GetParamCount(); ++n) {
        CValue* value = GetParam(n);
        if (value == nullptr || value->IsSpecified()) continue;
        if (const CParmDefn* defn = m_type->GetDefn(DefnIndexOfValue(n)))
            value->ParseCString(defn->m_defaultValue);
        // The mark stays after the deck is written: GetParamListLine then shows the default's text
        // in place of "x", and later calls leave the value alone.
        value->SetSpecified(true);
    }
}

// ---- deck text ---------------------------------------------------------------------

bool CParamSubBehavior::WriteElementText(std::string& out, const ModelCardCircuit*, bool, bool) {
    // Pins are built here if they have not been yet, even though the text below uses only the
    // model name.
    if (m_pins.empty()) BuildPinsFromText();
    if (m_type == nullptr) {
        out = kNoDeviceInfo;
        return true;
    }
    out = " " + m_modelName;
    return true;
}

// Gives the text with its braces still in place, under a call line naming the pins and all
// definitions, inputs or not. Pins in and out, definition gain and model amp give "X  in  out
// gain  amp" as the first line.
std::string CParamSubBehavior::GetModelText() const {
    if (m_type == nullptr) return kNoDeviceInfo;
    if (m_pins.empty()) const_cast<CParamSubBehavior*>(this)->BuildPinsFromText();
    std::string text = "X ";
    for (const CBehPin* pin : m_pins) text += " " + std::string(pin->m_name) + " ";
    for (const auto& defn : m_type->Defns())
        if (defn) text += " " + defn->m_name + " ";
    return text + " " + m_modelName + kLineEndParamSubBehavior + m_type->m_modelText;
}

bool CParamSubBehavior::HasAcSource() const {
    return m_type != nullptr && (m_type->m_modelText.find(" ac ") != std::string::npos ||
                                 m_type->m_modelText.find(" AC ") != std::string::npos);
}

// Appends to out, so the caller passes an empty string. Each pass handles the first brace pair of
// what remains: for "r1 a b {2*k} tc" with a value text of 10, out becomes " r1 a b  10 tc". A "}"
// ahead of the next "{" fails, while one with no "{" left in the line passes through as text.
bool CParamSubBehavior::SubstituteBraces(const std::string& line, std::string& out) {
    std::string rest = line;
    for (;;) {
        const size_t open = rest.find('{');
        if (open == std::string::npos) break;
        const size_t close = rest.find('}');
        if (close == std::string::npos || close < open) {
            const char* format = close == std::string::npos
                                     ? "Missing right bracket '}' in line %s"
                                     : "Left Bracket before Right Bracket in line %s";
            // The message quotes the whole line and not just the part still to be handled, so the
            // user can find it in the subcircuit.
            ShowMessage(ReplaceAll(format, "%s", line));
            return false;
        }
        out += " " + rest.substr(0, open);
        out += " " + EvaluateToText(rest.substr(open + 1, close - open - 1));
        rest = rest.substr(close + 1);
    }
    out += rest;
    return true;
}

std::string CParamSubBehavior::GetSubcktText(int) {
    if (m_type == nullptr) return {};
    // Must come before the braces are replaced, as the expressions are evaluated over this part's
    // values. It also means that asking for the text can change the behavior.
    FillDefaults();
    SubcktLineReader reader(m_type->m_modelText);
    std::string text;
    std::string line;
    bool renamed = false;
    while (reader.Next(line)) {
        // The reader has already lowered the keyword, so one spelling is enough. Only the first
        // such line is renamed: with model name Amp2, ".subckt amp in out" becomes ".subckt Amp2
        // in out", matching the name WriteElementText puts in the call.
        if (!renamed && line.rfind(".subckt", 0) == 0) {
            line = ".subckt " + m_modelName + " " + RestAfterSubcktName(line);
            renamed = true;
        }
        std::string written;
        if (!SubstituteBraces(line, written)) {
            // A deck with half a subcircuit would run wrong: the deck
            // writer learns of the failure through the shared flag.
            GlobalErrorFlag = 1;
            // Lines already gathered are dropped, so the caller gets no partial subcircuit.
            return {};
        }
        // SubstituteBraces puts a blank in front of the text before a brace; trimming makes the
        // line start with its first word again.
        text += TrimLeft(written) + kLineEndParamSubBehavior;
    }
    return text;
}

// ---- pins ----------------------------------------------------------------------------

void CParamSubBehavior::BuildPinsFromText() {
    // The old pins go first, so a missing type or a text without a ".subckt" token leaves the
    // behavior with no pins rather than outdated ones.
    ReleasePins();
    if (m_type == nullptr) return;
    // The whole text is lowered, so the pin names and m_subcktName taken from it are in lower case
    // too.
    const std::string text = ToLower(m_type->m_modelText);
    size_t p = 0;
    auto skipBlanks = [&] {
        while (p < text.size() && IsBlankParamSubBehavior(text[p])) ++p;
    };
    auto token = [&] {
        const size_t start = p;
        while (p < text.size() && !IsBlankParamSubBehavior(text[p]) && !IsLineEnd(text[p]) &&
               text[p] != ';')
            ++p;
        return text.substr(start, p - start);
    };
    // The first ".subckt" token, wherever it stands.
    for (;;) {
        while (p < text.size() && (IsBlankParamSubBehavior(text[p]) || IsLineEnd(text[p]))) ++p;
        if (p >= text.size()) return;
        if (token() == ".subckt") break;
        while (p < text.size() && (IsBlankParamSubBehavior(text[p]) || IsLineEnd(text[p]))) ++p;
    }
    skipBlanks();
    m_subcktName = token();
    // m_subcktName follows the text at each build, but a model name already given is kept, so a
    // rebuild does not undo the name used in the deck.
    if (m_modelName.empty()) m_modelName = m_subcktName;
    int position = 0;
    for (;;) {
        skipBlanks();
        // The pin list ends with the line or at a ";". Testing this before token means that each
        // pass takes at least one character and no pin gets an empty name.
        if (p >= text.size() || IsLineEnd(text[p]) || text[p] == ';') break;
        const std::string name = token();
        char* end = nullptr;
        const long number = std::strtol(name.c_str(), &end, 10);
        // The name counts as a number only if strtol used all of it: "12" passes 12 to the pin,
        // while "3a" and "out" pass -1.
        const bool numeric = !name.empty() && end != nullptr && *end == '\0';
        auto* pin = new CBehPin(name, numeric ? static_cast<int32_t>(number) : -1, 0, position);
        pin->m_domain = kDomainAnalog;
        pin->m_id = position++;
        AdoptPin(pin);
    }
}

int CParamSubBehavior::GetPinCount() const {
    // An empty list stands for "not built yet", so a text that yields no pins is parsed again at
    // each call.
    if (m_pins.empty()) const_cast<CParamSubBehavior*>(this)->BuildPinsFromText();
    return static_cast<int>(m_pins.size());
}

// ---- names ----------------------------------------------------------------------------

void CParamSubBehavior::MakeUniqueName(const std::string& prefix, CCktDoc* doc) {
    if (doc != nullptr) SetDocument(doc);
    // The base is recorded once, so later calls build on the first name and do not stack prefixes
    // on a name made earlier.
    if (m_baseName.empty()) m_baseName = m_subcktName;
    auto taken = [this](const std::string& name) {
        // Without a document there is no list to clash with, so the present name is kept.
        if (GetDocument() == nullptr) return false;
        const CMyObArray& list = GetDocument()->GetBehaviors();
        for (int i = 0; i < list.GetSize(); ++i) {
            auto* other = dynamic_cast<CBehavior*>(list.GetAt(i));
            if (other != nullptr && other != this && EqualsNoCase(other->m_subcktName, name))
                return true;
        }
        return false;
    };
    if (taken(m_subcktName)) {
        // With prefix u1 and base amp, a taken name is replaced by u1_amp, then u1_amp_0, u1_amp_1
        // and so on until one is free. A name that was free from the start is not changed.
        m_subcktName = prefix + "_" + m_baseName;
        for (int n = 0; taken(m_subcktName); ++n)
            m_subcktName = prefix + "_" + m_baseName + "_" + std::to_string(n);
    }
    m_modelName = m_subcktName;
}

bool CParamSubBehavior::RenameSubcktInText(const std::string& text, const std::string& newName,
                                           std::string& out) {
    // Cleared before text is read, so the two arguments must be different strings; Rename passes a
    // local one for this reason.
    out.clear();
    bool found = false;
    size_t p = 0;
    for (;;) {
        while (p < text.size() && IsLineEnd(text[p])) ++p;
        if (p >= text.size()) break;
        const size_t start = p;
        while (p < text.size() && !IsLineEnd(text[p])) ++p;
        const std::string line = text.substr(start, p - start);
        const std::string lowered = ToLower(TrimLeft(line));
        // The lowered copy serves the test only; the line is rebuilt from its original spelling.
        // ".SUBCKT Amp In Out" with new name Buf gives ".subckt Buf In Out".
        if (!lowered.empty() && lowered[0] == '.' && lowered.find("subckt") != std::string::npos) {
            out +=
                ".subckt " + newName + " " + RestAfterSubcktName(line) + kLineEndParamSubBehavior;
            found = true;
        } else {
            // Other lines keep their content but end in CR LF whatever they ended in before, and
            // empty lines disappear because the scan skips runs of line ends.
            out += line + kLineEndParamSubBehavior;
        }
    }
    return found;
}

void CParamSubBehavior::Rename(const std::string& newName) {
    if (m_type != nullptr) {
        std::string text;
        RenameSubcktInText(m_type->m_modelText, newName, text);
        // The text belongs to the type object, so any other holder of the same type sees the
        // change. It has to agree with the names set below, since BuildPinsFromText reads
        // m_subcktName back from it.
        m_type->m_modelText = text;
    }
    m_subcktName = newName;
    m_modelName = newName;
}

// Counts the parts, not the models, that use this model name, then asks for a new name and checks
// it before anything is created. Each early return leaves the circuit's list as it was.
CParamSubBehavior* CParamSubBehavior::MakeUnique() {
    CCktDoc* doc = GetDocument();
    int users = 0;
    if (doc != nullptr) {
        const CMyObArray& parts = doc->GetParts();
        for (int i = 0; i < parts.GetSize(); ++i) {
            auto* part = dynamic_cast<CPart*>(parts.GetAt(i));
            CBehavior* model = part != nullptr ? part->GetBehavior() : nullptr;
            if (model != nullptr && model->GetModelGroup() == kGroupParamSubckt &&
                EqualsNoCase(model->m_modelName, m_modelName))
                ++users;
        }
    }
    // Without a document no users are counted, so this return also covers a null doc, and the code
    // below may use doc without testing it.
    if (users <= 1) {
        ShowMessage("This model is already unique.");
        return nullptr;
    }
    std::string name;
    if (!PromptChangeModelName(m_subcktName, name)) return nullptr;
    if (EqualsNoCase(name, m_subcktName)) {
        ShowMessage("Model is still the same.");
        return nullptr;
    }
    if (name.empty()) {
        ShowMessage("Invalid Model Name");
        return nullptr;
    }
    CMyObArray& list = doc->GetBehaviors();
    for (int i = 0; i < list.GetSize(); ++i) {
        auto* other = dynamic_cast<CBehavior*>(list.GetAt(i));
        // The name is compared with every behavior in the list, whatever its group, and without
        // regard to case.
        if (other != nullptr && EqualsNoCase(other->m_subcktName, name)) {
            ShowMessage("Model name already in use.");
            return nullptr;
        }
    }
    auto* copy = new CParamSubBehavior(*this);
    copy->m_subcktName = name;
    copy->m_modelName = name;
    copy->SetDocument(doc);
    copy->AddToList(list);
    copy->AddRef();
    copy->AddRef();
    return copy;
}

int CParamSubBehavior::FindSameNamed(const std::vector<CBehavior*>& list, CBehavior*& found) const {
    return FindBySubcktName(list, m_subcktName, nullptr, found);
}

int CParamSubBehavior::FindOtherSameNamed(const std::vector<CBehavior*>& list,
                                          CBehavior*& found) const {
    return FindBySubcktName(list, m_subcktName, this, found);
}

// ---- copying ----------------------------------------------------------------------------

void CParamSubBehavior::AssignFrom(const CParamSubBehavior& other) {
    // Copying through a plain CPrimitiveBehavior gives CopyFrom an object of exactly that type,
    // holding only the primitive part of the source.
    const CPrimitiveBehavior copy(other);
    CPrimitiveBehavior::CopyFrom(copy);
    m_modelClass = kClassParamSubckt;
    m_group = kGroupParamSubckt;
    // The source's type is cloned before SetModelType releases the present one, so assigning an
    // object to itself does not lose the type.
    SetModelType(other.m_type != nullptr ? static_cast<CParamSubModelType*>(other.m_type->Clone())
                                         : nullptr);
}

void CParamSubBehavior::Assign(const CBehavior& other) {
    if (const auto* sub = dynamic_cast<const CParamSubBehavior*>(&other)) {
        AssignFrom(*sub);
    } else {
        CPrimitiveBehavior::Assign(other);
    }
}

// Returns 1 for different and 0 for equal, comparing values by position. Names and subcircuit text
// play no part, so two models that differ only there count as equal.
int CParamSubBehavior::DiffersFrom(const CBehavior& other) const {
    if (GetModelGroup() != other.GetModelGroup() || GetModelClass() != other.GetModelClass())
        return 1;
    if (GetParamCount() != other.GetParamCount()) return 1;
    for (int i = 0; i < GetParamCount(); ++i) {
        const CValue* mine = GetParam(i);
        const CValue* theirs = other.GetParam(i);
        if (mine == nullptr) continue;
        if (theirs == nullptr || mine->IsDifferent(*theirs)) return 1;
    }
    return 0;
}

// ---- editing -----------------------------------------------------------------------------

void CParamSubBehavior::EditProperties(CCktDoc* doc, CPartBase* partBase, CBehavior** replacement) {
    auto* part = dynamic_cast<CPart*>(partBase);
    if (part != nullptr) SetOwnerPart(part);
    // The clone has its own values and its own type, so leaving the dialog without OK discards the
    // edits, text included. It is destroyed when this method returns, and data.model is valid only
    // until then.
    std::unique_ptr<CParamSubBehavior> clone(new CParamSubBehavior(*this));
    clone->SetDocument(doc);
    CParamSubModelDlg data;
    data.doc = doc;
    data.model = clone.get();
    data.original = this;
    data.partTitle = part != nullptr ? part->GetInstanceName() : m_partName;
    if (RunDialog(data) != DialogResult::Ok) return;
    if (doc != nullptr) {
        doc->SetModifiedFlag(true);
        SetDocument(doc);
    }
    // The edited values, names and subcircuit text are this model's; a
    // model made unique below starts from them too.
    if (GetParamCount() < clone->GetParamCount()) InitParams();
    for (int i = 0; i < GetParamCount() && i < clone->GetParamCount(); ++i)
        if (clone->GetParam(i) != nullptr) GetParam(i)->CopyFrom(*clone->GetParam(i));
    m_modelName = clone->m_modelName;
    m_subcktName = clone->m_subcktName;
    if (m_type != nullptr && clone->GetModelType() != nullptr)
        m_type->m_modelText = clone->GetModelType()->m_modelText;
    if (data.makeUnique) {
        if (CParamSubBehavior* unique = MakeUnique()) {
            // Written only when a copy was made; if the user cancels or the name is refused, the
            // caller's pointer stays as it was and the edits remain on this model.
            if (replacement != nullptr) *replacement = unique;
        }
    }
    m_edited = 1;
    if (part != nullptr) {
        part->SetInstanceName(data.partTitle, true);
        // Read back from the part instead of taken from the dialog, so m_partName matches the name
        // the part really ended up with.
        m_partName = part->GetInstanceName();
    }
}

// ---- dialog texts ------------------------------------------------------------------------

std::string CParamSubBehavior::GetParamListLine(int n) const {
    const CParmDefn* defn = m_type != nullptr ? m_type->GetDefn(DefnIndexOfValue(n)) : nullptr;
    if (defn == nullptr) return {};
    std::string description = defn->m_description;
    // A description of 30 characters is shown whole; one of 31 becomes 25 characters plus the
    // dots, 28 in all.
    if (description.size() > 30) description = description.substr(0, 25) + "...";
    std::string line = defn->m_name + "\t" + description + "\t";
    const CValue* value = GetParam(n);
    if (value == nullptr) return line + "?";
    return line + (value->IsSpecified() ? value->GetText() : std::string("x"));
}

std::vector<std::string> CParamSubBehavior::FillParamList() const {
    std::vector<std::string> lines;
    // Runs over the input definitions and not the stored values, so an input whose value is
    // missing still gets a line, ending in "?".
    for (int n = 0; n < InstanceParamCount(); ++n) lines.push_back(GetParamListLine(n));
    return lines;
}
