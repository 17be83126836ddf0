/*
 * Builds the parameter lines of a primitive behavior and reads back what is typed for one of them.
 * A position counts settable rows, not descriptor rows, so the position FillParamList pairs with a
 * line is the n that GetParamListLine and GetParamValueText expect. The property edits at the end
 * all go through EditSimModelProperties.
 */
#include "behaviors/SimModelParams.h"

#include "behaviors/ParamListText.h"
#include "behaviors/PrimitiveBehavior.h"
#include "behaviors/TransformerBehaviors.h"
#include "model/Value.h"
#include "modeldialogs/SimModelPropDlg.h"

std::string GetParamListLine(const CPrimitiveBehavior& behavior, int n) {
    const DevInfo* info = behavior.GetDevInfo();
    if (info == nullptr) return {};
    const int index = info->SettableRowIndex(n);
    if (index < 0) return {};
    const ParamRow& row = info->instanceRows[static_cast<size_t>(index)];
    return ParamListLineText(row.keyword != nullptr ? row.keyword : "",
                             row.description != nullptr ? row.description : "",
                             behavior.GetParam(n));
}

std::vector<ParamListEntry> FillParamList(const CPrimitiveBehavior& behavior) {
    std::vector<ParamListEntry> entries;
    const DevInfo* info = behavior.GetDevInfo();
    if (info == nullptr) return entries;
    int n = 0;
    for (const ParamRow& row : info->instanceRows) {
        if (!row.IsCounted()) continue;
        // A vector row gets no line but still uses up a position: when the second of three counted
        // rows is a vector, the entries hold positions 0 and 2.
        if ((row.dataType & kParamVector) == 0)
            entries.push_back({n, GetParamListLine(behavior, n)});
        ++n;
    }
    return entries;
}

std::string GetParamValueText(const CPrimitiveBehavior& behavior, int n, const std::string& typed,
                              bool given, const std::string& choice) {
    const DevInfo* info = behavior.GetDevInfo();
    if (info == nullptr || info->SettableRowIndex(n) < 0) return {};
    const CValue* value = behavior.GetParam(n);
    if (value == nullptr) return {};
    return ParamEntryReading(value->GetKind(), *value, typed, given, choice);
}

// The replacement argument is left untouched, so a caller finds there whatever it put in.
void CPrimitiveBehavior::EditProperties(CCktDoc* doc, CPartBase* part, CBehavior**) {
    EditSimModelProperties(*this, doc, part);
}

void CTransformerBehavior::EditProperties(CCktDoc* doc, CPartBase* part, CBehavior**) {
    EditSimModelProperties(*this, doc, part);
}

void CIndCoupBehavior::EditProperties(CCktDoc* doc, CPartBase* part, CBehavior**) {
    EditSimModelProperties(*this, doc, part);
}
