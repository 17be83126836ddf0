// The placed part in the circuit file: its element record, the five
// per-part sections the document writes after its lists, and the records
// of its two pin-record kinds. Every count and index read is checked
// against the bytes left and the lists it names before it is used.
#include <algorithm>
#include <set>

#include "behaviors/Behavior.h"
#include "behaviors/BehaviorFactory.h"
#include "behaviors/ModelClass.h"
#include "model/ExtPin.h"
#include "model/IntPin.h"
#include "model/Letter.h"
#include "parts/Package.h"
#include "parts/Part.h"
#include "parts/PartPackage.h"
#include "parts/PinGroups.h"
#include "platform/FileVersion.h"
#include "platform/Ui.h"
#include "symbols/GraphicObject.h"
#include "symbols/Symbol.h"

namespace {

size_t BytesLeftPartRecords(const Archive& ar) { return ar.Bytes().size() - ar.Position(); }

void WriteRect(Archive& ar, const CRect& r) { ar << r.left << r.top << r.right << r.bottom; }

void ReadRect(Archive& ar, CRect& r) { ar >> r.left >> r.top >> r.right >> r.bottom; }

// A package record that older files keep beside the part; read and let go.
void DropOldPackageRecord(Archive& ar) {
    CPackage dropped;
    dropped.Serialize(ar);
}

// The size mark and live count of a pin group, as the record holds them.
struct GroupCounts {
    int32_t sizeMark = 0;
    int32_t live = 0;
};

GroupCounts ReadGroupCounts(Archive& ar) {
    GroupCounts counts;
    ar >> counts.sizeMark >> counts.live;
    return counts;
}

// Each slot stands for at least one two-byte reference or field further on:
// a count the rest of the file cannot hold is a damaged record.
void CheckGroupCounts(Archive& ar, const GroupCounts& counts, const char* what) {
    if (counts.sizeMark < 0 || counts.live < 0 || counts.live > counts.sizeMark ||
        static_cast<uint64_t>(counts.sizeMark) * 2 > BytesLeftPartRecords(ar))
        ar.Fail(std::string("bad pin counts of the ") + what + " pins of a part");
}

void WriteStringMap(Archive& ar, const std::map<std::string, std::string>& map) {
    ar.WriteWord(static_cast<uint16_t>(map.size()));
    for (const auto& [key, value] : map) ar << key << value;
}

void ReadStringMap(Archive& ar, std::map<std::string, std::string>& map) {
    const uint16_t n = ar.ReadWord();
    for (uint16_t i = 0; i < n; ++i) {
        std::string key = ar.ReadString();
        map[key] = ar.ReadString();
    }
}

// Records only this part holds: each one read is adopted here, and one that
// another holder already took is a damaged file. Null entries stay.
template <class T>
std::vector<T*> ReadOwnedRecords(Archive& ar) {
    const std::vector<T*> records = ar.ReadObjArrayAs<T>();
    // Every record is checked before any is adopted: on a failure the load
    // still holds them all and frees each once.
    std::set<const Persistent*> seen;
    for (const T* record : records) {
        if (record != nullptr && (!ar.IsHeldByLoad(record) || !seen.insert(record).second))
            ar.Fail(std::string("a record of class '") + T::StaticClassRecord()->name +
                    "' stored where another part holds it");
    }
    for (T* record : records) ar.Adopt(record);
    return records;
}

// A model read by reference: the first holder adopts it from the load,
// later ones share it with a count each.
CBehavior* ReadModelReference(Archive& ar) {
    CBehavior* model = ar.ReadObjectAs<CBehavior>();
    if (ar.IsHeldByLoad(model)) ar.Adopt(model);
    return model;
}

}  // namespace

CPart* ReadCPartPointer(Archive& ar) { return ar.ReadObjectAs<CPart>(); }

// ---- pin records ------------------------------------------------------------------

void CMiniPartPin::Serialize(Archive& ar) {
    CElementInList::Serialize(ar);
    if (ar.IsStoring()) {
        const uint16_t w = FileVersionWritten;
        ar << spareNumber << symbolPinName << modelPinName << active;
        if (w > 17) ar << bitNumber;
        if (w >= 90) ar << electricalType << pinName << symbolPinId << modelPinId;
        return;
    }
    const uint16_t v = FileVersionRead;
    ar >> spareNumber >> symbolPinName >> modelPinName >> active;
    if (v > 17) ar >> bitNumber;
    if (v >= 90) ar >> electricalType >> pinName >> symbolPinId >> modelPinId;
}

