#pragma once
// A behavior given as subcircuit text: its text, where it came from, and the
// subcircuits and process models the text calls without defining them (its
// dependencies), which the deck must bring along. Here it is what the parts
// database stores and restores; the deck text, renaming and editing build
// on it.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "behaviors/Behavior.h"
#include "platform/Archive.h"

class CMacroBehaviorTemplate;
class CBehPin;
class PartsDatabase;

// A call from one subcircuit to a subcircuit (kind 1) or a process model
// (kind 0) that it does not define itself.
class CDependency : public Persistent {
    Z9_DECLARE_SERIAL(CDependency)
public:
    CDependency() = default;
    CDependency(std::string parent, std::string child, int16_t kind)
        : m_parentName(std::move(parent)), m_childName(std::move(child)), m_kind(kind) {}
    CDependency(const CDependency&) = default;
    CDependency& operator=(const CDependency&) = default;

    bool IsSubckt() const { return m_kind != 0; }

    std::string m_parentName;
    std::string m_childName;
    int16_t m_kind = 0;
    int32_t m_flag = 0;
    // The circuit's model that satisfies it; not owned.
    CElementInList* m_link = nullptr;
};

// The "Edit Subcircuit Text" dialog: the text edited and the title shown
// (the part's name), both given back after OK.
struct CSubcktTextData {
    std::string text;
    std::string title;
};

// Rewrites the first ".subckt" line naming `oldName` to name `newName`,
// keeping the rest of that line; every line of `out` ends with CR LF.
// True when a line was rewritten.
bool RenameSubcktInText(const std::string& text, std::string& out, const std::string& oldName,
                        const std::string& newName);
// The text cut at each CR LF, a line feed left at a piece's start dropped,
// and every piece, the last included, ended with CR LF.
std::string NormalizeSubcktLineEnds(const std::string& text);
// True when a line inside a ".subckt" block instances a code model.
bool TextUsesXRezer(const std::string& text);

using DependencyList = std::vector<std::unique_ptr<CDependency>>;

// True when every character is a decimal digit; true for the empty text.
bool IsAllDigits(const std::string& text);

// Answers the bipolar-transistor question of the scan: the element name,
// the ambiguous token and the line; true when the token is the model name.
using SubstrateQuestion = std::function<bool(const std::string& element, const std::string& token,
                                             const std::string& line)>;

// The names the text defines inside its first subcircuit: nested
// subcircuits and models, lower case.
void CollectInnerDefinitions(const std::string& text, std::vector<std::string>& subckts,
                             std::vector<std::string>& models);

// What the first subcircuit of the text calls without defining: the calls
// ("x" lines, kind 1), then the models of semiconductor and switch lines
// (kind 0), each list appended last first. `subcktName` takes the
// subcircuit's name. False, leaving both untouched, when the text has no
// complete subcircuit.
bool ScanSubcktDependencies(const std::string& text, DependencyList& dependencies,
                            std::string& subcktName, const SubstrateQuestion& ask);

// The bipolar question as the user is asked it, Yes/No.
bool AskSubstrateQuestion(const std::string& element, const std::string& token,
                          const std::string& line);

// The missing-dependency message, asked while the dependency messages are
// on; No turns them off for the rest of the run.
void AskAboutMissingDependency(const std::string& name);

class CMacroBehavior : public CBehavior {
    Z9_DECLARE_SERIAL(CMacroBehavior)

public:
    CMacroBehavior();
    // The base copy, each dependency copied, the text and its row.
    CMacroBehavior(const CMacroBehavior& other);
    // The base's template construction, then the template's text, names,
    // row and dependencies, and what a scan of the text adds.
    explicit CMacroBehavior(const CMacroBehaviorTemplate& source);
    CMacroBehavior& operator=(const CMacroBehavior&) = delete;
    ~CMacroBehavior() override;
    CElementInList* Clone() const override { return new CMacroBehavior(*this); }

    // The base, then the text and the second text; the group is 2 after.
    void Serialize(Archive& ar) override;

