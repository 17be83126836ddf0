#pragma once
// What the graph document tests share: results filled as the engine
// session fills them, and a view that records what the document asks of it.
#include <functional>
#include <string>
#include <vector>

#include "graphdoc/GraphDocView.h"
#include "platform/View.h"
#include "results/RefCounted.h"
#include "results/SimulationResult.h"

// A transient result of the run: "time" from the times, and one vector per
// name whose value at each time the function gives, filled row by row.
Ref<CSimulationResult> MakeTransientResult(
    int16_t run, const std::vector<double>& times, const std::vector<std::string>& names,
    const std::function<double(const std::string&, double)>& value);

// A view of the given class name that records every request as a word.
class RecordingGraphView : public CView, public GraphDocView {
public:
    explicit RecordingGraphView(const char* className = "CGraphView") : m_className(className) {}
    const char* ClassName() const override { return m_className; }

    void CheckRange() override { calls.push_back("CheckRange"); }
    bool GetCurrentYRange(double& top, double& bottom) const override {
        if (!hasYRange) return false;
        top = yTop;
        bottom = yBottom;
        return true;
    }
    void ComputeYAxisRange() override { calls.push_back("ComputeYAxisRange"); }
    void RenewZoomRanges() override { calls.push_back("RenewZoomRanges"); }
    void Relayout() override { calls.push_back("Relayout"); }
    void Redraw() override { calls.push_back("Redraw"); }
    void RefreshAfterNewData() override { calls.push_back("RefreshAfterNewData"); }
    void UpdateTitle() override { calls.push_back("UpdateTitle"); }
    void RebuildTable() override { calls.push_back("RebuildTable"); }
    void RemoveSignalLine(TSignal&) override { calls.push_back("RemoveSignalLine"); }

    std::vector<std::string> calls;
    bool hasYRange = false;
    double yTop = 0, yBottom = 0;

private:
    const char* m_className;
};
