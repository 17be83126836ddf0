// A subcircuit behavior's text in the circuit: its pins read from the
// ".subckt" line, its deck text, renaming and unique names, copying and
// comparing, its file record, its dependencies made present in the circuit,
// and the editing of its text.
#include <cstdlib>

#include "analysis/CircuitDeck.h"
#include "behaviors/BehPin.h"
#include "behaviors/MacroBehavior.h"
#include "behaviors/PrimitiveModel.h"
#include "behaviors/SubcktTextDlg.h"
#include "document/CktDoc.h"
#include "model/MyObArray.h"
#include "model/RezerNumber.h"
#include "model/TextUtil.h"
#include "parts/Part.h"
#include "partsdb/BehaviorTemplate.h"
#include "partsdb/PrimitiveModelTemplate.h"
#include "platform/DialogRegistry.h"
#include "platform/Ui.h"

Z9_IMPLEMENT_SERIAL(CMacroBehavior, CBehavior, 0x80000003u)

namespace {

constexpr const char* kLineEndMacroBehaviorText = "\r\n";

bool IsSeparator(char c) { return c == ' ' || c == '\t' || c == '='; }
bool IsLineBreak(char c) { return c == '\r' || c == '\n'; }

// The token reader of the subcircuit line: blanks, tabs, line breaks and
// "=" separate tokens; "'" and ";" comment out the rest of the line. Each
// token says whether a line break came before it.
struct Token {
    std::string text;
    bool newLine = false;
};

class TokenReader {
public:
    explicit TokenReader(const std::string& text) : m_text(text) {}
    // Skips separators and comments, then takes characters up to the next separator, line break or
    // comment mark. For "AMP 1 ; note", a line break and "R1" it gives AMP, 1 and R1, the last
    // with newLine set. False at the end of the text, with the token's text empty.
    bool Next(Token& token) {
        token = Token{};
        while (m_pos < m_text.size()) {
            const char c = m_text[m_pos];
            if (IsLineBreak(c)) {
                token.newLine = true;
                ++m_pos;
            } else if (IsSeparator(c)) {
                ++m_pos;
            } else if (c == '\'' || c == ';') {
                while (m_pos < m_text.size() && !IsLineBreak(m_text[m_pos])) ++m_pos;
            } else {
                break;
            }
        }
        if (m_pos >= m_text.size()) return false;
        const size_t start = m_pos;
        while (m_pos < m_text.size() && !IsSeparator(m_text[m_pos]) &&
               !IsLineBreak(m_text[m_pos]) && m_text[m_pos] != '\'' && m_text[m_pos] != ';')
            ++m_pos;
        token.text = m_text.substr(start, m_pos - start);
        return true;
    }

private:
    // Held by reference, so the text must outlive the reader; a temporary passed to the
    // constructor would be gone before the first Next.
    const std::string& m_text;
    size_t m_pos = 0;
};

// Cuts at line feeds and drops one carriage return at a line's end. "a\r\n\r\nb" gives a, an empty
// line and b; a final line end adds no empty line, and an empty text gives no lines.
std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(at, end - at);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(std::move(line));
        at = end + 1;
    }
    return lines;
}

bool StartsWithNoCase(const std::string& text, const char* prefix) {
    const std::string p(prefix);
    return text.size() >= p.size() && EqualsNoCase(text.substr(0, p.size()), p);
}

// Keeps the list's positions: an element that is no CBehavior becomes null, so callers test each
// entry. Being a separate vector, it isn't changed by elements added to the list during a walk.
std::vector<CBehavior*> BehaviorsOf(CMyObArray& list) {
    std::vector<CBehavior*> out;
    for (int i = 0; i < list.GetSize(); ++i)
        out.push_back(dynamic_cast<CBehavior*>(list.GetElement(i)));
    return out;
}

bool NameTakenByOther(const CBehavior& self, CCktDoc* doc, const std::string& name) {
    if (doc == nullptr) return false;
    for (CBehavior* other : BehaviorsOf(doc->GetBehaviors())) {
        if (other != nullptr && other != &self && EqualsNoCase(other->m_subcktName, name))
            return true;
    }
    return false;
}

// The slot is known only once AddElement has placed the element, so the index is set afterwards.
// The reference is taken here, not by the callers.
void AddToDocumentList(CMyObArray& list, CElementInList* element, CCktDoc& doc) {
    element->SetDocument(&doc);
    int slot = 0;
    list.AddElement(element, slot);
    element->SetIndex(slot);
    element->AddRef();
}

}  // namespace