void CPartPin::Serialize(Archive& ar) {
    CElementInList::Serialize(ar);
    if (ar.IsStoring()) {
        const uint16_t w = FileVersionWritten;
        // Saves are all past the gates of the pads and the bit; the versions
        // before them are written as their readers expect.
        ar << spareNumber << symbolPinName << modelPinName << active;
        if (w > 21) ar << packagePins;
        if (w > 28) ar << bitNumber;
        if (w > 90) ar << electricalType << group << pinName;
        if (w >= 95) ar << modelPinId << modelPinPosition;
        return;
    }
    const uint16_t v = FileVersionRead;
    ar >> spareNumber >> symbolPinName >> modelPinName >> active;
    if (v > 21) ar >> packagePins;
    if (v > 28) ar >> bitNumber;
    if (v > 90) ar >> electricalType >> group >> pinName;
    if (v >= 95) ar >> modelPinId >> modelPinPosition;
}

// ---- element record ---------------------------------------------------------------

void CPart::Serialize(Archive& ar) {
    TemplateArchiveFlag = false;
    CElementInList::Serialize(ar);
    if (ar.IsStoring())
        StoreElementRecord(ar);
    else
        LoadElementRecord(ar);
}

void CPart::StoreElementRecord(Archive& ar) {
    const uint16_t w = FileVersionWritten;
    WriteRect(ar, m_rect);
    WriteRect(ar, m_oldRect);
    CIntPinArray& ints = m_intPins->Group(0);
    CExtPinArray& exts = m_extPins->Group(0);
    for (CMyObArray* group : {static_cast<CMyObArray*>(&ints), static_cast<CMyObArray*>(&exts)}) {
        group->SetSizeMark(group->GetSize());
        group->SetLiveCount(group->GetSize());
        ar << group->GetSizeMark() << group->GetLiveCount();
    }
    if (w > 47) ar << m_deviceName;
    if (w <= 24) {
        // The oldest files keep each pin's fields in its slot.
        for (CElementInList* pin : ints) {
            if (pin != nullptr)
                pin->Serialize(ar);
            else
                CIntPin().Serialize(ar);
        }
        for (CElementInList* pin : exts) {
            if (pin != nullptr)
                pin->Serialize(ar);
            else
                CExtPin().Serialize(ar);
        }
    } else {
        for (CElementInList* pin : ints) ar.WriteObject(pin);
        for (CElementInList* pin : exts) ar.WriteObject(pin);
    }
    RepairCrossedPinLinks();
    ar.WriteByte(0);
    ar << m_x << m_y;
    ar << m_orientSpare << m_rotation << m_flipHorizontal << m_flipVertical;
    ar << m_instanceName;
    StoreSymbolAndModel(ar);
    ar.WriteObjArray(AttachedForArchive());
    if (w > 3) ar << m_namePrefix;
    BuildPartPins();
    if (w > 13) ar.WriteObjArray(std::vector<Persistent*>(m_partPins.begin(), m_partPins.end()));
    if (w > 14) ar << m_category << m_description << m_manufacturer;
    if (w > 21) {
        ar << m_packageName << m_partsPerPackage << m_section;
        ar.WriteWord(1);
        ar.WriteWord(w > 90 && m_useExternalModel != 0 ? 2 : 1);
        ar << m_lastWord;
    }
}

std::vector<Persistent*> CPart::AttachedForArchive() const {
    std::vector<Persistent*> items;
    for (const auto& item : m_attached) items.push_back(item.get());
    return items;
}

void CPart::StoreSymbolAndModel(Archive& ar) {
    if (m_pSymbol) {
        m_pSymbol->Serialize(ar);
        m_pSymbol->SetPart(this);
    } else {
        // A part always reads a symbol back: one without stores an empty one.
        CSymbol empty;
        empty.Serialize(ar);
    }
    CBehavior* model = m_pBehavior;
    ar.WriteLong(model != nullptr ? model->GetIndex() : -1);
    if (model == nullptr) return;
    const int16_t modelClass = model->GetModelClass();
    const int16_t group =
        model->IsDigitalModel() ? int16_t(4) : static_cast<int16_t>(ModelClassToGroup(modelClass));
    const uint16_t w = FileVersionWritten;
    ar << modelClass;
    if (w > 12) ar << group;
    // The shared subcircuit and macro models stand in the document's lists;
    // the part names them by its model index. Files before version 24 keep
    // a model of the part's own in place, made again from its class.
    if (group == 4 || group == 5 || group == 6 || (group != 2 && group != 3 && w >= 24))
        ar.WriteObject(model);
    else if (group != 2 && group != 3)
        model->Serialize(ar);
    model->SetOwnerPart(this);
}

