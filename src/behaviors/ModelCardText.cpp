// The .model card of a process model: the plain one-line form of the model
// dialogs, the deck form with continuation lines and the circuit's Monte
// Carlo default deviations, and the reader of such a card.
#include "behaviors/ModelCardText.h"

#include <cstdio>
#include <cstdlib>

#include "behaviors/PrimitiveModel.h"
#include "behaviors/PrimitiveModelType.h"
#include "behaviors/PrimitiveModelTypeRegistry.h"
#include "model/TextUtil.h"
#include "platform/Ui.h"

namespace {

constexpr const char* kLineEndModelCardText = "\r\n";

std::string LevelText(int level) { return " level = " + std::to_string(level) + " "; }

bool IsMosCode(int code) { return code >= 5 && code <= 10; }

bool StartsWithNoCaseModelCardText(const std::string& text, char letter) {
    return !text.empty() && std::toupper(static_cast<unsigned char>(text[0])) == letter;
}

// The default deviation a circuit adds to one kind of parameter.
struct DefaultDeviation {
    int record;
    const char* parameter;    // the parameter that takes it
    const char* unspecified;  // written when the parameter itself wrote nothing
    const char* tieMark;
    const char* kind;
    bool spaceAfterEvery;  // a space follows every row, not only that parameter's
};

const DefaultDeviation kResistorDeviation{
    ModelCardCircuit::kResistor, "RES", "RES = 1", " /20 ", "resistor", true};
const DefaultDeviation kCapacitorDeviation{
    ModelCardCircuit::kCapacitor, "CAP", "CAP = 1", " /21 ", "capacitor", true};
const DefaultDeviation kInductorDeviation{
    ModelCardCircuit::kInductor, "IND", "IND = 1", " /22 ", "inductor", true};
const DefaultDeviation kTransistorDeviation{
    ModelCardCircuit::kTransistor, "BF", "BF = 100", " /23 ", "transistor", false};

void WriteDefaultDeviation(std::string& card, const std::string& written,
                           const McDefaultTolerance& tolerance, const DefaultDeviation& how,
                           const std::string& modelName, int useCount) {
    if (!tolerance.tie && useCount > 1) {
        ShowMessage("this " + std::string(how.kind) + " model " + modelName +
                    " is shared.  So you can't have unique deviations in the monte-carlo "
                    "analysis for these models.");
    }
    // A parameter that carries a deviation of its own keeps it.
    if (ToUpper(written).find("DEV") != std::string::npos) return;
    if (written.empty()) card += how.unspecified;
    std::string percent = tolerance.percent.GetText();
    while (!percent.empty() && std::isspace(static_cast<unsigned char>(percent.back())))
        percent.pop_back();
    if (percent.empty() || percent.back() != '%') percent += '%';
    card += " DEV " + percent + " ";
    if (tolerance.tie) card += how.tieMark;
    if (!tolerance.distribution.empty()) card += " /" + tolerance.distribution;
}

// Reads the card text word by word.
class CardScanner {
public:
    explicit CardScanner(const std::string& text) : m_text(text) {}

    bool AtEnd() const { return m_pos >= m_text.size(); }

