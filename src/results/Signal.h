#pragma once
// One named result vector: the voltages of a node over time, a probe's
// decibels, a user's expression over other vectors, or the index vector the
// others are plotted against. Values live in a counted value object; an
// expression, when there is one, computes them on demand and caches them.
#include <cstdint>
#include <string>

#include "model/ElementInList.h"
#include "platform/Geometry.h"
#include "results/RefCounted.h"
#include "results/VirtualData.h"
#include "results/VirtualExpression.h"

class CSimulationResult;

// Marks a value that a row lacked or a point not yet computed.
constexpr double kSignalNoValue = -99999.0;

class TSignal : public CElementInList {
    Z9_DECLARE_SERIAL(TSignal)

public:
    TSignal();
    TSignal(const std::string& name, const std::string& label);
    // Every field of the source; see the .cpp for what is shared and what
    // is cloned. Count 0.
    TSignal(const TSignal& source);
    ~TSignal() override;
    TSignal& operator=(const TSignal&) = delete;

    CElementInList* Clone() const override { return new TSignal(*this); }
    TSignal* CloneSharingData() const;
    void CopyAttributesTo(TSignal& target) const;
    bool SharesDataWith(const TSignal& other) const;

    void Serialize(Archive& ar) override;
    // Older circuit archives: the shown flag and two discarded texts.
    void ReadOld(Archive& ar) override;
    void WriteOld(Archive&) override {}
    void Invalidate(CCktView*, DrawContext*, int, int) override {}
    void Redraw(DrawContext*, CCktDoc*) override {}
    void Draw(DrawContext*, CCktDoc*, int, int) override {}

    virtual void SetDigital(bool digital);
    virtual void SetComplex(uint8_t flag) { m_complex = flag; }
    virtual void SetIndexFlag(uint8_t flag) { m_indexFlag = flag; }
    virtual bool IsDigital() const { return false; }
    virtual void SetResult(CSimulationResult* result) { m_result = result; }
    virtual CSimulationResult* GetResult() const { return m_result; }
    virtual void MakePrivateCopies();

    // ---- names and units ----
    std::string GetName() const { return m_name; }
    std::string GetLabel() const { return m_label; }
    std::string GetAlias() const { return m_alias; }
    void SetName(const std::string& name) { m_name = name; }
    void SetLabel(const std::string& label) { m_label = label; }
    void SetAlias(const std::string& alias) { m_alias = alias; }
    void SetUnitsFromName(const std::string& name);
    bool HasNoIndexSuffix() const;
    bool NameMatches(const std::string& text) const;
    std::string GetRunName(int run) const;
    std::string GetInnerName() const;
    std::string GetNodeName() const;
    std::string GetCanonicalExpression() const;
    bool IsVoltageName() const;
    bool IsCurrentName() const;
    bool IsPowerName() const;

    // ---- writing values ----
    void AppendValue(double value);
    void SetValueAt(double value, int32_t index);
    void SetImagAt(double value, int32_t index);
    void SetComplexAt(double re, double im, int32_t index);
    void AppendIndexValue(double value);
    void SetIndexValueAt(double value, int32_t index);
    void SetData(CVirtualData* data);

    // ---- reading values ----
    double GetReal(int32_t index);
    double GetImag(int32_t index);
    double GetMagnitude(int32_t index);
    double GetValue(int32_t index);
    double GetIndexReal(int32_t index) const;
    double GetRealUnchecked(int32_t index) const;
    double GetScalarReal() const;
    double GetScalarImag() const;
    int32_t GetCount() const;
    int32_t GetImagCount() const;
    int32_t GetIndexCount() const;

    // ---- expression ----
    void Evaluate();
    void EvaluateAgain();
    CVirtualExpression* GetExpression() const { return m_expression.Get(); }
    void SetExpression(CVirtualExpression* expression) { m_expression.Reset(expression); }
    CVirtualData* GetData() const { return m_data.Get(); }
    CVirtualData* GetIndexData() const { return m_indexData.Get(); }
    const std::string& GetExpressionText() const { return m_expressionText; }
    std::string& GetExpressionTextBuffer() { return m_expressionText; }
    void SetExpressionText(const std::string& text) { m_expressionText = text; }

