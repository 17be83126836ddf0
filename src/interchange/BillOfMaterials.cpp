// The bill of materials: one line per device instance with its parts, then
// one per part that belongs to none, in tab-separated columns.
#include <string>

#include "behaviors/Behavior.h"
#include "document/CircuitCommands.h"
#include "document/CktDoc.h"
#include "interchange/PackageList.h"
#include "parts/Package.h"
#include "parts/Part.h"
#include "parts/PartPackage.h"

namespace {

// The value an instance shows: a resistor's, capacitor's or inductor's
// value from the model of its last part, else its package's value.
std::string InstanceValue(const CPartPackage& package) {
    const CPart* last = nullptr;
    for (const CPart* part : package.m_parts)
        if (part != nullptr) last = part;
    // Null slots were passed over, so this is the last real part. An analog model's text is
    // returned even when it is empty; the package's own value is reached only without such a
    // model.
    const CBehavior* model = last != nullptr ? last->GetBehavior() : nullptr;
    if (model != nullptr && model->IsAnalogModel()) return model->GetValueText();
    return package.GetValueText();
}

std::string Instances(const CPartPackage& package) {
    std::string list;
    for (const CPart* part : package.m_parts) {
        if (part == nullptr) continue;
        if (!list.empty()) list += ", ";
        list += part->m_instanceName;
    }
    return list;
}

}  // namespace

std::string GetBillOfMaterialsText(CCktDoc& doc) {
    // Stale wires and the nodes are brought up to date before the lists are read, so making the
    // text can change the document.
    doc.UpdateWiresIfStale();
    doc.RebuildNodes();
    std::string text = "Bill of Materials: " + doc.GetTitle() + "\n\n";
    text += "device name\tDevice Title\tPackage\tProp. Value\tPart Instances\n";
    const BoardNames names(doc);
    for (CElementInList* element : doc.GetPartPackages()) {
        auto* package = dynamic_cast<CPartPackage*>(element);
        if (package == nullptr) continue;
        const std::string value = InstanceValue(*package);
        const std::string head = names.Of(*package) + "\t" + package->m_deviceName + "\t";
        // The three forms all keep five columns. The head fills two of them, so a package-less
        // instance with value 5 becomes name, title, an empty package column, 5 and its parts;
        // without a value both middle columns stay empty.
        if (package->GetPackage() != nullptr)
            text +=
                head + PackageNameOf(*package) + "\t" + value + "\t" + Instances(*package) + "\n";
        else if (!value.empty())
            text += head + "\t" + value + "\t" + Instances(*package) + "\n";
        else
            text += head + "\t\t" + Instances(*package) + "\n";
    }
    text += "\n";
    for (CElementInList* element : doc.GetParts()) {
        auto* part = dynamic_cast<CPart*>(element);
        // A part with a package was already listed in its package's line above, so taking it here
        // would count it twice. The lines made here leave the first and third columns empty, as
        // such a part has neither board name nor package.
        if (part == nullptr || part->GetPartPackage() != nullptr) continue;
        const CBehavior* model = part->GetBehavior();
        if (model != nullptr && model->IsAnalogModel())
            text += "\t" + part->m_deviceName + "\t\t" + model->GetValueText() + "\t" +
                    part->m_instanceName + "\n";
        else
            text += "\t" + part->m_deviceName + "\t\t\t" + part->m_instanceName + "\n";
    }
    return text;
}