    bool IsMacro() const override { return true; }
    int DiffersFromTemplate(const CBehaviorTemplate& source) const override;
    int DiffersFrom(const CBehavior& other) const override;
    void SetSubcktText(const std::string& text) override { m_subcktText = text; }
    const std::string& GetText() const { return m_subcktText; }

    // ---- the text and its names (MacroBehaviorText.cpp) ----
    std::string GetSubcktText(int flag) override { return NormalizeSubcktLineEnds(m_subcktText); }
    std::string GetModelText() const override { return NormalizeSubcktLineEnds(m_subcktText); }
    // The model name unchanged: the text's own name is what the part calls.
    std::string GetDeckName() const override { return m_modelName; }
    bool WriteElementText(std::string& out, const ModelCardCircuit* circuit, bool evaluate,
                          bool report) override;
    // "%s " of the subcircuit text appended to the buffer.
    void WriteDeckNameInto(std::string& buffer) const;
    bool RenameSubcktInText(const std::string& oldName, const std::string& newName) override;
    void Rename(const std::string& newName) override;
    void MakeUniqueName(const std::string& prefix, CCktDoc* doc) override;
    bool UsesXRezer() const override { return TextUsesXRezer(m_subcktText); }
    int FindSameNamed(const std::vector<CBehavior*>& list, CBehavior*& found) const override;
    int FindOtherSameNamed(const std::vector<CBehavior*>& list, CBehavior*& found) const override;
    void MakeUniquePinNames() override;
    int GetPinCount() const override;
    std::string GetPinName(int i) const override;
    void Assign(const CBehavior& other) override;
    void CopyFrom(const CBehavior& other) override;
    using CBehavior::CopyFrom;
    // Pins from the text's ".subckt" line (the caller owns them, count 0);
    // sets the subcircuit name. Empty without a ".subckt" line.
    std::unique_ptr<std::vector<CBehPin*>> ParseSubcktPins(const std::string& text);
    std::unique_ptr<std::vector<CBehPin*>> ParseSubcktPins() override {
        return ParseSubcktPins(m_subcktText);
    }
    void RebuildPins() override;
    // A new, empty subcircuit: group 17 until it has a text.
    void InitDefaults();
    // Brings every dependency into the circuit: found in its lists, else
    // read from the parts database (none: asked about while the
    // dependency messages are on).
    void ResolveDependencies(CCktDoc& doc, PartsDatabase* parts);
    void EditProperties(CCktDoc* doc, CPartBase* part, CBehavior** replacement) override;

    // ---- the parts database (MacroBehaviorStore.cpp) ----
    // The SimModels row and pins, then the SubCktText row, linked through
    // [gutsID], as one transaction; true when stored.
    bool StoreDB(PartsDatabase& parts, int mode) override;
    // The text row hanging on that SimModels id, then the header.
    bool RestoreDBWithOwner(PartsDatabase& parts, int32_t simModelId, bool onRow);
    bool RestoreById(PartsDatabase& parts, int32_t id, bool onRow) override {
        return RestoreDBWithOwner(parts, id, onRow);
    }
    // Appends the stored dependencies of that subcircuit.
    void RestoreDependencies(PartsDatabase& parts, const std::string& subcktName);

    // ---- dependencies ----
    // Rebuilds the list from the text.
    void UpdateDependencies();
    void ScanSubcktDependencies();
    void CollectInnerDefinitions(std::vector<std::string>& subckts,
                                 std::vector<std::string>& models) const;
    const DependencyList& GetDependencies() const { return m_dependencies; }
    DependencyList& Dependencies() { return m_dependencies; }

    std::string m_subcktText;
    std::string m_text2;
    // The subcircuit name before MakeUniqueName first renamed it.
    std::string m_firstSubcktName;
    int32_t m_templateFlag = 0;
    int32_t m_textRowId = -1;
    // 2: the text was restored from the parts database.
    int16_t m_textSource = 0;
    DependencyList m_dependencies;
};

// The first behavior of the list (other than `skip`) whose subcircuit has the
// name, in any case: 1 and `found` set, else 0 and null.
int FindBySubcktName(const std::vector<CBehavior*>& list, const std::string& name,
                     const CBehavior* skip, CBehavior*& found);
