#pragma once
// Expression trees: how a derived signal knows how to compute its values.
// Leaves name a result vector or hold a constant; inner nodes apply a
// calculator function to their argument nodes. Nodes are counted like the
// values they yield.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Archive.h"
#include "results/Function.h"
#include "results/RefCounted.h"
#include "results/VirtualData.h"

class CElementInList;
class CGraphDoc;
class TSignal;

class CVirtualExpression : public Persistent, public CRefCounted16 {
    Z9_DECLARE_SERIAL(CVirtualExpression)

public:
    CVirtualExpression() = default;
    CVirtualExpression& operator=(const CVirtualExpression&) = delete;

    virtual bool CanEvaluate() { return false; }
    virtual bool IsComplex() const { return m_data && m_data->IsComplexFlag(); }
    // Drops the results cached inside the tree; callers pair each
    // evaluation with one call.
    virtual void ReleaseResults() {}
    virtual bool UsesPhase() const { return false; }
    virtual double GetReal(int32_t) { return 0.0; }
    virtual double GetImag(int32_t) { return 0.0; }
    virtual CVirtualData* GetData() const { return nullptr; }
    virtual void SetData(CVirtualData*) {}
    virtual bool IsVector() const { return false; }
    virtual bool IsFunction() const { return false; }
    // A new node with count 0, or null.
    virtual CVirtualExpression* Clone() const { return nullptr; }
    virtual std::string GetOperandText() { return {}; }
    virtual std::string GetName() const { return {}; }
    virtual std::string GetNameForRun(int16_t) const { return {}; }
    // The name of the vector the node's values run against, found among
    // the signals; empty when none is known.
    virtual std::string GetIndexNameIn(const std::vector<TSignal*>&) const { return {}; }
    // The value belongs to the tree: a caller that keeps it takes a count.
    virtual CVirtualData* Evaluate() { return nullptr; }
    virtual CVirtualData* EvaluateFresh() { return nullptr; }
    virtual Complex GetAt(int32_t) { return {-1.0, -1.0}; }
    virtual int32_t GetCount() const { return -1; }
    // How many leading points every vector the tree reads holds: a point
    // past them is not known yet. -1 when no vector bounds the tree.
    virtual int32_t GetSourceCount() const { return -1; }
    virtual void SetRealAtGrow(double, int32_t) {}
    virtual void AppendReal(double) {}
    virtual void Append(double, double) {}
    virtual void SetAtGrow(double, double, int32_t) {}
    virtual void AppendImag(double) {}
    virtual void SetImagAtGrow(double, int32_t) {}

    void Serialize(Archive& ar) override;

    // The simulation result and the graph document the node belongs to;
    // neither is counted.
    CElementInList* GetResult() const { return m_result; }
    void SetResult(CElementInList* result) { m_result = result; }
    CGraphDoc* GetGraph() const { return m_graph; }
    void SetGraph(CGraphDoc* graph) { m_graph = graph; }

protected:
    // The data is shared, with a count of the copy's own.
    CVirtualExpression(const CVirtualExpression& other) = default;

    Ref<CVirtualData> m_data;
    CElementInList* m_result = nullptr;
    CGraphDoc* m_graph = nullptr;
};

// A new function (count 0) of the class of the code (0 to 28, except 26),
// or null.
CFunction* NewFunctionByCode(FunctionCode code);

class CFunctionalExpression : public CVirtualExpression {
    Z9_DECLARE_SERIAL(CFunctionalExpression)

public:
    static constexpr int kMaxArguments = 4;

    CFunctionalExpression() = default;
    // The function of the code; the name is not kept.
    CFunctionalExpression(CElementInList* result, const std::string& name, FunctionCode code);

    // A new function of the class of the code (0 to 28, except 26) made the
    // node's function and returned; other codes leave the node without one.
    CFunction* CreateFunctionByCode(FunctionCode code);

    bool CanEvaluate() override;
    void ReleaseResults() override;
    bool UsesPhase() const override;
    double GetReal(int32_t index) override { return GetAt(index).real(); }
    double GetImag(int32_t index) override { return GetAt(index).imag(); }
    bool IsFunction() const override { return true; }
    CVirtualExpression* Clone() const override;
    std::string GetOperandText() override;
    std::string GetName() const override;
    std::string GetNameForRun(int16_t run) const override;
    // The first argument's answer that is not empty.
    std::string GetIndexNameIn(const std::vector<TSignal*>& candidates) const override;
    CVirtualData* Evaluate() override { return EvaluateArguments(false); }
    CVirtualData* EvaluateFresh() override { return EvaluateArguments(true); }
    Complex GetAt(int32_t index) override;
    int32_t GetCount() const override;
    int32_t GetSourceCount() const override;