    // The next blank-delimited token.
    std::string Token() {
        SkipBlanks();
        const size_t start = m_pos;
        while (!AtEnd() && !IsBlank(m_text[m_pos])) ++m_pos;
        return m_text.substr(start, m_pos - start);
    }
    // The next item; parentheses also delimit it.
    std::string Item() {
        SkipBlanksAndParens();
        const size_t start = m_pos;
        while (!AtEnd() && !IsBlank(m_text[m_pos]) && m_text[m_pos] != '(' && m_text[m_pos] != ')')
            ++m_pos;
        return m_text.substr(start, m_pos - start);
    }
    // The next word; parentheses and "=" also end it.
    std::string Word() {
        SkipBlanksAndParens();
        const size_t start = m_pos;
        while (!AtEnd() && !IsBlank(m_text[m_pos]) && m_text[m_pos] != '(' &&
               m_text[m_pos] != ')' && m_text[m_pos] != '=')
            ++m_pos;
        return m_text.substr(start, m_pos - start);
    }
    // Consumes an "=" that follows, directly or after blanks.
    bool Equals() {
        SkipBlanks();
        if (AtEnd() || m_text[m_pos] != '=') return false;
        ++m_pos;
        return true;
    }
    bool EqualsFollows() {
        SkipBlanks();
        return !AtEnd() && m_text[m_pos] == '=';
    }
    bool OnlyBlanksLeft() {
        SkipBlanksAndParens();
        return AtEnd();
    }
    // Where the reading stands, to go back to after a look ahead.
    size_t Mark() const { return m_pos; }
    void Reset(size_t mark) { m_pos = mark; }

private:
    static bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
    void SkipBlanks() {
        while (!AtEnd() && IsBlank(m_text[m_pos])) ++m_pos;
    }
    void SkipBlanksAndParens() {
        while (!AtEnd() && (IsBlank(m_text[m_pos]) || m_text[m_pos] == '(' || m_text[m_pos] == ')'))
            ++m_pos;
    }

    const std::string& m_text;
    size_t m_pos = 0;
};

// The tolerance words the card writer puts after a parameter's value:
// "dev 5% ", "lot/2 10% /gauss ". Reads one into the value; false, with
// nothing read, when no tolerance follows (a parameter named "dev" or
// "lot" is followed by "="). The amount and distribution are taken as
// typed from `typed`, the card before it was lower-cased.
bool ReadTolerance(CardScanner& scan, const std::string& typed, CValue& value) {
    const size_t mark = scan.Mark();
    const std::string word = scan.Item();
    const std::string kind = word.substr(0, 3);
    if ((kind != "dev" && kind != "lot") || scan.EqualsFollows()) {
        scan.Reset(mark);
        return false;
    }
    int32_t group = -1;
    if (word.size() > 3) {
        const std::string digits = word.substr(4);
        if (word[3] != '/' || digits.empty() ||
            digits.find_first_not_of("0123456789") != std::string::npos) {
            scan.Reset(mark);
            return false;
        }
        group = static_cast<int32_t>(std::strtol(digits.c_str(), nullptr, 10));
    }
    // Each item is taken as typed: it ends where the reading stands.
    std::string amount = scan.Item();
    const size_t afterAmount = scan.Mark();
    if (amount.empty() || amount[0] == '/' || scan.EqualsFollows()) {
        scan.Reset(mark);
        return false;
    }
    amount = typed.substr(afterAmount - amount.size(), amount.size());
    std::string distribution;
    const std::string next = scan.Item();
    if (next.size() > 1 && next[0] == '/')
        distribution = typed.substr(scan.Mark() - next.size() + 1, next.size() - 1);
    else
        scan.Reset(afterAmount);
    if (kind == "dev") {
        value.SetDevValue(amount);
        value.SetDevGroup(group);
        value.SetDevDistribution(distribution);
    } else {
        value.SetLotValue(amount);
        value.SetLotGroup(group);
        value.SetLotDistribution(distribution);
    }
    return true;
}

// The level a card names, -1 when it names none.
int ReadLevel(const std::string& text) {
    size_t at = text.find(" level");
    if (at == std::string::npos) at = text.find("(level");
    if (at != std::string::npos) {
        ++at;
    } else {
        at = text.find("level");
        if (at == std::string::npos) return -1;
    }
    size_t pos = at + 5;
    while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t' || text[pos] == '=')) ++pos;
    return static_cast<int>(std::strtol(text.c_str() + pos, nullptr, 10));
}

}  // namespace

