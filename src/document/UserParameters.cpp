// The circuit's user-defined parameters: the command that edits them and
// their two lists in the circuit file.
#include "document/UserParameters.h"

#include <memory>

#include "document/CircuitCommands.h"
#include "document/CircuitFileRecords.h"
#include "document/CktDoc.h"
#include "engine/SimIF.h"
#include "platform/Archive.h"
#include "platform/DialogRegistry.h"

namespace {

// The lists hold raw pointers and own what they point to, so the objects are deleted before the
// lists are emptied. Null entries do no harm, as deleting null does nothing.
void ClearParameters(CSimIF& simIF) {
    for (CParmDefn* definition : simIF.GetParamDefs()) delete definition;
    for (CValue* value : simIF.GetParamValues()) delete value;
    simIF.GetParamDefs().clear();
    simIF.GetParamValues().clear();
}

// The two lists as object arrays: the definitions, then the values.
class UserParamFileRecord : public UserParamRecords {
public:
    // Without a simulator interface two empty arrays are written, because Read expects both arrays
    // in every case.
    void Write(Archive& ar, CCktDoc& doc) override {
        std::vector<Persistent*> definitions, values;
        if (CSimIF* simIF = doc.GetSimIF()) {
            definitions.assign(simIF->GetParamDefs().begin(), simIF->GetParamDefs().end());
            values.assign(simIF->GetParamValues().begin(), simIF->GetParamValues().end());
        }
        ar.WriteObjArray(definitions);
        ar.WriteObjArray(values);
    }

    // Both arrays are read completely before the circuit's lists are touched, so an exception
    // during reading leaves the old parameters in place and frees the new ones.
    void Read(Archive& ar, CCktDoc& doc) override {
        std::vector<std::unique_ptr<CParmDefn>> definitions;
        std::vector<std::unique_ptr<CValue>> values;
        for (CParmDefn* definition : ar.ReadObjArrayAs<CParmDefn>()) {
            ar.Adopt(definition);
            definitions.emplace_back(definition);
        }
        for (CValue* value : ar.ReadObjArrayAs<CValue>()) {
            ar.Adopt(value);
            values.emplace_back(value);
        }
        CSimIF* simIF = doc.GetSimIF();
        // The arrays have been read by now, so the archive stands at the next record; the objects
        // are freed with their unique_ptrs.
        if (simIF == nullptr) return;
        ClearParameters(*simIF);
        for (auto& definition : definitions) simIF->GetParamDefs().push_back(definition.release());
        for (auto& value : values) simIF->GetParamValues().push_back(value.release());
    }
};

// Its initialisation installs the record in the circuit file's table.
const bool kUserParamRecordInstalled = [] {
    CircuitFileRecords::Get().userParams = std::make_unique<UserParamFileRecord>();
    return true;
}();

}  // namespace

// The dialog edits copies, so Cancel changes nothing. OK replaces every definition and value with
// a new object, even an unedited one, so pointers taken from the two lists earlier are no longer
// valid afterwards.
void OnUserParameters(CCktDoc& doc) {
    CSimIF* simIF = doc.GetSimIF();
    if (simIF == nullptr) return;
    CUserParamsDlgData data;
    for (const CParmDefn* definition : simIF->GetParamDefs())
        if (definition != nullptr) data.definitions.push_back(*definition);
    for (const CValue* value : simIF->GetParamValues())
        if (value != nullptr) data.values.push_back(*value);
    if (RunDialog(data) != DialogResult::Ok) return;
    // The edited data are copies of their own, so deleting the circuit's objects first does not
    // touch them.
    ClearParameters(*simIF);
    for (const CParmDefn& definition : data.definitions)
        simIF->GetParamDefs().push_back(new CParmDefn(definition));
    for (const CValue& value : data.values) simIF->GetParamValues().push_back(new CValue(value));
    // The parameters are saved with the circuit.
    doc.SetModifiedFlag(true);
}
