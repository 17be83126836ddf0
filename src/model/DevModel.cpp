/*
 * Copies, stores and compares device models. CreateParameters makes one value per settable
 * descriptor row, so a position in params counts settable rows and not descriptor rows. Comparison
 * works on the values' texts at equal positions, and MatchingModelName uses it to find an earlier
 * duplicate in a list.
 */
#include "model/DevModel.h"

#include "behaviors/ModelClass.h"
#include "model/MyObArray.h"

Z9_IMPLEMENT_SERIAL(CDevModel, CElementInList, 0x80000003u)

CDevModel::CDevModel(const CDevModel& other)
    : CElementInList(other),
      descriptor(other.descriptor),
      name(other.name),
      deviceKind(other.deviceKind),
      secondCode(other.secondCode),
      linkKind(other.linkKind),
      secondText(other.secondText) {
    for (const auto& value : other.params) {
        // A null entry is copied as null, so that every later value keeps its position.
        params.push_back(value ? std::make_unique<CValue>(*value) : nullptr);
    }
}

// Reading must follow the order of writing exactly. The descriptor is not part of the record.
void CDevModel::Serialize(Archive& ar) {
    CElementInList::Serialize(ar);
    if (ar.IsStoring()) {
        ar.WriteString(name);
        ar.WriteShort(deviceKind);
        ar.WriteShort(secondCode);
        std::vector<Persistent*> values;
        for (const auto& value : params) values.push_back(value.get());
        ar.WriteObjArray(values);
        ar.WriteShort(linkKind);
        ar.WriteString(secondText);
        ar.WriteByte(flag);
        return;
    }
    name = ar.ReadString();
    deviceKind = ar.ReadShort();
    secondCode = ar.ReadShort();
    params.clear();
    for (CValue* value : ar.ReadObjArrayAs<CValue>()) {
        ar.Adopt(value);
        params.emplace_back(value);
    }
    linkKind = ar.ReadShort();
    secondText = ar.ReadString();
    flag = ar.ReadByte();
}

bool CDevModel::SameParameters(const CDevModel& other) const {
    // Only the first params.size() values are compared: a model with two values can match one with
    // three, but never the other way round.
    if (other.params.size() < params.size()) return false;
    for (size_t i = 0; i < params.size(); ++i) {
        const std::string mine = params[i] ? params[i]->GetText() : std::string();
        const std::string theirs = other.params[i] ? other.params[i]->GetText() : std::string();
        if (mine != theirs) return false;
    }
    return true;
}

std::string CDevModel::MatchingModelName(const CMyObArray& list) const {
    for (CElementInList* element : list) {
        // Stopping here limits the search to earlier models; a model that is not in the list is
        // compared with all of it.
        if (element == this) break;
        if (element == nullptr || !element->IsKindOf(Z9_CLASS(CDevModel))) continue;
        const auto* model = static_cast<const CDevModel*>(element);
        if (model->deviceKind == deviceKind && SameParameters(*model)) return "m" + model->name;
    }
    return {};
}

std::string CDevModel::TypeName() const {
    return descriptor != nullptr && descriptor->name != nullptr ? descriptor->name : "";
}

// Appends to params without clearing them, so it expects an empty list.
void CDevModel::CreateParameters() {
    if (descriptor == nullptr) return;
    for (int i = 0; i < descriptor->InstanceRowCount(); ++i) {
        const ParamRow& row = descriptor->instanceRows[static_cast<size_t>(i)];
        if ((row.dataType & kParamSettable) == 0) continue;
        // The value carries its descriptor row i. With rows 0 and 2 settable, params[1] carries 2.
        auto value =
            std::make_unique<CValue>(static_cast<short>(row.ValueType()), static_cast<short>(i));
        const UnitRow* units = descriptor->UnitsOf(i);
        value->Parse(units != nullptr && units->defaultText != nullptr ? units->defaultText : "");
        params.push_back(std::move(value));
    }
}