void CPart::LoadElementRecord(Archive& ar) {
    const uint16_t v = FileVersionRead;
    ReadRect(ar, m_rect);
    ReadRect(ar, m_oldRect);
    const GroupCounts ints = ReadGroupCounts(ar);
    const GroupCounts exts = ReadGroupCounts(ar);
    if (v > 47) {
        ar >> m_deviceName;
        m_savedDeviceName = m_deviceName;
    }
    CheckGroupCounts(ar, ints, "internal");
    CheckGroupCounts(ar, exts, "external");
    SetPinListStateNoRebuild(ints.sizeMark, 0, exts.sizeMark, 0);
    LoadPinGroup(ar, m_intPins->Group(0), ints.live, Z9_CLASS(CIntPin), true);
    LoadPinGroup(ar, m_extPins->Group(0), exts.live, Z9_CLASS(CExtPin), false);
    RepairCrossedPinLinks();
    ar.ReadByte();
    ar >> m_x >> m_y;
    ar >> m_orientSpare >> m_rotation >> m_flipHorizontal >> m_flipVertical;
    ar >> m_instanceName;
    LoadSymbolAndModel(ar);
    for (Persistent* item : ar.ReadObjArray(Z9_CLASS(TGraphicObject))) {
        // Attached items do not outlive a save and reload.
        if (ar.IsHeldByLoad(item)) ar.Discard(item);
    }
    m_attached.clear();
    if (v > 3) ar >> m_namePrefix;
    if (v < 28 || v <= 3) GetNamePrefix();
    if (v > 13) {
        LoadPartPins(ar);
        if (v < 140) BuildMiniPinsFromPartPins();
    }
    if (v > 14) ar >> m_category >> m_description >> m_manufacturer;
    if (v > 21) {
        ar >> m_packageName >> m_partsPerPackage >> m_section;
        // Each section is written out as a copy of every pin record.
        if (m_partsPerPackage < 0 || m_partsPerPackage > kMaxPinGroups)
            ar.Fail("parts per package " + std::to_string(m_partsPerPackage) + " out of range");
        if (ar.ReadWord() == 0 && v < 90) DropOldPackageRecord(ar);
        uint16_t external = ar.ReadWord();
        m_useExternalModel = external >= 2 ? 1 : 0;
        if (external >= 2) external -= 2;
        if (external == 0 && v < 90) DropOldPackageRecord(ar);
        ar >> m_lastWord;
    }
    if (v < 130) AssignPinTypes();
    FillEmptyPinNames();
}

void CPart::LoadPinGroup(Archive& ar, CMyObArray& group, int live, const ClassRecord* cls,
                         bool internal) {
    if (FileVersionRead <= 24) {
        // The oldest files keep the pins' fields in place, one per slot.
        for (int slot = 0; slot < std::min(live, group.GetSize()); ++slot)
            if (CElementInList* pin = group.GetElement(slot)) pin->Serialize(ar);
        return;
    }
    if (internal)
        m_intPins->ReleaseAll();
    else
        for (int g = 0; g < 2; ++g) m_extPins->Group(g).ReleaseAll();
    for (int i = 0; i < live; ++i) {
        auto* pin = static_cast<CElementInList*>(ar.ReadObject(cls));
        // A pin has one group; a reference to one held elsewhere is damage.
        if (pin != nullptr && !ar.IsHeldByLoad(pin))
            ar.Fail("a pin of a part stored where another part holds it");
        ar.Adopt(pin);
        int slot = 0;
        group.AddElement(pin, slot);
        if (pin == nullptr) continue;
        pin->AddRef();
        if (internal)
            static_cast<CIntPin*>(pin)->SetPart(this);
        else
            static_cast<CExtPin*>(pin)->SetPart(this);
    }
}