std::string CPrimitiveModel::GetTypeKeyword() const {
    if (m_type == nullptr || m_type->m_identifiers.empty()) return {};
    const std::vector<std::string>& words = m_type->m_identifiers;
    if (words.size() == 1) return words[0];
    std::string keyword;
    for (int n = 0; n < GetValueCount(); ++n) {
        const CValue* value = GetValue(n);
        const CParmDefn* defn = SettableDefn(n);
        if (value == nullptr || defn == nullptr || !value->IsSpecified()) continue;
        for (size_t w = 0; w < 2; ++w) {
            if (!EqualsNoCase(defn->m_name, words[w])) continue;
            keyword = words[w];
            if (value->IsTrue()) return keyword;
        }
    }
    return keyword;
}

std::string CPrimitiveModel::WriteModelText() const {
    const std::string keyword = GetTypeKeyword();
    std::string card = ".model " + m_name + " " + keyword + " ";
    if (IsMosCode(m_modelClassCode)) card += LevelText(m_modelClassCode - 4);
    if (m_type == nullptr) return card;
    for (int n = 0; n < GetValueCount(); ++n) {
        const CValue* value = GetValue(n);
        if (value == nullptr || !value->IsSpecified()) continue;
        const CParmDefn* defn = SettableDefn(n);
        if (defn == nullptr || defn->m_name.empty() || EqualsNoCase(defn->m_name, keyword))
            continue;
        std::string written;
        card += value->FormatModelParameter(defn->m_name, written, false, GetDocument(), "");
        card += " ";
    }
    return card;
}

std::string CPrimitiveModel::WriteDeckModelText(bool evaluate, int /*format*/,
                                                const ModelCardCircuit* circuit) {
    if (m_type == nullptr || !IsInUse()) return {};
    std::string keyword = GetTypeKeyword();
    // A type of two polarities with neither given goes to the engine in its
    // first, which the engine needs and takes as the usual one.
    if (keyword.empty() && !m_type->m_identifiers.empty()) keyword = m_type->m_identifiers[0];
    std::string card = ".model " + m_name + " " + keyword + " ";
    if (IsMosCode(m_modelClassCode))
        card += LevelText(m_modelClassCode - 4);
    else if (m_type->m_level >= 1)
        card += LevelText(m_type->m_level);

    const int useCount = circuit != nullptr && circuit->partsUsingModel >= 0
                             ? circuit->partsUsingModel
                             : GetUseCount();
    const bool inductorType = StartsWithNoCaseModelCardText(m_type->m_parentModelName, 'L') &&
                              m_type->m_parentModelName.size() == 1;
    const DefaultDeviation* deviation = m_modelClassCode == 0   ? &kResistorDeviation
                                        : m_modelClassCode == 1 ? &kCapacitorDeviation
                                        : inductorType          ? &kInductorDeviation
                                        : m_modelClassCode == 3 ? &kTransistorDeviation
                                                                : nullptr;
    int j = -1;
    for (int n = 0; n < GetValueCount(); ++n) {
        const CValue* value = GetValue(n);
        if (value == nullptr) continue;
        std::string written;
        const CParmDefn* defn = SettableDefn(n);
        if (defn == nullptr) continue;
        const std::string& name = defn->m_name;
        const uint32_t flags = defn->m_flags;
        if (value->IsSpecified() || defn->m_isRequired) {
            if (name.empty() ||
                (EqualsNoCase(name, keyword) && (flags & kValueBool) && !(flags & kValueReal)))
                continue;
            if (j % 5 == 0 && j + 1 > 1) card += std::string(kLineEndModelCardText) + "+";
            const bool bareFlag = (flags & kValueBool) &&
                                  (!StartsWithNoCaseModelCardText(m_type->m_parentModelName, 'A') ||
                                   (flags & CParmDefn::kBoolWithValue));
            if (bareFlag) {
                value->FormatBareValue(name, written, evaluate, GetDocument());
            } else {
                // An array default keeps the brackets of a value unevaluated.
                const bool evaluateThis = evaluate && !defn->HasArrayDefault();
                value->FormatModelParameter(name, written, evaluateThis, GetDocument(), m_name);
            }
            card += written;
            if (EqualsNoCase(name, "BF")) continue;
            card += " ";
            ++j;
        }

        if (deviation == nullptr) continue;
        const bool takesIt = EqualsNoCase(name, deviation->parameter);
        if (!takesIt && !deviation->spaceAfterEvery) continue;
        if (takesIt && circuit != nullptr && circuit->defaults[deviation->record].inForce)
            WriteDefaultDeviation(card, written, circuit->defaults[deviation->record], *deviation,
                                  m_name, useCount);
        card += " ";
    }
    return card + kLineEndModelCardText;
}

