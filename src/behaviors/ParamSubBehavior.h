#pragma once
// A parameterized subcircuit: a part whose model is a subcircuit text with
// brace expressions over the part's own parameter values. The part calls
// the subcircuit by the model name; the deck receives a copy of the text
// with every brace expression replaced by its value.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "behaviors/PrimitiveBehavior.h"
#include "results/MacroModelContext.h"
#include "results/Tokens.h"

class CParamSubModelType;
class CParamSubBehavior;
class CVirtualData;

// The "Simulation Model Properties" dialog on a parameterized subcircuit:
// a clone of the behavior whose values it edits, the part's instance name,
// and whether the user asked to make the model unique.
struct CParamSubModelDlg {
    CCktDoc* doc = nullptr;
    CParamSubBehavior* model = nullptr;
    // The behavior the copy was made from.
    const CBehavior* original = nullptr;
    std::string partTitle;
    bool makeUnique = false;
};

class CParamSubBehavior : public CPrimitiveBehavior, public CMacroModelContext {
    Z9_DECLARE_SERIAL(CParamSubBehavior)

public:
    CParamSubBehavior();
    // The primitive part copied; a copy of the other's type of its own; the
    // base name starts empty.
    CParamSubBehavior(const CParamSubBehavior& other);
    CParamSubBehavior& operator=(const CParamSubBehavior&) = delete;
    ~CParamSubBehavior() override;

    // The primitive record, then the type as an object.
    void Serialize(Archive& ar) override;
    CElementInList* Clone() const override { return new CParamSubBehavior(*this); }

    // --- the type -------------------------------------------------------------
    CParamSubModelType* GetModelType() const { return m_type; }
    // Takes a reference on the type (null allowed) and lets go of the old one.
    void SetModelType(CParamSubModelType* type);

    bool IsParamSubckt() const override { return true; }
    ModelGroup GetModelGroup() const override { return kGroupParamSubckt; }

    // --- parameters -------------------------------------------------------------
    const CParmDefn* FindParmDefn(const std::string& name) const override;
    bool GetParamReal(const std::string& name, double& value) const override;
    void SetParamByName(const std::string& name, const std::string& text) override;
    // The value text, evaluated over the circuit's parameters when the
    // value is a number whose text is not one.
    std::string GetParamByName(const std::string& name) const override;
    // A new value for the instance parameter of that name, null when none.
    std::unique_ptr<CValue> GetParamValueByName(const std::string& name) const;
    CValue* FindParam(const std::string& name) const override;
    // One unspecified value per input definition, in definition order.
    void InitParams() override;
    // Unspecified values take their definition's default and are marked
    // specified.
    void FillDefaults();
    int InstanceParamCount() const;

    // --- deck text -----------------------------------------------------------------
    bool WriteElementText(std::string& out, const ModelCardCircuit* circuit, bool evaluate,
                          bool report) override;
    // The subcircuit with every brace replaced by its value; empty, after
    // the message and with the shared error flag set, when a brace is not
    // closed.
    std::string GetSubcktText(int flag) override;
    std::string GetModelText() const override;
    bool HasAcSource() const override;

    // --- expressions -----------------------------------------------------------------
    // The value text of the expression over this part's parameters; empty
    // when it cannot be built or evaluated.
    std::string EvaluateToText(const std::string& expression) const;
    // The raw tokens of a lowered expression: at a token start the longest
    // parameter name, function name or operator word wins, word boundaries
    // playing no part.
    void TokenizeExpression(const std::string& text, RawTokenArray& raw) const;

    // --- pins ---------------------------------------------------------------------------
    // Pins from the ".subckt" line of the type's text.
    void BuildPinsFromText();
    int GetPinCount() const override;
    void RebuildPinsFromText() override { BuildPinsFromText(); }

    // --- names ---------------------------------------------------------------------------
    void MakeUniqueName(const std::string& prefix, CCktDoc* doc) override;
    void Rename(const std::string& newName) override;
    // The text with its ".subckt" line naming `newName`; false when it has
    // no such line.
    static bool RenameSubcktInText(const std::string& text, const std::string& newName,
                                   std::string& out);
    // A copy under a new name for this part alone, in the circuit's list
    // with two references (the list's and the caller's); null after a
    // message when nothing was made.
    CParamSubBehavior* MakeUnique();
    int FindSameNamed(const std::vector<CBehavior*>& list, CBehavior*& found) const override;
    int FindOtherSameNamed(const std::vector<CBehavior*>& list, CBehavior*& found) const override;

    // --- copying ---------------------------------------------------------------------------
    void AssignFrom(const CParamSubBehavior& other);
    void Assign(const CBehavior& other) override;
    int DiffersFrom(const CBehavior& other) const override;

    void EditProperties(CCktDoc* doc, CPartBase* part, CBehavior** replacement) override;

    // --- dialog texts ------------------------------------------------------------------
    // Name, tab, description (cut to 25 characters and "..." past 30), tab,
    // and "?" without a value, its text when specified, else "x".
    std::string GetParamListLine(int n) const;
    std::vector<std::string> FillParamList() const;

    // --- the parts database -----------------------------------------------------------
    bool StoreDB(PartsDatabase& parts, int mode) override;
    void StoreParams(PartsDatabase& parts);
    bool RestoreDBWithId(PartsDatabase& parts, int32_t id, bool flag);
    bool RestoreDBWithName(PartsDatabase& parts, const std::string& name, bool flag);
    bool RestoreById(PartsDatabase& parts, int32_t id, bool onRow) override;
    bool RestoreByName(PartsDatabase& parts, const std::string& name, bool onRow) override;
    // The shared type of that name: restored from the database and
    // reconciled with the application's registry.
    void ResolveModelType(PartsDatabase& parts, const std::string& name);

    std::string m_baseName;

private:
    // The n-th value's definition index; -1 when none.
    int DefnIndexOfValue(int n) const;
    // The value of the definition at that index; null when it has none.
    CValue* ValueOfDefn(int defnIndex) const;
    // One line of the text with its braces replaced; false when a brace is
    // not closed.
    bool SubstituteBraces(const std::string& line, std::string& out);

    CParamSubModelType* m_type = nullptr;
};
