#pragma once
// The device instance: the sections of one physical device placed as
// separate parts share one, with the device's identity, its section table,
// which slots the parts occupy, the package whose pads it uses and the pin
// map from section pins to pads.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/ElementInList.h"

class CCktDoc;
class CMiniPartPin;
class CPackage;
class CPart;
class CPartPin;
class CPartTemplate;

// One pin-map entry: which symbol pin of which section goes to which pad.
class CPackagePin : public CElementInList {
    Z9_DECLARE_SERIAL(CPackagePin)
public:
    CPackagePin() = default;
    CPackagePin(const CPackagePin& other);
    // From a part-pin record of a template; `ownerName` is the instance
    // name of the part that holds it, when there is one.
    CPackagePin(const CPartPin& pin, const std::string& ownerName);
    // From a model-pin record; `ownerName` as above.
    CPackagePin(const CMiniPartPin& pin, const std::string& ownerName);
    CPackagePin& operator=(const CPackagePin&) = delete;
    CElementInList* Clone() const override { return new CPackagePin(*this); }

    void Serialize(Archive& ar) override;
    bool IsEqual(const CPackagePin& other) const;

    std::string m_ownerName;
    std::string m_symbolPinName;
    std::string m_padName;
    std::string m_netName;
    std::string m_pinType;
    std::string m_extraText;
    std::string m_devicePinName;
    int16_t m_ordinal = -1;
    std::string m_group;
};

class CPartPackage : public CElementInList {
    Z9_DECLARE_SERIAL(CPartPackage)
public:
    // The pin map owns its entries through their counts.
    struct ReleaseEntry {
        void operator()(CPackagePin* pin) const;
    };
    using PinMapEntry = std::unique_ptr<CPackagePin, ReleaseEntry>;

    CPartPackage() = default;
    // A device instance for one part: its identity, a copy of the package it
    // has now (or carries from an import), one free group of its sections.
    CPartPackage(CPart& part, CCktDoc* doc);
    // A device instance from a template's package data: one group for the
    // template and one for each further section, all slots free, and the
    // template's pin map; no name yet.
    CPartPackage(const CPartTemplate& partTemplate, CCktDoc* doc);
    // Everything CopyFrom takes; no parts.
    CPartPackage(const CPartPackage& other);
    CPartPackage& operator=(const CPartPackage&) = delete;
    // Lets the parts go without touching them, deletes the pin map and
    // gives up the package.
    ~CPartPackage() override;
    CElementInList* Clone() const override { return new CPartPackage(*this); }
    // A copy holding clones of this instance's parts in their slots.
    virtual CPartPackage* Duplicate() const;

    // ---- naming ----
    const std::string& GetName() const { return m_name; }
    void SetName(const std::string& name) { m_name = name; }
    void SetNameFromPrefix(const std::string& suffix);
    void MakeNameUnique(CCktDoc* doc);

    // ---- slots ----
    // Slot -1 asks for the first free slot of the part's device name; a
    // part that finds none becomes a power section in a new slot.
    int AddPart(CPart* part, int slot, bool recordUndo);
    void AddPartAtSection(CPart* part, int slot, bool recordUndo);
    bool RemovePart(CPart* part, bool recordUndo);
    // Empties the part list and frees every slot; the parts keep their link.
    void RemoveAllParts();
    int CountFreeSections(const std::string& name) const;
    int FindFreeSection(const std::string& name) const;
    bool HasFreeSection(const std::string& name) const { return FindFreeSection(name) >= 0; }
    std::string GetSectionName(int slot) const;
    // The slot count of the first group of that name; every group's for
    // the empty name; -1 when no group has the name.
    int FindPin(const std::string& name) const;
    CPart* FindPartBySection(const std::string& letters) const;
    int GetGroupCount() const;

    // ---- pin map ----
    CPackagePin* FindPinMapEntry(const std::string& name, const std::string& group);
    void RefreshPinMap();
    void CopyPinMap(const CPartPackage& other);
    // False when two pins that share a pad are wired to different nets.
    bool CheckSharedPadNets() const;
    void ScanPartPins(const CPart& part) const;
    // Takes the entry at that position (null leaves a hole).
    void SetPinMapEntry(int position, CPackagePin* pin);
    CPackagePin* GetPinMapEntry(int position) const;
    int GetPinMapSize() const { return static_cast<int>(m_pinMap.size()); }
    // Takes the entry out of the map (the later ones move up) and releases it.
    void RemovePinMapEntry(int position);
    void AppendPinMapEntry(CPackagePin* pin) { SetPinMapEntry(GetPinMapSize(), pin); }

    // ---- package ----
    CPackage* GetPackage() const { return m_pPackage; }
    // Takes one reference on the new package and gives up the old one.
    void SetPackage(CPackage* package);
    // The value the board exports and the bill of materials write for the
    // device: its first part's value as it stands now (the parameter the
    // part names as its value, else a resistor's, capacitor's or
    // inductor's own value), else the text stored with the package. A
    // loaded circuit keeps no value with its packages, and an edit changes
    // the part, not the package. Empty without a package.
    std::string GetValueText() const;

    // ---- copying and comparing ----
    void CopyFrom(const CPartPackage& other);
    using CElementInList::CopyFrom;
    bool IsEqual(const CPartPackage& other) const;
    // Takes over the other's package names and pin table.
    void CopyPackageData(const CPartPackage& other);

    // The package block of the "WD" PCB export; empty without a package.
    std::string FormatPackageBlock() const;

    // ---- records ----
    void Serialize(Archive& ar) override;
    void WriteFullRecord(Archive& ar) const;
    void ReadFullRecord(Archive& ar);
    void WriteAliasFlags(Archive& ar) const;
    void ReadAliasFlags(Archive& ar);

    // A device instance is shared by the document's list and its parts, so
    // the load's hold is counted like theirs.
    bool HoldForLoad() override;
    void LoadHoldAdopted() override;
    bool LoadReadDone() override;
    void ReleaseLoadHold() override;
    int Release() override { return ReleaseShared(); }
    void Delete() override { Release(); }

    std::string m_name;
    std::string m_packageName;
    std::string m_packageInfo;
    std::string m_deviceName;
    std::string m_namePrefix;
    std::vector<std::string> m_sectionNames;
    std::vector<uint16_t> m_sectionStart;
    std::vector<uint16_t> m_sectionCount;
    std::vector<CPart*> m_parts;
    std::vector<int32_t> m_slotUsed;
    int32_t m_packageNumber = -1;
    std::string m_manufacturer;
    std::string m_category;
    int32_t m_categoryId = -1;
    int32_t m_manufacturerId = -1;
    std::string m_description;
    std::string m_familyName;
    std::string m_auxText;

private:
    CPackage* m_pPackage = nullptr;
    std::vector<PinMapEntry> m_pinMap;

    void AddGroup(const std::string& name, int start, int count);
    // Sets the slot's flag, the part's slot and letters, the link and the
    // optional undo step shared by both ways of adding a part.
    void OccupySlot(CPart* part, int slot, bool recordUndo);
    void RecordAssignment(int kind, const CPart& part, int slot) const;
    void ReadPinMap(Archive& ar);
};