int CPrimitiveModel::ParseModelText(const std::string& cardText, bool* readWhole) {
    GlobalErrorFlag = 0;
    if (readWhole != nullptr) *readWhole = false;
    const std::string text = ToLower(cardText);
    CardScanner scan(text);
    std::string name = scan.Token();
    if (name == ".model") name = scan.Token();
    const std::string identifier = scan.Item();
    const int level = ReadLevel(text);
    CPrimitiveModelTypeRegistry& registry = CPrimitiveModelTypeRegistry::App();
    CPrimitiveModelType* type = registry.Find(identifier, level);
    if (type == nullptr && level > 0) {
        // A type without a level of its own that has "level" among its
        // parameters (the engine's diode) takes the card's level as a value,
        // so the cards written for it read back.
        CPrimitiveModelType* unleveled = registry.Find(identifier, -1);
        if (unleveled != nullptr) {
            const CParmDefn* defn = unleveled->GetDefn(unleveled->FindDefnIndex("level"));
            if (defn != nullptr && defn->IsSettable()) type = unleveled;
        }
    }
    if (type == nullptr) {
        // The model stays as it was, class code included.
        ShowMessage("Model Class invalid");
        return 0;
    }
    // A card names no database class; the level comes from the type.
    m_modelClassCode = -1;
    SetModelType(type);
    UpdateDeviceClass();
    m_name = name;
    InitValuesFromType();
    m_origin = 3;
    SetFlagByName(identifier);

    while (true) {
        std::string word = scan.Word();
        while (word == "+") word = scan.Word();
        if (!word.empty() && word[0] == '+') word.erase(0, 1);
        if (word.empty()) {
            // An "=" where a name belongs (doubled, or with no name) would
            // otherwise end the reading silently with the rest unread.
            if (!scan.OnlyBlanksLeft()) {
                ShowMessage("Misplaced =");
                GlobalErrorFlag = 1;
            } else if (readWhole != nullptr) {
                *readWhole = true;
            }
            break;
        }

        CValue* value = nullptr;
        CValue levelValue(kValueInteger, -1);
        int index = type->FindDefnIndex(word);
        const CParmDefn* defn = type->GetDefn(index);
        // An alias reads into the value of the definition it stands for.
        while (defn != nullptr && defn->IsRedundant() && index > 0 &&
               type->GetDefn(index - 1) != nullptr &&
               type->GetDefn(index - 1)->m_paramId == defn->m_paramId)
            defn = type->GetDefn(--index);
        if (defn != nullptr && defn->IsSettable())
            value = GetValue(type->SettablePositionOf(index));
        else if (defn == nullptr && word == "level")
            value = &levelValue;
        if (value == nullptr) {
            ShowMessage("Parameter not found: " + word);
            if (!scan.OnlyBlanksLeft()) GlobalErrorFlag = 1;
            break;
        }
        // A flag written with its value (as the card writer does for the
        // devices of letter "A") reads that value like any other parameter.
        if (defn != nullptr && defn->GetValueType() == kValueBool && !scan.EqualsFollows()) {
            value->SetBool(1);
            value->SetSpecified(true);
            continue;
        }
        if (scan.AtEnd() || !scan.Equals()) {
            ShowMessage("Misplaced =");
            GlobalErrorFlag = 1;
            break;
        }
        const std::string item = scan.Item();
        if (item.empty()) {
            ShowMessage("Illegal Value after parameter");
            GlobalErrorFlag = 1;
            break;
        }
        value->Parse(item.c_str());
        while (ReadTolerance(scan, cardText, *value)) {
        }
    }
    return 1;
}