void CPart::LoadSymbolAndModel(Archive& ar) {
    const uint16_t v = FileVersionRead;
    auto symbol = std::make_unique<CSymbol>();
    symbol->Serialize(ar);
    SetSymbol(std::move(symbol));
    m_pTemplate = nullptr;
    ar >> m_modelIndex;
    if (m_modelIndex < 0) {
        if (v < 133)
            ShowMessage(
                "Problem opening circuit. Behavior index < 0.  Please contact tech. support.");
        return;
    }
    ar >> m_modelClass;
    if (v > 12)
        ar >> m_modelGroup;
    else
        m_modelGroup = ModelClassToGroup(m_modelClass);
    CBehavior* model = nullptr;
    if (m_modelGroup == 4 || m_modelGroup == 5 || m_modelGroup == 6) {
        model = ReadModelReference(ar);
        SetBehavior(model);
    } else if (m_modelGroup == 2 || m_modelGroup == 3) {
        return;  // the document links the shared model by the model index
    } else if (v >= 24) {
        model = ReadModelReference(ar);
        SetBehavior(model);
    } else {
        model = CreateBehavior(m_modelClass, m_externalModelName);
        if (model == nullptr) ar.Fail("a part of an unknown model class");
        // The part holds the model before it reads, so a failed read frees it.
        SetBehavior(model);
        model->Serialize(ar);
    }
    if (model == nullptr) return;
    model->InitDevInfo(m_modelClass);
    model->SetOwnerPart(this);
}

void CPart::LoadPartPins(Archive& ar) {
    ClearPartPins();
    for (CPartPin* pin : ReadOwnedRecords<CPartPin>(ar))
        if (pin != nullptr) pin->SetIndex(m_partPins.Add(pin));
}

void CPart::RepairCrossedPinLinks() {
    CIntPinArray& ints = m_intPins->Group(0);
    CExtPinArray& exts = m_extPins->Group(0);
    for (int i = 0; i < exts.GetSize(); ++i) {
        CExtPin* ext = exts.GetElementAs(i);
        if (ext == nullptr) continue;
        const int g = ext->firstIntPin;
        CIntPin* first = ints.GetElementAs(g);
        if (first == nullptr) continue;
        const int t = first->extPinIndex;
        if (t <= i) continue;
        CExtPin* other = exts.GetElementAs(t);
        if (other == nullptr) continue;
        CIntPin* second = ints.GetElementAs(other->firstIntPin);
        if (second == nullptr) continue;
        std::swap(first->extPinIndex, second->extPinIndex);
    }
}

// ---- the per-part sections --------------------------------------------------------

void CPart::WritePackageRecord(Archive& ar) {
    CPackage* package = GetPackageRecord();
    ar.WriteWord(package != nullptr ? 0 : 1);
    if (package != nullptr) package->Serialize(ar);
    ar << m_lastWord << m_spareCount << m_sectionSuffix;
}

void CPart::ReadPackageRecord(Archive& ar) {
    const uint16_t v = FileVersionRead;
    ReadImportPackage(ar);
    if (v < 92 && ar.ReadWord() == 0) {
        // The second record replaces the first, which lives on until the
        // load is done: the aliases it read may be named again further on.
        if (m_pImportLink != nullptr) m_droppedOnLoad.push_back(m_pImportLink);
        m_pImportLink = nullptr;
        auto second = std::make_unique<CPackage>();
        second->Serialize(ar);
        SetImportLink(second.release());
    }
    ar >> m_lastWord >> m_spareCount >> m_sectionSuffix;
    if (v <= 130 && !m_sectionSuffix.empty() && m_partsPerPackage > 1)
        m_instanceName += m_sectionSuffix;
}

void CPart::ReadImportPackage(Archive& ar) {
    if (m_pImportLink != nullptr) {
        m_droppedOnLoad.push_back(m_pImportLink);
        m_pImportLink = nullptr;
    }
    if (ar.ReadWord() != 0) return;
    auto package = std::make_unique<CPackage>();
    package->Serialize(ar);
    SetImportLink(package.release());
}

void CPart::ReleaseDroppedOnLoad() {
    std::vector<CElementInList*> dropped;
    dropped.swap(m_droppedOnLoad);
    for (CElementInList* element : dropped) element->Release();
}