    // ---- attributes ----
    void SetShown(int16_t shown) { m_shown = shown; }
    bool IsShown() const { return m_shown != 0; }
    void SetColor(COLORREF color) { m_color = color; }
    COLORREF GetColor() const { return m_color; }
    void SetColorIndex(COLORREF background);
    void SetIndexSignal(TSignal* signal);
    TSignal* GetIndexSignal() const { return m_indexSignal; }
    const std::string& GetIndexName() const { return m_indexName; }
    void SetIndexName(const std::string& name) { m_indexName = name; }
    void ResetRange() {
        m_scanPosition = -1;
        m_rangeDirty = 1;
    }
    bool IsIndex() const { return m_indexFlag != 0; }
    bool IsComplex() const { return m_complex != 0; }
    // An engine vector or one generated for a meter or derived quantity:
    // its expression cannot be edited.
    bool IsPrimitive() const { return m_primitive != 0 || m_generated != 0; }
    bool IsPrimitiveFlagged() const { return m_primitive != 0; }
    bool IsGenerated() const { return m_generated != 0; }
    void SetPrimitive(int16_t flag) { m_primitive = flag; }
    void SetGenerated(int16_t flag) { m_generated = flag; }
    bool IsStatistic() const { return m_statistic != 0; }
    void SetStatistic(int16_t flag) { m_statistic = flag; }
    void SetIndexValuesMode(bool on) { m_indexValuesMode = on ? 1 : 0; }
    bool IsIndexValuesMode() const { return m_indexValuesMode != 0; }
    int32_t GetRunNumber() const { return m_runNumber; }
    void SetRunNumber(int32_t run) { m_runNumber = run; }
    const std::string& GetUnits() const { return m_units; }
    void SetUnits(const std::string& units) { m_units = units; }
    const std::string& GetResultTitle() const { return m_resultTitle; }
    void SetResultTitle(const std::string& title) { m_resultTitle = title; }
    const std::string& GetIndexLabel() const { return m_indexLabel; }
    void SetPairFlag(uint8_t flag) { m_pair = flag; }
    bool IsPair() const { return m_pair != 0; }
    void SetLogarithmic(bool on) { m_logarithmic = on ? 1 : 0; }
    bool IsLogarithmic() const { return m_logarithmic != 0; }
    void SetRightAxis(bool on) { m_rightAxis = on ? 1 : 0; }
    bool IsRightAxis() const { return m_rightAxis != 0; }
    int32_t GetPlotStyle() const { return m_plotStyle; }
    // What a meta plot measures: the measure, the vector and its parameter.
    void SetMetaPlot(const std::string& measure, const std::string& vector, double value) {
        m_metaPlotFirst = measure;
        m_metaPlotSecond = vector;
        m_metaPlotValue = value;
    }
    const std::string& GetMetaPlotMeasure() const { return m_metaPlotFirst; }
    const std::string& GetMetaPlotVector() const { return m_metaPlotSecond; }
    double GetMetaPlotValue() const { return m_metaPlotValue; }
    void SetPlotStyle(int32_t style) { m_plotStyle = style; }

    // ---- marks a graph keeps on its plots ----
    bool IsOrphaned() const { return m_orphaned != 0; }
    // Marks the signal removed from its graph and hides it; when no one
    // else holds it, its values and expression go.
    virtual void SetOrphaned(bool orphaned);
    // Added only because an expression plot reads it.
    bool IsOperand() const { return m_operand != 0; }
    void SetOperand(int16_t flag) { m_operand = flag; }
    // An index copy that plots use but the legend leaves out.
    bool IsHiddenIndex() const { return m_hiddenIndex != 0; }
    void SetHiddenIndex(int16_t flag) { m_hiddenIndex = flag; }
    bool IsActive() const { return m_active != 0; }
    void SetActive(bool on) { m_active = on ? 1 : 0; }
    bool IsSinglePlot() const { return m_singlePlot != 0; }
    void SetSinglePlot(int16_t flag) { m_singlePlot = flag; }
    bool IsSuppressed() const { return m_suppressed != 0; }
    void SetSuppressed(bool on) { m_suppressed = on ? 1 : 0; }
    // A copy of another result's index added by a graph.
    bool IsAuxIndexCopy() const { return m_auxIndexCopy != 0; }
    void SetAuxIndexCopy(int16_t flag) { m_auxIndexCopy = flag; }
    int32_t GetTableColumn() const { return m_tableColumn; }
    void SetTableColumn(int32_t column) { m_tableColumn = column; }
    // The signal's own display range.
    void SetAxisRange(double top, double bottom) {
        m_axisUpper = top;
        m_axisLower = bottom;
    }