void AskAboutMissingDependency(const std::string& name) {
    if (!ShowDependencyMessages) return;
    const MsgAnswer answer = ShowMessage(
        "Dependency " + name +
            " not in database.  It may be in an external library.\nDo you want to continue "
            "seeing these messages.",
        MsgButtons::YesNo, MsgIcon::Question);
    if (answer == MsgAnswer::No) ShowDependencyMessages = false;
}

// ---- free helpers ------------------------------------------------------------------

std::string NormalizeSubcktLineEnds(const std::string& text) {
    std::string out;
    size_t at = 0;
    // Each pass copies the piece up to the next CR LF. "a\r\nb" becomes "a\r\nb\r\n" and an empty
    // text becomes one CR LF. A lone line feed inside a piece stays as it is.
    while (true) {
        if (at < text.size() && text[at] == '\n') ++at;
        const size_t end = text.find("\r\n", at);
        out += text.substr(at, end == std::string::npos ? std::string::npos : end - at);
        out += kLineEndMacroBehaviorText;
        if (end == std::string::npos) break;
        at = end + 2;
        // A text that already ends in CR LF stops here; another pass would add an empty line to it
        // each time it is normalized.
        if (at >= text.size()) break;
    }
    return out;
}

bool RenameSubcktInText(const std::string& text, std::string& out, const std::string& oldName,
                        const std::string& newName) {
    // `out` is rebuilt in full whether or not a line matches, so on false it still holds the whole
    // text with CR LF line ends.
    out.clear();
    bool done = false;
    for (const std::string& line : SplitLines(text)) {
        if (line.empty()) {
            out += kLineEndMacroBehaviorText;
            continue;
        }
        const std::string lower = ToLower(line);
        // The line must begin with the dot, without indentation; the keyword may be in any case,
        // while the old name is looked for in its exact case.
        if (!done && line[0] == '.' && lower.compare(1, 6, "subckt") == 0 && line.size() > 7 &&
            line.find(oldName, 7) != std::string::npos) {
            TokenReader reader(line);
            Token first, name;
            if (reader.Next(first) && EqualsNoCase(first.text, ".subckt") && reader.Next(name)) {
                // Searching from behind the keyword keeps a name such as "sub" from being found
                // inside ".subckt" itself. With AMP2 as the new name, ".subckt AMP  1 2" has its
                // name at 8 and comes out as ".subckt AMP2 1 2".
                const size_t nameAt = line.find(name.text, first.text.size());
                std::string rest = line.substr(nameAt + name.text.size());
                while (!rest.empty() && (rest[0] == ' ' || rest[0] == '\t')) rest.erase(0, 1);
                out += ".subckt " + newName + " " + rest + kLineEndMacroBehaviorText;
                done = true;
                continue;
            }
        }
        out += line + kLineEndMacroBehaviorText;
    }
    return done;
}

bool TextUsesXRezer(const std::string& text) {
    // A count, not a flag, so that after a nested block's ".ends" the remaining lines of the outer
    // block are still examined.
    int depth = 0;
    for (const std::string& raw : SplitLines(text)) {
        const std::string line = Trim(raw);
        if (StartsWithNoCase(line, ".subckt")) {
            ++depth;
        } else if (EqualsNoCase(line, ".ends")) {
            --depth;
        } else if (depth > 0 && !line.empty() && (line[0] == 'a' || line[0] == 'A')) {
            return true;
        }
    }
    return false;
}

// ---- CMacroBehavior: the file record -------------------------------------------------

void CMacroBehavior::Serialize(Archive& ar) {
    CBehavior::Serialize(ar);
    // Both branches must keep the same order, after the base's part: the strings are told apart
    // only by their position in the record.
    if (ar.IsStoring()) {
        ar.WriteString(m_subcktText);
        ar.WriteString(m_text2);
    } else {
        m_subcktText = ar.ReadString();
        m_text2 = ar.ReadString();
    }
    // Set on storing as well as on loading, so writing a new subcircuit also moves it from the 17
    // of InitDefaults to 2.
    m_group = 2;
}

// ---- pins --------------------------------------------------------------------------

std::unique_ptr<std::vector<CBehPin*>> CMacroBehavior::ParseSubcktPins(const std::string& text) {
    // Finds the first ".subckt" token, takes the next as the name and the rest of that line as
    // pins. ".subckt AMP 1 IN" gives pin 1 with number 1 at position 0 and pin IN with number -1
    // at position 1.
    auto pins = std::make_unique<std::vector<CBehPin*>>();
    TokenReader reader(text);
    Token token;
    bool found = false;
    while (reader.Next(token)) {
        if (EqualsNoCase(token.text, ".subckt")) {
            found = true;
            break;
        }
    }
    if (!found || !reader.Next(token) || token.newLine) return pins;
    m_subcktName = token.text;
    int32_t position = 0;
    // The first token behind a line break ends the pin list, so element lines are not read as
    // pins.
    while (reader.Next(token) && !token.newLine) {
        if (!token.text.empty() && token.text[0] == '\r') continue;
        const int32_t number =
            IsRezerNumber(token.text)
                ? static_cast<int32_t>(std::strtol(token.text.c_str(), nullptr, 10))
                : -1;
        auto* pin = new CBehPin(token.text, number, -1, position++);
        pin->m_owner = this;
        pins->push_back(pin);
    }
    return pins;
}