void CPart::WriteExtendedRecord(Archive& ar) {
    const uint16_t w = FileVersionWritten;
    ar.WriteObject(m_pPartPackage);
    ar.WriteObjArray(std::vector<Persistent*>(m_miniPins.begin(), m_miniPins.end()));
    if (m_pPartPackage != nullptr) m_pPartPackage->WriteFullRecord(ar);
    ar << m_origDeviceName;
    if (w > 134) ar << m_savedDeviceName;
    if (w > 135) {
        ar.WriteObject(m_pAltBehavior);
        if (m_pAltBehavior != nullptr) {
            WriteStringMap(ar, m_analogToDigitalPins);
            WriteStringMap(ar, m_digitalToAnalogPins);
        }
    }
    if (w > 137) ar.WriteShort(static_cast<int16_t>(m_isDevice));
    if (w > 140) {
        ar << m_templateName << m_padLookup1;
        for (CElementInList* pin : m_intPins->Group(0))
            if (pin != nullptr) static_cast<CIntPin*>(pin)->StoreExtra(ar);
        for (CElementInList* pin : m_extPins->Group(0))
            if (pin != nullptr) static_cast<CExtPin*>(pin)->StoreLabels(ar);
    }
    if (w > 143) ar.WriteObject(GetLabel());
}

void CPart::ReadExtendedRecord(Archive& ar) {
    const uint16_t v = FileVersionRead;
    auto* package = ar.ReadObjectAs<CPartPackage>();
    if (package != nullptr) package->AddRef();
    if (m_pPartPackage != nullptr) m_pPartPackage->Release();
    m_pPartPackage = package;
    ClearMiniPins();
    for (CMiniPartPin* record : ReadOwnedRecords<CMiniPartPin>(ar)) {
        const int slot = m_miniPins.Add(record);
        if (record == nullptr) continue;
        record->AddRef();
        record->SetIndex(slot);
        record->owner = this;
    }
    if (m_pPartPackage != nullptr) m_pPartPackage->ReadFullRecord(ar);
    ar >> m_origDeviceName;
    if (v > 134)
        ar >> m_savedDeviceName;
    else
        m_savedDeviceName = m_deviceName;
    if (v > 135) {
        CBehavior* alternate = ReadModelReference(ar);
        SetAltBehavior(alternate);
        if (alternate != nullptr) {
            ReadStringMap(ar, m_analogToDigitalPins);
            ReadStringMap(ar, m_digitalToAnalogPins);
        }
    }
    if (v > 137) m_isDevice = ar.ReadShort();
    if (v > 140) {
        ar >> m_templateName >> m_padLookup1;
        for (CElementInList* pin : m_intPins->Group(0))
            if (pin != nullptr) static_cast<CIntPin*>(pin)->LoadExtra(ar);
        for (CElementInList* pin : m_extPins->Group(0))
            if (pin != nullptr) static_cast<CExtPin*>(pin)->LoadLabels(ar);
    }
    if (v > 143) SetLabel(ar.ReadObjectAs<CLetter>());
}

void CPart::WriteAliasFlags(Archive& ar) const {
    if (m_pPartPackage != nullptr) m_pPartPackage->WriteAliasFlags(ar);
}

void CPart::ReadAliasFlags(Archive& ar) {
    if (m_pPartPackage != nullptr) m_pPartPackage->ReadAliasFlags(ar);
}

void CPart::WriteDisplaySwitches(Archive& ar) const {
    if (FileVersionWritten < 153) return;
    for (int32_t word : m_displayValues) ar << word;
    for (int32_t word : m_reservedDisplay) ar << word;
    for (int32_t word : m_displayOverrides) ar << word;
}

void CPart::ReadDisplaySwitches(Archive& ar) {
    if (FileVersionRead < 153) return;
    for (int32_t& word : m_displayValues) ar >> word;
    for (int32_t& word : m_reservedDisplay) ar >> word;
    for (int32_t& word : m_displayOverrides) ar >> word;
}

void CPart::WriteSecondPinLabels(Archive& ar) {
    if (FileVersionWritten <= 154) return;
    for (CElementInList* pin : m_extPins->Group(0))
        if (pin != nullptr) static_cast<CExtPin*>(pin)->StoreSecondLabel(ar);
}

void CPart::ReadSecondPinLabels(Archive& ar) {
    if (FileVersionRead <= 154) return;
    for (CElementInList* pin : m_extPins->Group(0))
        if (pin != nullptr) static_cast<CExtPin*>(pin)->LoadSecondLabel(ar);
}
