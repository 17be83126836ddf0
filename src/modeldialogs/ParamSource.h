#pragma once
// Where a model dialog's parameter list comes from: a process model, the
// instance values of a behavior's working copy, or the definitions of a
// parameterized subcircuit with the behavior's own values. Each row of the
// list stands for one settable parameter; the source keeps, for every row,
// the position of the definition it was built from, so a row never pairs
// with the definition of its neighbour.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CBehavior;
class CCktDoc;
class CParmDefn;
class CPrimitiveModel;
class CValue;

// The four texts a row's definition gives the dialog, and its value type.
struct ParamDefnTexts {
    std::string name;
    std::string description;
    std::string units;
    std::string defaultValue;
    uint16_t type = 0;
};

// A typed number read with its scale suffix and written back in short
// scaled form.
std::string ScaledNumberPreview(const std::string& typed);

class ParamSource {
public:
    virtual ~ParamSource() = default;

    // Whether there is anything to list at all.
    virtual bool HasList() const = 0;
    // The settable positions (n-th settable parameter) that get a row, in
    // row order. Vector parameters get none.
    virtual std::vector<int> ListedPositions() const = 0;
    // The definition of the n-th settable parameter; false when none.
    virtual bool Definition(int n, ParamDefnTexts& out) const = 0;
    // Value n of the source, null when there is none.
    virtual CValue* ValueAt(int n) const = 0;

    // Name, tab, short description, tab, the value's text ("x" when not
    // given, "?" without a value); empty without a definition.
    std::string Line(int n) const;
    // What the typed entry will read as, by the stored value's type.
    std::string Preview(int n, const std::string& typed, bool given,
                        const std::string& combo) const;

    // --- the model the list belongs to ---
    virtual std::string ModelTitle() const = 0;
    // How many parts use the model; two or more show the shared notice.
    virtual int ShareCount() const = 0;
    // "Make Model Unique" has nothing to do.
    virtual bool AlreadyUnique() const = 0;
    // "Rename Model": asks for a name and applies it, or explains why not.
    virtual void Rename() = 0;
    // Whether array, dual-array and text-file rows get the table editors.
    virtual bool OffersTables() const { return false; }
};

// A process model edited in place.
class ProcessModelSource : public ParamSource {
public:
    ProcessModelSource(CCktDoc* doc, CPrimitiveModel* model) : m_doc(doc), m_model(model) {}
    bool HasList() const override;
    std::vector<int> ListedPositions() const override;
    bool Definition(int n, ParamDefnTexts& out) const override;
    CValue* ValueAt(int n) const override;
    std::string ModelTitle() const override;
    int ShareCount() const override;
    bool AlreadyUnique() const override;
    void Rename() override;
    bool OffersTables() const override { return m_tables; }

    CPrimitiveModel* Model() const { return m_model; }
    void SetOffersTables(bool tables) { m_tables = tables; }

private:
    CCktDoc* m_doc;
    CPrimitiveModel* m_model;
    bool m_tables = false;
};

// The instance values of a working copy of a behavior; the shared notice
// counts the parts of the behavior itself.
class InstanceParamSource : public ParamSource {
public:
    InstanceParamSource(CCktDoc* doc, const CBehavior* original, CBehavior* copy)
        : m_doc(doc), m_original(original), m_copy(copy) {}
    bool HasList() const override;
    std::vector<int> ListedPositions() const override;
    bool Definition(int n, ParamDefnTexts& out) const override;
    CValue* ValueAt(int n) const override;
    std::string ModelTitle() const override;
    int ShareCount() const override;
    bool AlreadyUnique() const override;
    void Rename() override;

private:
    CCktDoc* m_doc;
    const CBehavior* m_original;
    CBehavior* m_copy;
};

// Parameter definitions of a parameterized subcircuit type with the
// behavior's own values, edited on the behavior itself.
class DefinitionListSource : public ParamSource {
public:
    DefinitionListSource(CCktDoc* doc, CBehavior* behavior, std::vector<const CParmDefn*> defns,
                         std::vector<CValue*> values, bool hasType)
        : m_doc(doc),
          m_behavior(behavior),
          m_defns(std::move(defns)),
          m_values(std::move(values)),
          m_hasType(hasType) {}
    bool HasList() const override { return m_hasType; }
    std::vector<int> ListedPositions() const override;
    bool Definition(int n, ParamDefnTexts& out) const override;
    CValue* ValueAt(int n) const override;
    std::string ModelTitle() const override;
    int ShareCount() const override;
    bool AlreadyUnique() const override;
    void Rename() override;
    bool OffersTables() const override { return true; }
    // The behavior a working copy was made from: its name is no clash.
    void SetOriginal(const CBehavior* original) { m_original = original; }

private:
    const CParmDefn* SettableDefn(int n) const;
    const CBehavior* m_original = nullptr;

    CCktDoc* m_doc;
    CBehavior* m_behavior;
    std::vector<const CParmDefn*> m_defns;
    std::vector<CValue*> m_values;
    bool m_hasType;
};
