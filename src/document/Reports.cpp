// The two text reports of a circuit, "Check for Wiring Errors" and "Create
// Bill of Materials...", each shown in a text window of the circuit's
// project that is reused while it stays open.
#include <string>

#include "app/CircuitProject.h"
#include "app/LogWindow.h"
#include "app/TextDoc.h"
#include "behaviors/Behavior.h"
#include "behaviors/ControlledSources.h"
#include "document/CircuitCommandHooks.h"
#include "document/CircuitCommands.h"
#include "document/CktDoc.h"
#include "model/TextUtil.h"
#include "parts/Part.h"
#include "platform/View.h"

namespace {

// The part an arbitrary source's equation reads the voltage of by name
// when that name is a meter's; null when it reads node voltages only. The
// upper-case form is looked for first, the lower-case one only without it.
CPart* MeterReadByName(CCktDoc& doc, const std::string& equation) {
    const char* opener = equation.find("V(") != std::string::npos ? "V(" : "v(";
    for (size_t at = equation.find(opener); at != std::string::npos;
         at = equation.find(opener, at + 1)) {
        const size_t start = at + 2;
        const size_t close = equation.find(')', start);
        if (close == std::string::npos) break;
        if (close == start) continue;
        auto* part =
            dynamic_cast<CPart*>(doc.FindPartByName(equation.substr(start, close - start)));
        if (part != nullptr && (part->IsAmmeter() || part->IsVoltmeter())) return part;
    }
    return nullptr;
}

}  // namespace

void OnCheckWiringErrors(CCktDoc& doc) {
    doc.UpdateWires(true, true, false);
    std::string report = BuildWiringErrorReport(doc);
    CheckCommonPins(doc, report, true);
    for (CElementInList* element : doc.GetParts()) {
        auto* part = dynamic_cast<CPart*>(element);
        if (part == nullptr || part->GetBehavior() == nullptr) continue;
        CBehavior* behavior = part->GetBehavior();
        const std::string letter =
            RezerLetterFor(behavior->GetModelGroup(), behavior->GetModelClass());
        auto* source = dynamic_cast<CASRCBehavior*>(behavior);
        if (letter.find('B') == std::string::npos || source == nullptr) continue;
        if (MeterReadByName(doc, source->m_equation) == nullptr) continue;
        report += "\n\nWARNING: Arbitrary Source " + part->m_instanceName +
                  " - The use of v(meter name) in the source \nequation instead of v(node "
                  "numbers) can cause simulation problems.\nTry using the associated node "
                  "numbers instead.";
    }
    ShowReport(doc, "Wiring errors", report, false);
}

void OnBillOfMaterials(CCktDoc& doc) {
    doc.UpdateWires(true, true, false);
    ShowReport(doc, "Bill Of Materials", GetBillOfMaterialsText(doc), true);
}

void ShowReport(CCktDoc& doc, const std::string& title, const std::string& report, bool tabbed) {
    CircuitCommandHooks& hooks = CircuitCommandHooks::Get();
    CTextDoc* window = nullptr;
    if (doc.m_pProject != nullptr)
        window = dynamic_cast<CTextDoc*>(doc.m_pProject->FindTextWindowByTitle(title));
    if (window == nullptr) {
        window = hooks.OpenReportWindow();
        if (window == nullptr) return;
        if (doc.m_pProject != nullptr) doc.m_pProject->AddTextWindow(window);
    }
    hooks.PrepareReportWindow(*window, title, tabbed);
    window->m_text = report;
    if (TextControl* control = window->GetTextControl()) {
        std::string text = ControlTextOf(report);
        control->StreamText(text, TextControl::Stream::In);
    } else if (auto* log = dynamic_cast<RunLogView*>(window->GetLogView())) {
        // A report window of the log template shows the text read-only.
        log->SetTextChars(ControlTextOf(report));
    }
    window->SetTitle(title);
}
