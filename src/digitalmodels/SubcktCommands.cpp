/*
 * Replaces the models of digital subcircuit parts with fresh ones read from the parts database.
 * The parts are gathered first, then updated one by one, and the document is marked so that its
 * wiring is built again.
 */
#include "digitalmodels/SubcktCommands.h"

#include <vector>

#include "digitalmodels/SubcktModel.h"
#include "digitalmodels/SubcktPart.h"
#include "document/ChoosePart.h"
#include "document/CktDoc.h"
#include "partsdb/PartsDatabase.h"
#include "platform/Ui.h"

int UpdateSubcktPartsFromDatabase(CCktDoc& doc, PartsDatabase& parts, bool selectedOnly) {
    std::vector<TSubCkt*> chosen;
    if (selectedOnly) {
        // The part command acts on the first selected part alone, as the
        // other part commands do; a subcircuit's own document has none.
        auto* part = dynamic_cast<TSubCkt*>(doc.FirstSelectedPart());
        if (part != nullptr && !doc.IsSubcircuitDocument()) chosen.push_back(part);
    } else {
        for (int i = 0; i < doc.GetParts().GetSize(); ++i)
            if (auto* part = dynamic_cast<TSubCkt*>(doc.GetParts().GetElement(i)))
                chosen.push_back(part);
    }
    int updated = 0;
    for (TSubCkt* part : chosen) {
        // Checked as each part is reached, so the parts before it keep their fresh models although
        // the answer is -1.
        if (part->probing != 0) {
            // The parts before it have taken their fresh models already:
            // their nets must be built again.
            if (updated > 0) {
                doc.wiringOutOfDate = true;
                doc.circuitChangedSinceRun = true;
                doc.SetModifiedFlag(true);
            }
            ShowMessage("Subcircuit is open for probing.  Can't update.");
            return -1;
        }
        TSubcktModel* old = part->GetSubcktModel();
        if (old == nullptr) continue;
        part->ClearPinNets();
        auto* fresh = new TSubcktModel;
        // This reference keeps the model alive through the reading and the handover, and is
        // dropped at the end of the pass whether or not the part took it.
        fresh->AddRef();
        fresh->SetDocument(&doc);
        if (fresh->UpdateFromDatabase(parts, *old)) {
            part->SetBehavior(fresh);
            fresh->SetOwnerPart(part);
            fresh->SetDocument(&doc);
            ++updated;
        }
        fresh->Release();
    }
    // Marked even when nothing was updated, because pin nets are cleared before the database is
    // read; the document counts as modified only if a model was replaced.
    doc.wiringOutOfDate = true;
    doc.circuitChangedSinceRun = true;
    if (updated > 0) doc.SetModifiedFlag(true);
    return updated;
}

void OnUpdateSubcktsFromDatabase(CCktDoc& doc, bool selectedOnly) {
    PartsDatabase* parts = ChoosePartHooks::Get().GetParts();
    if (parts == nullptr || !parts->IsDatabaseOpen()) {
        ShowMessage("The parts database is not open.");
        return;
    }
    UpdateSubcktPartsFromDatabase(doc, *parts, selectedOnly);
}