    // ---- range and statistics ----
    void UpdateRange();
    void UpdateIndexRange();
    double GetMax();
    double GetMin();
    double GetRealMax() const { return m_realMax; }
    double GetRealMin() const { return m_realMin; }
    double GetImagMax() const { return m_imagMax; }
    double GetImagMin() const { return m_imagMin; }
    void ComputeAxisRange(bool logarithmicAxis);
    double GetAxisUpper() const { return m_axisUpper; }
    double GetAxisLower() const { return m_axisLower; }
    bool IsMonotonic();
    void SetMonotonicDirty() { m_monotonicDirty = 1; }
    double GetMean();
    double FindRisingCrossing(double level);
    double FindFallingCrossing(double level);

private:
    void EnsureData();
    void EnsureIndexData();
    double ReadPoint(int32_t index, int part);
    void ReadValueData(Archive& ar);

    uint8_t m_pair = 0;
    int16_t m_indexFlag = 0;
    int16_t m_complex = 0;
    uint8_t m_digital = 0;
    Ref<CVirtualData> m_data;
    Ref<CVirtualData> m_indexData;
    int32_t m_indexRangeDirty = 1;
    COLORREF m_color = 0;
    TSignal* m_indexSignal = nullptr;
    int16_t m_monotonicDirty = 1;
    int16_t m_monotonic = 0;
    int16_t m_viewMark = 0;
    int32_t m_plotStyle = 0;
    CSimulationResult* m_result = nullptr;
    std::string m_name;
    std::string m_label;
    std::string m_alias;
    std::string m_indexName;
    std::string m_resultTitle;
    uint8_t m_rangeDirty = 1;
    uint8_t m_rightAxis = 0;
    int32_t m_logarithmic = 0;
    std::string m_expressionText;
    std::string m_indexLabel;
    std::string m_metaPlotFirst;
    std::string m_metaPlotSecond;
    double m_metaPlotValue = 0.0;
    int32_t m_runNumber = -1;
    int16_t m_shown = 1;
    uint8_t m_indexValuesMode = 0;
    int16_t m_primitive = 0;
    int16_t m_generated = 0;
    int16_t m_statistic = 0;
    uint8_t m_orphaned = 0;
    int16_t m_operand = 0;
    int16_t m_hiddenIndex = 0;
    uint8_t m_active = 0;
    int16_t m_singlePlot = 0;
    uint8_t m_suppressed = 0;
    int16_t m_auxIndexCopy = 0;
    int32_t m_tableColumn = -1;
    std::string m_units;
    Ref<CVirtualExpression> m_expression;
    int32_t m_scanPosition = -1;
    double m_realMax = -1.7976931348623157e308;
    double m_imagMax = -1.7976931348623157e308;
    double m_realMin = 1.7976931348623157e308;
    double m_imagMin = 1.7976931348623157e308;
    double m_axisUpper = kSignalNoValue;
    double m_axisLower = kSignalNoValue;

    friend void MakeHistogram(TSignal&, TSignal*, double, double, int);
    friend void MakeHistogramIndex(TSignal&, double, double, int);
};

// The text with every part from a '[' to the next ']' removed.
std::string StripBracketedParts(const std::string& text);
// Counts the signal's real values into bins between minimum and maximum;
// the counters go to its own index data.
void MakeHistogram(TSignal& signal, TSignal* indexSignal, double maximum, double minimum, int bins);
// Makes the signal the index of such a histogram: bins + 1 bin edges.
void MakeHistogramIndex(TSignal& signal, double maximum, double minimum, int bins);