    void Serialize(Archive& ar) override;

    CFunction* GetFunction() const { return m_function.Get(); }
    // Holds `function` (may be null) in place of the one it had.
    void SetFunction(CFunction* function) { m_function.Reset(function); }
    // Holds `node` in argument slot 0 to 3; the count is set apart.
    void SetArgument(int slot, CVirtualExpression* node);
    CVirtualExpression* GetArgument(int slot) const;
    void SetArgCount(int16_t count);
    int16_t GetArgCount() const { return m_argCount; }

private:
    CFunctionalExpression(const CFunctionalExpression& other) = default;
    CVirtualData* EvaluateArguments(bool fresh);
    // The argument's point, 0 + j0 for an empty slot.
    Complex ArgumentAt(int slot, int32_t index) const;
    std::string JoinNames(int16_t run, bool forRun) const;

    Ref<CFunction> m_function;
    std::array<Ref<CVirtualExpression>, kMaxArguments> m_args;
    int16_t m_argCount = 0;
};

// A leaf that reads a named result vector.
class CSimulationVector : public CVirtualExpression {
    Z9_DECLARE_SERIAL(CSimulationVector)

public:
    // No data, empty names.
    explicit CSimulationVector(int32_t complexFlag = 1);
    // Holds a fresh empty complex vector as its data.
    CSimulationVector(CElementInList* result, const std::string& vectorName,
                      const std::string& secondName, int32_t complexFlag);
    CSimulationVector(CGraphDoc* graph, const std::string& vectorName,
                      const std::string& secondName, int32_t complexFlag);

    bool CanEvaluate() override { return m_data && m_data->GetCount() > 0; }
    bool IsComplex() const override { return m_isComplex != 0; }
    double GetReal(int32_t index) override { return m_data ? m_data->GetReal(index) : 0.0; }
    double GetImag(int32_t index) override { return m_data ? m_data->GetImag(index) : 0.0; }
    CVirtualData* GetData() const override { return m_data.Get(); }
    void SetData(CVirtualData* value) override { m_data.Reset(value); }
    bool IsVector() const override { return true; }
    CVirtualExpression* Clone() const override;
    std::string GetOperandText() override;
    std::string GetName() const override { return m_vectorName; }
    std::string GetNameForRun(int16_t run) const override;
    // The index vector of the signal of the leaf's name (of the first
    // signal for a leaf without a name); the leaf's own name when that
    // signal is an index vector itself.
    std::string GetIndexNameIn(const std::vector<TSignal*>& candidates) const override;
    CVirtualData* Evaluate() override { return m_data.Get(); }
    CVirtualData* EvaluateFresh() override { return m_data.Get(); }
    Complex GetAt(int32_t index) override;
    int32_t GetCount() const override { return m_data ? m_data->GetCount() : -1; }
    int32_t GetSourceCount() const override;
    void SetRealAtGrow(double re, int32_t index) override;
    void AppendReal(double re) override;
    void Append(double re, double im) override;
    void SetAtGrow(double re, double im, int32_t index) override;
    void AppendImag(double im) override;
    void SetImagAtGrow(double im, int32_t index) override;

    void Serialize(Archive& ar) override;

    const std::string& GetVectorName() const { return m_vectorName; }
    const std::string& GetSecondName() const { return m_secondName; }

private:
    CSimulationVector(const CSimulationVector& other) = default;

    int32_t m_isComplex = 1;
    std::string m_vectorName;
    std::string m_shortName;
    std::string m_secondName;
};

// A constant leaf.
class CConstantArg : public CVirtualExpression {
    Z9_DECLARE_SERIAL(CConstantArg)

public:
    CConstantArg() = default;
    CConstantArg(double re, double im) : m_re(re), m_im(im) {}

    bool CanEvaluate() override { return true; }
    void ReleaseResults() override { m_cache.Reset(); }
    double GetReal(int32_t) override { return m_re; }
    double GetImag(int32_t) override { return m_im; }
    CVirtualExpression* Clone() const override { return new CConstantArg(m_re, m_im); }
    std::string GetName() const override;
    std::string GetNameForRun(int16_t) const override { return GetName(); }
    CVirtualData* Evaluate() override { return EvaluateFresh(); }
    // A new scalar each time, held until the next evaluation or release.
    CVirtualData* EvaluateFresh() override;
    Complex GetAt(int32_t) override { return {m_re, m_im}; }

    void Serialize(Archive& ar) override;

    void SetParts(double re, double im) {
        m_re = re;
        m_im = im;
    }

private:
    double m_re = 0.0;
    double m_im = 0.0;
    Ref<CComplexScalar> m_cache;
};
