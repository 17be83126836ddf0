/*
 * Builds the deck text of the voltage- and current-controlled switches, and stores the controlling
 * part name of the first. Each writer resolves its control first, then adds the process model's
 * name and the word from InitialStateText. Both return false for an incomplete text, but the
 * current switch reports only a missing source.
 */
#include "behaviors/SwitchBehaviors.h"

#include <cstdio>

#include "behaviors/ControlledSources.h"
#include "behaviors/PrimitiveModel.h"
#include "parts/Part.h"
#include "platform/FileVersion.h"
#include "platform/Ui.h"

Z9_IMPLEMENT_SERIAL(CSwitchBehavior, CPrimitiveBehavior, 0x80000003u)
Z9_IMPLEMENT_SERIAL(CCSwitchBehavior, CPrimitiveBehavior, 0x80000003u)

namespace {

std::string FormattedSwitchBehaviors(const char* format, const std::string& a,
                                     const std::string& b = {}) {
    char buffer[2048];
    std::snprintf(buffer, sizeof buffer, format, a.c_str(), b.c_str());
    return buffer;
}

bool IsSetTrue(const CValue* value) {
    return value != nullptr && value->IsSpecified() && value->IsTrue();
}

}  // namespace

// On wins when both values are true. The ids depend on the caller: 1 and 2 for the voltage switch,
// 2 and 3 for the current switch, whose value 1 names the source.
std::string InitialStateText(const CPrimitiveBehavior& behavior, int32_t onId, int32_t offId) {
    if (IsSetTrue(behavior.FindSettableParam(onId))) return " on ";
    if (IsSetTrue(behavior.FindSettableParam(offId))) return " off ";
    return {};
}

// --- S -----------------------------------------------------------------------------------------

void CSwitchBehavior::Serialize(Archive& ar) {
    CPrimitiveBehavior::Serialize(ar);
    if (ar.IsStoring()) {
        ar.WriteString(m_controllingPart);
        // Files up to version 10 hold one more long here. Writing and reading must agree on it, or
        // everything after it is read out of step.
        if (FileVersionWritten <= 10) ar.WriteLong(0);
    } else {
        m_controllingPart = ar.ReadString();
        if (FileVersionRead <= 10) ar.ReadLong();
    }
}

bool CSwitchBehavior::WriteElementText(std::string& out, const ModelCardCircuit*, bool,
                                       bool report) {
    out.clear();
    if (!m_controllingPart.empty()) {
        std::string positive, reference;
        if (!FindControllingNodes(*this, m_controllingPart, positive, reference)) {
            if (report)
                ShowMessage(
                    FormattedSwitchBehaviors("Controlling part %s for switch %s doesn't exist",
                                             m_controllingPart, m_modelName));
            return false;
        }
        // An empty reference node is written as ground, node 0.
        if (reference.empty()) reference = "0";
        out = " " + positive + " " + reference + " ";
    } else {
        out = " " + GetParamText(5) + " " + GetParamText(6) + " ";
    }
    bool complete = true;
    if (m_processModel != nullptr) {
        out += m_processModel->GetName();
    } else {
        if (report) ShowMessage("Switch has no process model.");
        // The state word is still added below; only the result tells the caller that the model is
        // missing.
        complete = false;
    }
    out += InitialStateText(*this, 1, 2);
    return complete;
}

// --- W -----------------------------------------------------------------------------------------

bool CCSwitchBehavior::WriteElementText(std::string& out, const ModelCardCircuit*, bool,
                                        bool report) {
    std::string name = GetParamText(1);
    bool found = false;
    for (CPart* part : PartsNamed(*this, name)) {
        found = true;
        // The search ran once on the given name, so changing name here does not affect the loop.
        // With several matches the last one counts, its deck name before its device name.
        name = part->m_deckName.empty() ? part->GetDeviceName() : part->m_deckName;
    }
    if (!found && report)
        ShowMessage(FormattedSwitchBehaviors("Controlling source %s not found", name));
    out = " " + name + " ";
    if (m_processModel != nullptr) out += m_processModel->GetName();
    out += InitialStateText(*this, 2, 3);
    return found && m_processModel != nullptr;
}