void CMacroBehavior::RebuildPins() {
    auto pins = ParseSubcktPins(m_subcktText);
    // A port keeps the domain and direction its old pin of the same name
    // had: a subcircuit of code models has digital ports, stored with its
    // pins, which its text does not tell.
    if (pins) {
        for (CBehPin* pin : *pins) {
            if (const CBehPin* old = FindPin(pin->m_name)) {
                pin->m_domain = old->m_domain;
                pin->m_direction = old->m_direction;
            }
        }
    }
    // The old pins can go only now, since the loop above looks up domains and directions in them.
    ReleasePins();
    if (pins) AdoptPins(*pins);
    CollectPinAliases();
}

void CMacroBehavior::MakeUniquePinNames() {
    for (CBehPin* pin : m_pins) {
        if (pin != nullptr && pin->m_name.empty()) pin->m_name = std::to_string(pin->m_number);
    }
}

int CMacroBehavior::GetPinCount() const {
    // A model built in code before its ports were listed counts its pins.
    if (m_portNames.empty()) return CBehavior::GetPinCount();
    return static_cast<int>(m_portNames.size());
}

// Trailing blanks are cut from a listed name, so "IN  " answers "IN"; an index outside the list is
// passed to the base.
std::string CMacroBehavior::GetPinName(int i) const {
    if (i >= 0 && static_cast<size_t>(i) < m_portNames.size()) {
        std::string name = m_portNames[static_cast<size_t>(i)];
        while (!name.empty() && name.back() == ' ') name.pop_back();
        return name;
    }
    return CBehavior::GetPinName(i);
}

void CMacroBehavior::InitDefaults() {
    m_group = 17;
    m_modelClass = 35;
    m_origin = 1;
    m_modelName = "SUBCKT";
}

// ---- deck text and names ----------------------------------------------------------------

bool CMacroBehavior::WriteElementText(std::string& out, const ModelCardCircuit*, bool, bool) {
    // A blank would split the name in two on the deck line, so "MY AMP" is written as MY_AMP.
    out += ReplaceAll(m_modelName, " ", "_");
    return true;
}

void CMacroBehavior::WriteDeckNameInto(std::string& buffer) const { buffer += m_subcktText + " "; }

bool CMacroBehavior::RenameSubcktInText(const std::string& oldName, const std::string& newName) {
    std::string out;
    // The "::" is needed because the member of the same name hides the free function. m_subcktText
    // is replaced only when a line was renamed.
    if (!::RenameSubcktInText(m_subcktText, out, oldName, newName)) return false;
    m_subcktText = out;
    return true;
}

// The text is searched for the old m_subcktName, so it has to be rewritten before the names are
// replaced. Both names change even when no line matched.
void CMacroBehavior::Rename(const std::string& newName) {
    std::string out;
    ::RenameSubcktInText(m_subcktText, out, m_subcktName, newName);
    m_subcktText = out;
    m_modelName = newName;
    m_subcktName = newName;
}

// With prefix X1, a taken AMP becomes X1_AMP, then X1_AMP_0, X1_AMP_1 and so on until no other
// behavior has it. Building on the first name keeps a second call from giving X1_X1_AMP.
void CMacroBehavior::MakeUniqueName(const std::string& prefix, CCktDoc* doc) {
    if (m_firstSubcktName.empty()) m_firstSubcktName = m_subcktName;
    if (NameTakenByOther(*this, doc, m_subcktName)) {
        m_subcktName = prefix + "_" + m_firstSubcktName;
        for (int n = 0; NameTakenByOther(*this, doc, m_subcktName); ++n)
            m_subcktName = prefix + "_" + m_firstSubcktName + "_" + std::to_string(n);
    }
    m_modelName = m_subcktName;
}

int FindBySubcktName(const std::vector<CBehavior*>& list, const std::string& name,
                     const CBehavior* skip, CBehavior*& found) {
    found = nullptr;
    for (CBehavior* other : list) {
        if (other != nullptr && other != skip && EqualsNoCase(other->m_subcktName, name)) {
            found = other;
            return 1;
        }
    }
    return 0;
}

