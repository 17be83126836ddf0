// The element arrays of a circuit file, read in the file's order through
// the document's load steps: a version word, then parts, vertices, segments
// and wires, each part's pin holders, and while bytes are left the letters
// with their label links, the nodes and the device models.
#include <cstdint>
#include <span>

#include "document/CktDoc.h"
#include "model/ExtPin.h"
#include "model/Letter.h"
#include "model/PinList.h"
#include "model/wiring_support.h"
#include "platform/Archive.h"
#include "platform/FileVersion.h"
#include "platform/ScriptedUi.h"

namespace {

void ReadLists(Archive& in, CCktDoc& doc) {
    doc.GetParts().Serialize(in);
    doc.GetVertices().Serialize(in);
    doc.GetSegments().Serialize(in);
    doc.GetWires().Serialize(in);
    doc.AdoptLoadedElements();
    for (CElementInList* e : doc.GetParts()) {
        auto* part = static_cast<CPartBase*>(e);
        if (part == nullptr) continue;
        part->GetExtPins()->Serialize(in);
        part->GetIntPins()->Serialize(in);
        for (CElementInList* pin : part->GetExtPins()->Group(0))
            if (pin != nullptr) static_cast<CExtPin*>(pin)->SetPart(part);
    }
    if (in.AtEnd()) return;
    doc.GetLetters().Serialize(in);
    for (CElementInList* e : doc.GetLetters())
        if (e != nullptr) static_cast<CLetter*>(e)->LoadLinks(in);
    if (in.AtEnd()) return;
    doc.GetNodes().Serialize(in);
    if (in.AtEnd()) return;
    doc.GetDevModels().Serialize(in);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const uint16_t version = static_cast<uint16_t>(data[0] | data[1] << 8);
    FileVersionScope versions(version, version);
    TestCircuit c;
    ScriptedUi ui;  // takes the messages a damaged record shows
    try {
        Archive in(std::span<const uint8_t>(data + 2, size - 2));
        {
            DocumentLoadScope loading(c.doc);
            in.ReadWhole([&] { ReadLists(in, c.doc); });
        }
        c.doc.LinkOldIndexes();
        c.doc.CheckPinIndexes();
        c.doc.NumberNodes();
        c.doc.RebuildNodes();
    } catch (const ArchiveError&) {
    }
    return 0;
}