// Skips nothing, so a behavior that is itself in the list can be the one found; FindOtherSameNamed
// passes `this` to rule that out.
int CMacroBehavior::FindSameNamed(const std::vector<CBehavior*>& list, CBehavior*& found) const {
    return FindBySubcktName(list, m_subcktName, nullptr, found);
}

int CMacroBehavior::FindOtherSameNamed(const std::vector<CBehavior*>& list,
                                       CBehavior*& found) const {
    return FindBySubcktName(list, m_subcktName, this, found);
}

// ---- copying and comparing ---------------------------------------------------------------

void CMacroBehavior::Assign(const CBehavior& other) { CopyFrom(other); }

void CMacroBehavior::CopyFrom(const CBehavior& other) {
    // A sliced copy: on it the base's CopyFrom sees a plain CBehavior, so virtual calls on the
    // source get the base's answers.
    const CBehavior base(other);
    CBehavior::CopyFrom(base);
    const auto* macro = dynamic_cast<const CMacroBehavior*>(&other);
    if (macro == nullptr) return;
    // The source must not be this object, as the list is emptied before the source's is read. Each
    // copy keeps the same m_link, which is not owned.
    m_dependencies.clear();
    for (const auto& d : macro->m_dependencies)
        m_dependencies.push_back(std::make_unique<CDependency>(*d));
    m_subcktText = macro->m_subcktText;
    m_dbId = macro->m_dbId;
    m_templateFlag = macro->m_templateFlag;
    m_text2 = macro->m_text2;
}

// 1 means different. Texts are compared without regard to case or surrounding blanks, so "R1 a 0
// 1K" and "r1 A 0 1k" count as equal; then the pins decide.
int CMacroBehavior::DiffersFrom(const CBehavior& other) const {
    if (other.GetModelGroup() != 2) return 1;
    const auto* macro = dynamic_cast<const CMacroBehavior*>(&other);
    if (macro == nullptr) return 1;
    if (!EqualsNoCase(Trim(m_subcktText), Trim(macro->m_subcktText))) return 1;
    return PinsDiffer(other.Pins()) ? 1 : 0;
}

// ---- dependencies -------------------------------------------------------------------------

void CMacroBehavior::ResolveDependencies(CCktDoc& doc, PartsDatabase* parts) {
    for (size_t i = 0; i < m_dependencies.size(); ++i) {
        CDependency& need = *m_dependencies[i];
        const std::string child = need.m_childName;
        if (need.IsSubckt()) {
            CMyObArray& list = doc.GetBehaviors();
            CMacroBehavior* found = nullptr;
            for (CBehavior* other : BehaviorsOf(list)) {
                if (other != nullptr && other->GetModelGroup() == 2 &&
                    other->GetDeckName() == child) {
                    found = dynamic_cast<CMacroBehavior*>(other);
                    if (found != nullptr) break;
                }
            }
            if (found != nullptr) {
                need.m_link = found;
                if (!found->IsMarkedInUse()) {
                    // Marked before descending, so subcircuits that call each other do not recurse
                    // forever; a model already marked is linked but not walked again.
                    found->SetInUse(true);
                    found->ResolveDependencies(doc, parts);
                }
                continue;
            }
            CMacroBehaviorTemplate source(parts);
            if (parts != nullptr && source.RestoreByModelName(child, false)) {
                auto* fresh = new CMacroBehavior(source);
                // In the list and marked before its own dependencies are resolved, so a call back
                // to it finds this model instead of reading it from the database again.
                AddToDocumentList(list, fresh, doc);
                fresh->SetInUse(true);
                need.m_link = fresh;
                fresh->ResolveDependencies(doc, parts);
            } else {
                AskAboutMissingDependency(child);
            }
            continue;
        }
        CPrimitiveModel* model = nullptr;
        if (doc.FindProcessModel(child, model) && model != nullptr) {
            need.m_link = model;
            model->SetInUse(true);
            continue;
        }
        CPrimitiveModelTemplate source(parts);
        if (parts != nullptr && source.RestoreByName(child)) {
            auto* loaded = new CPrimitiveModel(source);
            // The list keeps models read for dependencies in front.
            CMyObArray& models = doc.GetProcessModels();
            loaded->SetDocument(&doc);
            models.InsertAt(0, loaded);
            models.SetLiveCount(models.GetLiveCount() + 1);
            // Inserting at the front moves the others up by one, so each stored index is written
            // anew: 0 and 1 become 1 and 2.
            for (int s = 0; s < models.GetSize(); ++s)
                if (CElementInList* element = models.GetElement(s)) element->SetIndex(s);
            loaded->AddRef();
            loaded->SetInUse(true);
            need.m_link = loaded;
        } else {
            AskAboutMissingDependency(child);
        }
    }
}

// ---- editing -----------------------------------------------------------------------------

void CMacroBehavior::EditProperties(CCktDoc* doc, CPartBase* partBase, CBehavior** replacement) {
    auto* part = dynamic_cast<CPart*>(partBase);
    CSubcktTextDlg data;
    data.text = m_subcktText;
    data.title = part != nullptr ? part->GetInstanceName() : m_partName;
    data.shared = doc != nullptr && CSubcktTextDlg::IsShared(doc->CountPartsUsingSubcircuit(this));
    if (RunDialog(data) != DialogResult::Ok) return;

    const std::string oldSubcktName = m_subcktName;
    const std::string oldModelName = m_modelName;
    const std::string oldText = m_subcktText;
    // Parsing overwrites m_subcktName, so the new name is taken from there and the old one put
    // back until the user has agreed. An edited text without a ".subckt" line leaves newName equal
    // to the old name.
    auto fresh = ParseSubcktPins(data.text);
    const std::string newName = m_subcktName;
    m_subcktName = oldSubcktName;
    std::vector<std::string> names;
    for (const CBehPin* pin : *fresh) names.push_back(pin->m_name);
    // Until AdoptPins takes them, the new pins belong to this method and must be released when the
    // user declines.
    auto dropFresh = [&] {
        for (CBehPin* pin : *fresh) pin->Release();
        fresh->clear();
    };
    if (!PinNamesMatch(names)) {
        const MsgAnswer answer = ShowMessage(
            "You changed the subcircuit's pins, or at least their names.\nYou will need to map "
            "the symbol pins to the simulation model pins.\n.Are you sure that you want to save "
            "the changes?",
            MsgButtons::YesNo, MsgIcon::Question);
        if (answer != MsgAnswer::Yes) {
            dropFresh();
            return;
        }
    }
    // A pin that keeps its name keeps its parent id, alias, domain and the other fields copied
    // here; number and position come from the new text. This must happen before ReleasePins.
    for (CBehPin* pin : *fresh) {
        if (const CBehPin* old = FindPin(pin->m_name)) {
            pin->m_parentId = old->m_parentId;
            pin->m_active = old->m_active;
            pin->m_alias = old->m_alias;
            pin->m_domain = old->m_domain;
            pin->m_pinGroup = old->m_pinGroup;
            pin->m_direction = old->m_direction;
        }
    }
    ReleasePins();
    AdoptPins(*fresh);
    if (doc != nullptr) doc->modelsChangedSinceRun = true;

    m_subcktText = data.text;
    RebuildPinsFromText();
    // Set after the rebuild, because parsing a text writes m_subcktName too.
    m_subcktName = newName;
    m_modelName = newName;

    if (!EqualsNoCase(newName, oldModelName)) {
        if (NameTakenByOther(*this, doc, newName)) {
            ShowMessage("The new title for the subcircuit, " + newName +
                        " , is already in use in the application.  Please change it to a unique "
                        "name.");
            m_subcktName = oldSubcktName;
            m_modelName = oldModelName;
        } else if (doc != nullptr && doc->CountPartsUsingSubcircuit(this) > 1 &&
                   ShowMessage("This subcircuit is shared, and you've changed its name.  Do you "
                               "want to make this a new, unique subcircuit?",
                               MsgButtons::YesNo, MsgIcon::Question) == MsgAnswer::Yes) {
            // Copied while this behavior still holds the edited text and pins; only then is this
            // one put back to the old state.
            auto* copy = new CMacroBehavior(*this);
            copy->UpdateDependencies();
            copy->m_subcktName = newName;
            copy->m_modelName = newName;
            // The shared model goes back to what the other parts use: its
            // name, and its text and pins too, so its ".subckt" line still
            // names the subcircuit their lines call.
            m_subcktName = oldSubcktName;
            m_modelName = oldModelName;
            m_subcktText = oldText;
            RebuildPinsFromText();
            m_subcktName = oldSubcktName;
            AddToDocumentList(doc->GetBehaviors(), copy, *doc);
            if (part != nullptr) {
                part->SetBehavior(copy);
            } else if (replacement != nullptr) {
                *replacement = copy;
            }
        } else {
            UpdateDependencies();
        }
    } else {
        UpdateDependencies();
    }
    if (part != nullptr) part->SetInstanceName(data.title, true);
    if (doc != nullptr) doc->SetModifiedFlag(true);
    m_edited = 1;
}
