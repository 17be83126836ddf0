/*
 * Builds, copies and tears down a part of a circuit, and answers what its symbol and other callers
 * ask about pins, levels, fonts and display switches. A part owns its symbol, its two pin lists
 * and its pin records, while its active and alternative models are reference counted and may be
 * shared with other parts. The constructors first call ResetState, which leaves empty pin lists
 * and no models, and then fill the part in. Symbol, pins, records and models point back at the
 * part, so code that replaces one has to detach the old object and relink the new. Name lookups go
 * from a pin record to a model pin by name, while symbol pins and schematic pins are matched by
 * position.
 */
#include "parts/Part.h"

#include <algorithm>
#include <limits>

#include "behaviors/BehPin.h"
#include "behaviors/Behavior.h"
#include "behaviors/PrimitiveBehavior.h"
#include "behaviors/PrimitiveModel.h"
#include "digital/PinDrive.h"
#include "document/CktDoc.h"
#include "editor/SchematicSettings.h"
#include "model/ExtPin.h"
#include "model/IntPin.h"
#include "model/Letter.h"
#include "model/TextUtil.h"
#include "model/Wire.h"
#include "partsdb/PartTemplate.h"
#include "partsdb/SymbolTemplate.h"
#include "platform/Ui.h"
#include "symbols/GraphicObject.h"
#include "symbols/Pin.h"
#include "symbols/Symbol.h"
#include "symbols/SymbolDisplaySettings.h"

Z9_IMPLEMENT_SERIAL(CPart, CPartBase, 0x80000004u)

bool IsSharedModelKind(const CBehavior* model) {
    // CopyFrom passes this answer to CopyModel: these kinds gain one more reference, and other
    // kinds are cloned for the new part. A null model counts as not shared, and CopyModel returns
    // null for it.
    return model != nullptr &&
           (model->IsMacro() || model->IsParamMacroModel() || model->IsParamSubckt());
}

// ---- construction ------------------------------------------------------------------

CPart::CPart() { ResetState(); }

// ResetState has to come first because it drops the symbol and both models. SetDocument follows
// SetSymbol and SetBehavior because it forwards the document only to what the part holds at that
// moment. Pins and rectangles are made only when there is a symbol.
CPart::CPart(std::unique_ptr<CSymbol> symbol, CBehavior* model, CCktDoc* doc) {
    ResetState();
    SetSymbol(std::move(symbol));
    SetBehavior(model);
    SetDocument(doc);
    m_useExternalModel = 0;
    m_partsPerPackage = 0;
    m_packageName.clear();
    m_section = -1;
    m_edited = 0;
    m_origDeviceName.clear();
    m_auxFlag = 0;
    if (m_pSymbol) {
        CreatePins();
        SetRectsFromSymbol();
    }
}

CPart::CPart(CCktDoc* doc) {
    ResetState();
    m_edited = 0;
    m_useExternalModel = 0;
    m_spareCount = 0;
    m_partsPerPackage = 0;
    m_section = 1;
    SetDocument(doc);
    if (m_pSymbol) SetRectsFromSymbol();
}

CPart::CPart(CPartTemplate& partTemplate, CCktDoc* doc) {
    m_auxFlag = 0;
    m_edited = 0;
    m_origDeviceName.clear();
    ResetState();
    // Set after ResetState, which clears this pointer. It is valid only during construction: the
    // last statement of the constructor nulls it, so the part does not depend on how long the
    // template lives.
    m_pTemplate = &partTemplate;
    m_isDevice = partTemplate.m_isDevice;
    if (const CSymbolTemplate* symbol = partTemplate.GetSymbol())
        SetSymbol(CSymbol::CSymbolFromTemplate(symbol->View()));
    m_useExternalModel = 0;
    m_spareCount = 0;
    m_section = 0;
    m_templateText = partTemplate.m_reservedText1;
    if (partTemplate.GetPackage() != nullptr) m_packageName = partTemplate.m_packageName;
    m_partsPerPackage = partTemplate.m_partsPerPackage;
    m_valueText = partTemplate.m_value;
    // No model is held yet, so this reaches just the symbol. The models get the same document
    // inside ownCopy below.
    SetDocument(doc);
    // Cloning keeps the template's models untouched, however the part later changes its own. The
    // copy gets its document here because SetBehavior and SetAltBehavior pass none on; those two
    // calls then take the part's reference.
    auto ownCopy = [this, doc](const CBehavior* model) -> CBehavior* {
        if (model == nullptr) return nullptr;
        auto* copy = static_cast<CBehavior*>(model->Clone());
        copy->SetDocument(doc);
        copy->SetOwnerPart(this);
        return copy;
    };
    SetBehavior(ownCopy(partTemplate.GetBehavior()));
    SetAltBehavior(ownCopy(partTemplate.GetAltBehavior()));
    m_analogToDigitalPins = partTemplate.m_analogToDigitalPins;
    m_digitalToAnalogPins = partTemplate.m_digitalToAnalogPins;
    m_namePrefix = partTemplate.m_schName;
    BuildMiniPinsFromTemplate(partTemplate.GetPartPins());
    m_deviceName = partTemplate.m_deviceName;
    if (m_pSymbol) {
        CreatePins();
        SetRectsFromSymbol();
    }
    std::string name = m_namePrefix;
    // A prefix of up to 15 characters is used whole. A longer one is cut to 13 characters plus an
    // underscore, so a prefix of 16 characters starts as a name of 14. Only the local name is
    // shortened; m_namePrefix keeps its full text.
    if (m_namePrefix.size() > 15) name = partTemplate.m_schName.substr(0, 13) + "_";
    m_instanceName = name;
    AssignInstanceName(name, false);
    m_groupStart = partTemplate.m_groupStart;
    m_origDeviceName = partTemplate.m_deviceName;
    m_savedDeviceName = partTemplate.m_deviceName;
    m_category = partTemplate.m_category;
    m_categoryId = partTemplate.m_categoryId;
    m_description = partTemplate.m_description;
    m_manufacturer = partTemplate.m_manufacturer;
    m_manufacturerId = partTemplate.m_manufacturerId;
    m_familyName = partTemplate.m_familyName;
    m_partId = partTemplate.m_dbId;
    m_lastWord = 0;
    AssignPinTypes();
    FillEmptyPinNames();
    m_pTemplate = nullptr;
}

CPart::CPart(const CPart& other) : CPartBase(other), SymbolPart() {
    // CopyFrom releases whatever models, link and pin lists the target holds, so the new object
    // must first be brought to a defined empty state.
    ResetState();
    CopyFrom(other);
}

CPart::~CPart() {
    // Closing a document must not stop at one part whose release fails.
    try {
        UnlinkLabel();
        if (m_symbolOpenInEditor != 0) ShowMessage("Symbol is still being edited.");
        ClearPartPins();
        ClearMiniPins();
        // The symbol holds a plain pointer back to its part, so that pointer is cleared before the
        // symbol is destroyed.
        if (m_pSymbol) m_pSymbol->SetPart(nullptr);
        m_pSymbol.reset();
        if (m_pImportLink != nullptr) {
            CElementInList* link = m_pImportLink;
            // The member is nulled before Release, so code that runs during the release and looks
            // at this part no longer finds the link.
            m_pImportLink = nullptr;
            link->Release();
        }
        ReleaseModel(m_pBehavior);
        ReleaseModel(m_pAltBehavior);
        ReleasePinHolders();
        m_attached.clear();
        LeavePackageSection();
        ReleaseDroppedOnLoad();
    } catch (const std::exception&) {
    }
}

void CPart::ResetState() {
    m_label = nullptr;
    m_runState = 0;
    m_isDevice = 1;
    m_pPartPackage = nullptr;
    for (int i = 0; i < kDisplaySwitchCount; ++i) {
        // The stored value of this one switch is left as it is, even when a live part is reset.
        if (i == kShowUnread) continue;
        m_displayValues[i] = 0;
        // Values are indexed by the switch itself but override flags by OverrideSlot, so the two
        // arrays must not be cleared with the same index.
        m_displayOverrides[OverrideSlot(static_cast<DisplaySwitch>(i))] = 0;
    }
    m_lastWord = 0;
    m_labelState = 0;
    SetSelected(false);
    m_instanceName.clear();
    m_padLookup1.clear();
    CreatePinLists();
    m_x = m_y = 0;
    m_orientSpare = m_rotation = m_flipHorizontal = m_flipVertical = 0;
    m_pTemplate = nullptr;
    // At construction nothing is held yet; on a live part what is held is
    // given up rather than lost.
    ReleaseModel(m_pBehavior);
    ReleaseModel(m_pAltBehavior);
    if (m_pSymbol) m_pSymbol->SetPart(nullptr);
    m_pSymbol.reset();
    m_attached.clear();
    if (m_pImportLink != nullptr) {
        CElementInList* link = m_pImportLink;
        m_pImportLink = nullptr;
        link->Release();
    }
    m_spareCount = 0;
    m_symbolOpenInEditor = 0;
    m_lastValue = -99999.0;
    // The limits start at opposite extremes: the maximum at the lowest double and the minimum at
    // the highest. An ordinary reading therefore lies above the one and below the other, and can
    // replace both.
    m_maxValue = -std::numeric_limits<double>::max();
    m_minValue = std::numeric_limits<double>::max();
}

void CPart::CreatePinLists() {
    // Old holders go first, so this also serves a live part, as in ReleaseContents. Afterwards
    // both lists exist and are empty.
    ReleasePinHolders();
    CreatePinHolders();
}

// ---- copying ------------------------------------------------------------------------

void CPart::CopyFrom(const CPart& other) {
    // Copying onto itself would destroy the source, since CopyContents clears the attached items,
    // pins and records before reading them from the other part.
    if (&other == this) return;
    m_pTemplate = other.m_pTemplate;
    m_auxFlag = other.m_auxFlag;
    m_lastValue = other.m_lastValue;
    m_maxValue = other.m_maxValue;
    m_minValue = other.m_minValue;
    m_isDevice = other.m_isDevice;
    m_sectionSuffix = other.m_sectionSuffix;
    m_valueText = other.m_valueText;
    m_useExternalModel = other.m_useExternalModel;
    m_edited = other.m_edited;
    m_origDeviceName = other.m_origDeviceName;
    m_templateText = other.m_templateText;
    m_deviceName = other.m_deviceName;
    m_savedDeviceName = other.m_savedDeviceName;
    m_templateName = other.m_templateName;
    m_padLookup1 = other.m_padLookup1;
    m_padLookup2 = other.m_padLookup2;
    m_instanceName = other.m_instanceName;
    m_namePrefix = other.m_namePrefix;
    CopyPlacementAndCatalog(other);
    m_partId = other.m_partId;
    m_externalModelName = other.m_externalModelName;
    m_spareCount = other.m_spareCount;
    // The other domain's model keeps its pin names: an undone, redone or
    // pasted copy switches domains as the original would.
    m_analogToDigitalPins = other.m_analogToDigitalPins;
    m_digitalToAnalogPins = other.m_digitalToAnalogPins;
    // A copy shows the part as the original does.
    std::copy(std::begin(other.m_displayValues), std::end(other.m_displayValues), m_displayValues);
    std::copy(std::begin(other.m_reservedDisplay), std::end(other.m_reservedDisplay),
              m_reservedDisplay);
    std::copy(std::begin(other.m_displayOverrides), std::end(other.m_displayOverrides),
              m_displayOverrides);

    // Label, package, import link and reference count belong to one particular part, so they are
    // not taken from the source. The count restarts at zero, which means references to this part
    // have to be taken after the copy.
    m_label = nullptr;
    m_pPartPackage = nullptr;
    if (m_pImportLink != nullptr) {
        CElementInList* link = m_pImportLink;
        m_pImportLink = nullptr;
        link->Release();
    }
    m_refCount = 0;

    CopyContents(other);
    // CopyModel returns a model that already carries this part's reference. It is stored directly,
    // because SetBehavior would add a second one that nothing gives back. The new reference is
    // taken before the old model is released.
    CBehavior* model = CopyModel(other.m_pBehavior, IsSharedModelKind(other.m_pBehavior));
    ReleaseModel(m_pBehavior);
    m_pBehavior = model;
    CBehavior* alt = CopyModel(other.m_pAltBehavior, IsSharedModelKind(other.m_pAltBehavior));
    ReleaseModel(m_pAltBehavior);
    m_pAltBehavior = alt;
}

void CPart::AssignFrom(const CPart& other) {
    // Narrower than CopyFrom: the instance name, the display switches, the recorded minimum and
    // maximum and the alternative model of this part stay as they were. The check protects the
    // source for the same reason as there.
    if (&other == this) return;
    m_pTemplate = other.m_pTemplate;
    m_deviceName = other.m_deviceName;
    m_spareName = other.m_spareName;
    m_namePrefix = other.m_namePrefix;
    CopyPlacementAndCatalog(other);
    m_externalModelName = other.m_externalModelName;

    CopyContents(other);
    // Sharing is decided by model group here, not by IsSharedModelKind. A source without a model
    // gives group -1, CopyModel then returns null, and this part ends up without a model too.
    const int16_t group = other.GetModelGroup();
    CBehavior* model =
        CopyModel(other.m_pBehavior, group == kGroupSubckt || group == kGroupParamMacro);
    // The replaced model may be shared with other parts: it is released,
    // never deleted outright.
    ReleaseModel(m_pBehavior);
    m_pBehavior = model;
}

void CPart::CopyPlacementAndCatalog(const CPart& other) {
    // The pointer is stored directly and not through SetDocument, so the symbol and models held at
    // this moment are not told. Both callers replace the symbol and the active model right
    // afterwards.
    m_pDoc = other.m_pDoc;
    m_modelClass = other.m_modelClass;
    m_digitalTypeId = other.m_digitalTypeId;
    m_x = other.m_x;
    m_y = other.m_y;
    m_rect = other.m_rect;
    m_oldRect = other.m_oldRect;
    m_orientSpare = other.m_orientSpare;
    m_rotation = other.m_rotation;
    m_flipHorizontal = other.m_flipHorizontal;
    m_flipVertical = other.m_flipVertical;
    m_partsPerPackage = other.m_partsPerPackage;
    m_packageName = other.m_packageName;
    m_section = other.m_section;
    m_description = other.m_description;
    m_category = other.m_category;
    m_categoryId = other.m_categoryId;
    m_manufacturer = other.m_manufacturer;
    m_manufacturerId = other.m_manufacturerId;
    m_symbolOpenInEditor = other.m_symbolOpenInEditor;
    m_lastWord = other.m_lastWord;
}

void CPart::CopyContents(const CPart& other) {
    m_attached.clear();
    for (const auto& item : other.m_attached) {
        // Empty entries are dropped here, unlike in the pin records below, where a null keeps its
        // place.
        if (item) m_attached.push_back(item->Clone());
    }

    ReleasePinHolders();
    // A source without pin lists still yields empty ones, because the loop below and other walks
    // use the lists without expecting them to be missing.
    m_intPins.reset(other.m_intPins ? other.m_intPins->Clone() : new CIntPins);
    m_extPins.reset(other.m_extPins ? other.m_extPins->Clone() : new CExtPins);
    for (int g = 0; g < 2; ++g) {
        for (CElementInList* e : m_intPins->Group(g)) {
            if (e != nullptr) static_cast<CIntPin*>(e)->SetPart(this);
        }
    }

    ClearMiniPins();
    for (CElementInList* e : other.m_miniPins) {
        // A null record is added as null, so record number n of the copy still corresponds to
        // record number n of the source.
        CMiniPartPin* copy = nullptr;
        if (e != nullptr) {
            copy = new CMiniPartPin(*static_cast<CMiniPartPin*>(e));
            // The copy may have taken over the source's count. Starting from zero and adding one
            // leaves exactly the reference that belongs to this list.
            copy->SetRefCount(0);
            copy->AddRef();
            copy->owner = this;
        }
        m_miniPins.Add(copy);
    }

    if (m_pSymbol) m_pSymbol->SetPart(nullptr);
    m_pSymbol.reset(other.m_pSymbol ? new CSymbol(*other.m_pSymbol) : nullptr);
    if (m_pSymbol) m_pSymbol->SetPart(this);
    // Has to be last: it pairs the copied schematic pins with the pins of the copied symbol, so
    // both must already be in place. Until then the pins could still refer to pins of another
    // symbol.
    RelinkExtPinsToSymbol();
}

// The result carries one reference for the caller, whether it is the same object or a clone. A
// shared model keeps the owner it had, while a clone is given this part as owner. The clone's
// count is set to zero first so that it ends at one, whatever the source's count was.
CBehavior* CPart::CopyModel(CBehavior* model, bool shared) {
    if (model == nullptr) return nullptr;
    if (shared) {
        model->AddRef();
        return model;
    }
    auto* clone = static_cast<CBehavior*>(model->Clone());
    clone->SetRefCount(0);
    clone->AddRef();
    clone->SetOwnerPart(this);
    return clone;
}

void CPart::RelinkExtPinsToSymbol() {
    if (!m_extPins) return;
    CExtPinArray& group = m_extPins->Group(0);
    for (int j = 0; j < group.GetSize(); ++j) {
        CExtPin* pin = group.GetElementAs(j);
        if (pin == nullptr) continue;
        // Pairing is by position: schematic pin 3 gets symbol pin 3, whatever their names.
        // Reordering either list alone would connect pins to the wrong places on the drawing.
        // Without a symbol the link is cleared instead of left dangling.
        pin->SetSymbolPin(m_pSymbol ? m_pSymbol->GetPin(j) : nullptr);
        pin->SetPart(this);
    }
    for (CElementInList* e : m_extPins->Group(1)) {
        if (e != nullptr) static_cast<CExtPin*>(e)->SetPart(this);
    }
}

void CPart::RelinkChildren() {
    // Only pointers are set here; nothing is created, copied or released. Records and pins may be
    // null and either pin list may be missing. The active model learns its owner before it is
    // asked to relink its pins.
    for (CElementInList* e : m_miniPins) {
        if (e != nullptr) static_cast<CMiniPartPin*>(e)->owner = this;
    }
    if (m_intPins) {
        for (CElementInList* e : m_intPins->Group(0)) {
            if (e != nullptr) static_cast<CIntPin*>(e)->SetPart(this);
        }
    }
    if (m_extPins) {
        for (CElementInList* e : m_extPins->Group(0)) {
            if (e != nullptr) static_cast<CExtPin*>(e)->SetPart(this);
        }
    }
    if (m_pSymbol) m_pSymbol->SetPart(this);
    if (m_pBehavior != nullptr) {
        m_pBehavior->SetOwnerPart(this);
        m_pBehavior->RelinkPins();
    }
}

void CPart::ReleaseContents() {
    // The part object survives this call. With no model, the type questions below answer false,
    // and with no symbol GetSymbolRect returns an empty rectangle.
    if (m_pSymbol) m_pSymbol->SetPart(nullptr);
    m_pSymbol.reset();
    ReleaseModel(m_pBehavior);
    ReleaseModel(m_pAltBehavior);
    // Empty holders rather than none: every walk over the pins may follow.
    CreatePinLists();
    m_attached.clear();
    ClearMiniPins();
}

// ---- models -------------------------------------------------------------------------

void CPart::ReleaseModel(CBehavior*& model) {
    // Takes the member by reference so that it is null before Release runs, and a second call on
    // it does nothing. The owner is cleared first because Release may destroy the model. A shared
    // model loses its owner pointer as well, even if other parts still hold it.
    if (model == nullptr) return;
    CBehavior* released = model;
    model = nullptr;
    released->SetOwnerPart(nullptr);
    released->Release();
}

void CPart::SetBehavior(CBehavior* model) {
    // Setting the same model again must stop here: ReleaseModel at the end would clear the owner
    // that had just been set. For a new model the part adds its own reference, so the caller's
    // count is not used up.
    if (model == m_pBehavior) return;
    if (model != nullptr) {
        model->AddRef();
        model->SetOwnerPart(this);
    }
    ReleaseModel(m_pBehavior);
    m_pBehavior = model;
}

void CPart::SetAltBehavior(CBehavior* model) {
    if (model == m_pAltBehavior) return;
    if (model != nullptr) {
        model->AddRef();
        model->SetOwnerPart(this);
    }
    ReleaseModel(m_pAltBehavior);
    m_pAltBehavior = model;
}

void CPart::SetDocument(CCktDoc* doc) {
    // Reaches only the symbol and models held now. SetSymbol and SetBehavior do not pass a
    // document on, so something attached later must be given it separately.
    m_pDoc = doc;
    if (m_pBehavior != nullptr) m_pBehavior->SetDocument(doc);
    if (m_pAltBehavior != nullptr) m_pAltBehavior->SetDocument(doc);
    if (m_pSymbol) m_pSymbol->SetDocument(doc);
}

void CPart::SetSymbol(std::unique_ptr<CSymbol> symbol) {
    // The part becomes sole owner of the new symbol. The old one is detached before the assignment
    // destroys it.
    if (m_pSymbol) m_pSymbol->SetPart(nullptr);
    m_pSymbol = std::move(symbol);
    if (m_pSymbol) m_pSymbol->SetPart(this);
}

void CPart::OrientAsPlaced(CSymbol& symbol) {
    // Placing tells the texts whether they turn with the drawing while the
    // part still stands unturned; the turns come after.
    const int16_t turns = m_rotation, mirrorH = m_flipHorizontal, mirrorV = m_flipVertical;
    SymbolPart* owner = symbol.GetPart();
    // The symbol is lent to this part for one call, with the turns set to zero, because the text
    // flags are worked out from the owning part. Owner and turns are put back before the symbol
    // itself is turned.
    m_rotation = m_flipHorizontal = m_flipVertical = 0;
    symbol.SetPart(this);
    symbol.SetTextRotationFlags(false);
    symbol.SetPart(owner);
    m_rotation = turns;
    m_flipHorizontal = mirrorH;
    m_flipVertical = mirrorV;
    // The stored code is the mirrors first and the quarter turns after: a
    // mirror given to a turned part reverses the turn it had.
    if (mirrorH != 0 || mirrorV != 0) symbol.Orient(0, mirrorH != 0, mirrorV != 0);
    if (turns % 4 != 0) symbol.Orient(turns, false, false);
}

void CPart::SetSelected(bool selected) {
    CElementInList::SetSelected(selected);
    if (m_pSymbol) m_pSymbol->SetSelected(selected);
}

void CPart::SelectInDocument() {
    // The search keeps a part from entering the document's selection twice. The flag is set in
    // either case, since a part may be listed without it or have no document.
    if (m_pDoc != nullptr && m_pDoc->GetSelectedParts().FindElement(this) < 0) {
        m_pDoc->SelectPart(this);
    }
    SetSelected(true);
}

void CPart::MarkChanged() {
    // Marking a change also selects the part, with or without a document. Redraw, modified flag
    // and repaint need the document and are skipped without one.
    SelectInDocument();
    if (m_pDoc == nullptr) return;
    m_pDoc->redrawNeeded = true;
    m_pDoc->SetModifiedFlag(true);
    m_pDoc->InvalidateInView(GetFullRect(), true);
}

void CPart::SetImportLink(CElementInList* link) {
    // The first link wins: a later one is ignored while one is held. The part keeps its own
    // reference until ResetState, CopyFrom or the destructor gives it up.
    if (m_pImportLink != nullptr || link == nullptr) return;
    link->AddRef();
    m_pImportLink = link;
}

// This and the questions that follow look only at the active model and answer false when there is
// none. A false answer here therefore does not mean that the part is analog.
bool CPart::IsDigital() const { return m_pBehavior != nullptr && m_pBehavior->IsDigitalModel(); }
CDigitalModel* CPart::GetDigitalModel() const {
    CDigitalPinDrive* drive = m_pBehavior != nullptr ? m_pBehavior->GetDigitalDrive() : nullptr;
    return drive != nullptr ? drive->GetDigitalModel() : nullptr;
}
bool CPart::IsAnalog() const { return m_pBehavior != nullptr && m_pBehavior->IsAnalogModel(); }
bool CPart::IsXRezerKind2Only() const {
    return m_pBehavior != nullptr && m_pBehavior->IsXRezerKind2Only();
}
bool CPart::IsXRezerKind1Only() const {
    return m_pBehavior != nullptr && m_pBehavior->IsXRezerKind1Only();
}
bool CPart::IsClock() const { return m_pBehavior != nullptr && m_pBehavior->IsClock(); }
bool CPart::IsPLD() const { return m_pBehavior != nullptr && m_pBehavior->IsPLD(); }
bool CPart::IsSource() const {
    return m_pBehavior != nullptr &&
           (m_pBehavior->IsVoltageSource() || m_pBehavior->IsCurrentSource());
}
bool CPart::IsDigitalProbe() const {
    return m_pBehavior != nullptr && m_pBehavior->IsDigitalProbe();
}
bool CPart::IsResistor() const { return m_pBehavior != nullptr && m_pBehavior->IsResistor(); }
bool CPart::IsCapacitor() const { return m_pBehavior != nullptr && m_pBehavior->IsCapacitor(); }
bool CPart::IsInductor() const { return m_pBehavior != nullptr && m_pBehavior->IsInductor(); }
bool CPart::IsVoltageSource() const {
    return m_pBehavior != nullptr && m_pBehavior->IsVoltageSource();
}
bool CPart::IsCurrentSource() const {
    return m_pBehavior != nullptr && m_pBehavior->IsCurrentSource();
}
bool CPart::IsGround() const { return m_pBehavior != nullptr && m_pBehavior->IsGround(); }
bool CPart::IsMarker() const { return m_pBehavior != nullptr && m_pBehavior->IsMarker(); }
bool CPart::IsAmmeter() const { return m_pBehavior != nullptr && m_pBehavior->IsAmmeter(); }
bool CPart::IsVoltmeter() const { return m_pBehavior != nullptr && m_pBehavior->IsVoltmeter(); }
bool CPart::IsMeter() const { return m_pBehavior != nullptr && m_pBehavior->IsMeter(); }
bool CPart::IsDigitalSource() const {
    return m_pBehavior != nullptr && m_pBehavior->IsDigitalSource();
}
bool CPart::UsesXRezer() const { return m_pBehavior != nullptr && m_pBehavior->UsesXRezer(); }
bool CPart::IsTwoPort() const { return m_pBehavior != nullptr && m_pBehavior->IsTwoPort(); }

int CPart::GetModelClass() const {
    return m_pBehavior != nullptr ? m_pBehavior->GetModelClass() : -1;
}

void CPart::SetModelClass(int code) {
    // Only the low byte is kept, so 0x105 becomes 5, and the -1 that GetModelClass returns for a
    // missing model would become 255.
    if (m_pBehavior != nullptr) m_pBehavior->SetModelClass(static_cast<ModelClass>(code & 0xFF));
}

int16_t CPart::GetModelGroup() const {
    if (m_pBehavior == nullptr) return -1;
    // The group is derived from the class on each call and written back to the model, so a changed
    // class shows at once. The method is const for the part but does modify the model.
    const ModelGroup group = ModelClassToGroup(m_pBehavior->GetModelClass());
    m_pBehavior->SetModelGroup(group);
    return group;
}

bool CPart::NeedsOtherModel() const {
    if (!m_pSymbol) return false;
    // Mode 0 asks for a digital model and mode 1 for an analog one, matching SwapModelForMode.
    // Without a document the mode is taken as 2, for which the answer is false.
    const int mode = m_pDoc != nullptr ? m_pDoc->GetCircuitMode() : 2;
    if (mode == 1) return m_pBehavior == nullptr || IsDigital();
    if (mode == 0) return m_pBehavior == nullptr || IsAnalog();
    return false;
}

void CPart::SetParamValue(const std::string& name, const std::string& value) {
    if (m_pBehavior != nullptr) m_pBehavior->SetParamByName(name, value);
}

CValue* CPart::FindParam(const std::string& name) const {
    if (m_pBehavior == nullptr) return nullptr;
    // A model may have been attached without a document, so it is given the part's before the
    // search. One that already has a document keeps it.
    if (m_pBehavior->GetDocument() == nullptr) m_pBehavior->SetDocument(m_pDoc);
    return m_pBehavior->FindParam(name);
}

void CPart::SwapModels() {
    // Both references stay with the part, so no counting is needed. The tests below already see
    // the newly active model: if it is digital, the names come from the analog-to-digital table.
    // With an entry A to IN1, a record naming A then names IN1, and a name with no entry stays.
    // Swapping back restores the names only if the other table holds the reverse pairs.
    std::swap(m_pBehavior, m_pAltBehavior);
    const std::map<std::string, std::string>* names = nullptr;
    if (IsDigital()) {
        names = &m_analogToDigitalPins;
    } else if (IsAnalog()) {
        names = &m_digitalToAnalogPins;
    }
    if (names == nullptr) return;
    for (CElementInList* e : m_miniPins) {
        auto* record = static_cast<CMiniPartPin*>(e);
        if (record == nullptr) continue;
        if (auto it = names->find(record->modelPinName); it != names->end()) {
            record->modelPinName = it->second;
        }
    }
}

void CPart::SwapModelForMode(int mode) {
    if (m_pBehavior == nullptr || m_pAltBehavior == nullptr) return;
    // A model that is both analog and digital counts as digital here. A swap happens only when the
    // active model is of the wrong kind and the alternative of the right one, so a second call
    // with the same mode changes nothing. Modes other than 0 and 1 do nothing.
    const bool activeAnalog = IsAnalog() && !IsDigital();
    const bool activeDigital = IsDigital();
    const bool altDigital = m_pAltBehavior->IsDigitalModel();
    const bool altAnalog = m_pAltBehavior->IsAnalogModel() && !altDigital;
    if ((mode == 0 && activeAnalog && altDigital) || (mode == 1 && activeDigital && altAnalog)) {
        SwapModels();
    }
}

void CPart::MakeModelsPrivate(CCktDoc* doc) {
    if (m_pBehavior == nullptr) return;
    const int16_t group = GetModelGroup();
    if (group == kGroupSubckt || group == kGroupParamMacro || group == kGroupParamSubckt) {
        // Copied before the model is released, because the old object may be gone when
        // RenameSubcktInText needs its name.
        const std::string oldName = m_pBehavior->GetModelName();
        CBehavior* clone = CopyModel(m_pBehavior, false);
        clone->SetDocument(m_pDoc);
        ReleaseModel(m_pBehavior);
        m_pBehavior = clone;
        clone->MakeUniqueName(m_instanceName, doc);
        if (group == kGroupSubckt) clone->RenameSubcktInText(oldName, clone->m_subcktName);
        return;
    }
    if (group != kGroupPrimitive) return;
    m_pBehavior->SetDocument(doc);
    auto* primitive = dynamic_cast<CPrimitiveBehavior*>(m_pBehavior);
    // A primitive model object is cloned when its part is copied, but the process model behind it
    // can still be used by several. Only that inner model needs a private copy here.
    CPrimitiveModel* shared = primitive != nullptr ? primitive->GetProcessModel() : nullptr;
    if (shared == nullptr) return;
    auto* own = static_cast<CPrimitiveModel*>(shared->Clone());
    own->SetRefCount(0);
    own->SetDocument(doc);
    if (doc != nullptr) own->MakeNameUnique(m_instanceName, doc->GetProcessModels());
    // Takes the clone's one reference and gives up the shared model's.
    primitive->SetProcessModel(own);
}

// ---- digital values of the model pins ------------------------------------------------

namespace {

// Turns a missing model into a missing pin, so that callers have a single null case to test.
CBehPin* ModelPinAt(const CBehavior* model, int index) {
    return model != nullptr ? model->GetPin(index) : nullptr;
}

}  // namespace

int64_t CPart::ReadPinBits(int first, int last, int step) const {
    if (m_pBehavior == nullptr || last < first) return -1;
    // A step below one would never reach the last pin.
    step = std::max(step, 1);
    // The first pin is the lowest bit and each step doubles the weight. For pins 2, 4 and 6
    // reading 1, 0 and 1, the result is 1 + 0 + 4 = 5. A single missing pin or a reading of -1
    // makes the whole value -1.
    int64_t value = 0;
    int64_t weight = 1;
    for (int i = first; i <= last; i += step, weight <<= 1) {
        const CBehPin* pin = ModelPinAt(m_pBehavior, i);
        const int32_t word = pin != nullptr ? pin->ReadValueWord() : -1;
        if (word == -1) return -1;
        value += word * weight;
    }
    return value;
}

int32_t CPart::ReadPinValue(int first, int last) const {
    if (m_pBehavior == nullptr) return -1;
    // An empty range gives 0 here, whereas ReadPinBits gives -1. The weight is unsigned so that
    // shifting and multiplying wrap without undefined behaviour; with 32 pins the last one lands
    // in the sign bit and the result can be negative.
    if (last < first) return 0;
    int32_t value = 0;
    uint32_t weight = 1;
    for (int i = first; i <= last; ++i, weight <<= 1) {
        const CBehPin* pin = ModelPinAt(m_pBehavior, i);
        const int32_t word = pin != nullptr ? pin->ReadValueWord() : -1;
        if (word == -1) return -1;
        value += static_cast<int32_t>(static_cast<uint32_t>(word) * weight);
    }
    return value;
}

int32_t CPart::MaxPinDelay(int first, int last, int step) const {
    if (m_pBehavior == nullptr || last < first) return 0;
    step = std::max(step, 1);
    int32_t largest = 0;
    bool any = false;
    for (int i = first; i <= last; i += step) {
        const CBehPin* pin = ModelPinAt(m_pBehavior, i);
        if (pin == nullptr) continue;
        const int32_t delay = pin->ReadDelayWord();
        // The first pin found sets the result outright, so delays of -5 and -2 give -2 and not the
        // initial 0. Missing pins are skipped, and 0 is returned if none is found.
        largest = any ? std::max(largest, delay) : delay;
        any = true;
    }
    return largest;
}

// ---- display switches ----------------------------------------------------------------

int CPart::OverrideSlot(DisplaySwitch which) {
    // Three switches keep their override flag at a position of its own, not at their enum value.
    // Both arrays are copied whole between parts, so reads and writes of the flags must go through
    // this mapping.
    switch (which) {
        case kShowPartText:
            return 3;
        case kShowDeviceNames:
            return 4;
        case kShowRefNames:
            return 5;
        default:
            return which;
    }
}

bool CPart::GetDisplaySwitch(DisplaySwitch which) const {
    // The part's own setting comes first, then the circuit's. Without an override or a document
    // the switch is off, whatever value is stored.
    if (m_displayOverrides[OverrideSlot(which)] != 0) return m_displayValues[which] != 0;
    if (m_pDoc == nullptr) return false;
    switch (which) {
        case kShowPinNames:
            return m_pDoc->m_showPinNames != 0;
        case kShowPadNames:
            return m_pDoc->m_showPadNames != 0;
        case kShowValues:
            return m_pDoc->m_showPartValues != 0;
        case kShowRefNames:
            return m_pDoc->m_showTitles != 0;
        case kShowPartText:
            return m_pDoc->m_showPartText != 0;
        case kShowDeviceNames:
            return m_pDoc->m_showDeviceNames != 0;
        case kShowXUnmodelled:
            return m_pDoc->m_use_x_for_noModelPins != 0;
        default:
            // The circuit has no setting for the remaining switches, so the part's stored value
            // counts even when it is not marked as an override.
            return m_displayValues[which] != 0;
    }
}

void CPart::SetDisplaySwitch(DisplaySwitch which, bool value) {
    m_displayValues[which] = value ? 1 : 0;
    m_displayOverrides[OverrideSlot(which)] = 1;
}

void CPart::ClearDisplayOverride(DisplaySwitch which) {
    // The stored value stays but no longer counts for switches that the circuit also sets.
    // SetDisplaySwitch brings the override back.
    m_displayOverrides[OverrideSlot(which)] = 0;
}

bool CPart::IsDisplayOverridden(DisplaySwitch which) const {
    return m_displayOverrides[OverrideSlot(which)] != 0;
}

// ---- rectangles ------------------------------------------------------------------------

CRect CPart::GetSymbolRect() const {
    if (!m_pSymbol) return {};
    // The bounds are relative to the symbol's own origin, so they are scaled first and then moved
    // to the part's position.
    CRect r = m_pSymbol->GetScaledBounds(SchematicSettings::Get().SymbolScale());
    r.OffsetRect(m_x, m_y);
    return r;
}

CPoint CPart::GetCenter() const {
    const CRect body = GetBodyRect();
    // Takes the part's position as the upper left corner of the body. A part at 100, 40 with a
    // body of 60 by 20 has its centre at 130, 50.
    return {m_x + body.Width() / 2, m_y + body.Height() / 2};
}

void CPart::SetRectsFromSymbol() {
    m_rect = GetSymbolRect();
    m_oldRect = m_rect;
}

CPoint CPart::GetLabelAnchor() const { return {m_x, m_y}; }

CModelPin* CPart::GetModelPinFor(int index) const {
    CIntPin* pin = GetIntPin(index);
    return pin != nullptr ? NumberModelPins(pin) : nullptr;
}

// ---- what the symbol asks of its part ---------------------------------------------------

std::optional<int32_t> CPart::FindModelPinLevel(std::string_view name) const {
    const CBehPin* pin = FindModelPin(std::string(name));
    // An empty result means that no such model pin exists, which keeps it apart from any level a
    // pin can show. GetModelPinLevel has no such distinction and returns -1.
    if (pin == nullptr) return std::nullopt;
    return pin->ReadShownLevel();
}

bool CPart::FindPartPinModelIndex(std::string_view name, int& modelIndex) const {
    modelIndex = -1;
    for (CElementInList* e : m_miniPins) {
        const auto* record = static_cast<const CMiniPartPin*>(e);
        if (record == nullptr || !EqualsNoCase(record->pinName, name)) continue;
        if (m_pBehavior != nullptr) {
            const CBehPin* pin = FindModelPin(record->modelPinName);
            const auto& pins = m_pBehavior->Pins();
            const auto it = std::find(pins.begin(), pins.end(), pin);
            if (pin != nullptr && it != pins.end()) {
                // The result says whether the part has a pin of that name, not whether the model
                // does: a record without a matching model pin still returns true, with modelIndex
                // at -1. The null test keeps an empty slot in the model's list from passing as a
                // match.
                modelIndex = static_cast<int>(it - pins.begin());
            }
        }
        return true;
    }
    return false;
}

int CPart::GetModelPinCount() const {
    return m_pBehavior != nullptr ? m_pBehavior->GetPinCount() : 0;
}

std::string CPart::GetModelPinName(int index) const {
    const CBehPin* pin = ModelPinAt(m_pBehavior, index);
    return pin != nullptr ? pin->GetName() : std::string();
}

int32_t CPart::GetModelPinLevel(int index) const {
    const CBehPin* pin = ModelPinAt(m_pBehavior, index);
    return pin != nullptr ? pin->ReadShownLevel() : -1;
}

int CPart::FindPartPinSchematicIndex(std::string_view name) const {
    if (!m_extPins) return -1;
    const CExtPinArray& group = m_extPins->Group(0);
    for (int i = 0; i < group.GetSize(); ++i) {
        const CExtPin* pin = group.GetElementAs(i);
        if (pin == nullptr) continue;
        const bool symbolName =
            pin->GetSymbolPin() != nullptr && EqualsNoCase(pin->GetSymbolPin()->GetName(), name);
        // Either name will do, ignoring case, and the first pin in list order wins. The index
        // refers to the first pin group, as in GetSchematicPinCount.
        if (EqualsNoCase(pin->ownName, name) || symbolName) return i;
    }
    return -1;
}

int CPart::GetSchematicPinCount() const { return m_extPins ? m_extPins->Group(0).GetSize() : 0; }

std::optional<int16_t> CPart::GetSchematicPinWireLevel(int index) const {
    const CExtPin* pin = GetExtPin(index);
    if (pin == nullptr || pin->width <= 0) return std::nullopt;
    // A schematic pin can stand for several internal pins. Only the first one's wire is read, so a
    // wide pin reports the level of its first bit.
    const CIntPin* bit = GetIntPin(pin->firstIntPin);
    const CWire* wire = bit != nullptr ? bit->GetWire() : nullptr;
    if (wire == nullptr) return std::nullopt;
    return static_cast<int16_t>(wire->level);
}

bool CPart::HasRefNameField() const { return m_pSymbol && m_pSymbol->HasTextField("[refname]"); }

bool CPart::IsTurnedOrFlipped() const {
    return m_rotation != 0 || m_flipHorizontal != 0 || m_flipVertical != 0;
}

std::vector<std::string> CPart::GetModelFieldNames() const {
    std::vector<std::string> names;
    if (m_pBehavior == nullptr) return names;
    // A model with a device description lists its instance keywords; another model lists its pin
    // names instead. Both come out in lower case, and a part without a model gives an empty list.
    if (const DevInfo* info = m_pBehavior->GetDevInfo()) {
        for (int row = 0; row < info->InstanceRowCount(); ++row) {
            names.push_back(ToLower(info->instanceRows[static_cast<size_t>(row)].keyword));
        }
    } else {
        for (const CBehPin* pin : m_pBehavior->Pins()) {
            if (pin != nullptr) names.push_back(ToLower(pin->m_name));
        }
    }
    return names;
}

bool CPart::FindPinTextRecord(std::string_view pinName, std::string& mappedName,
                              std::string& symbolPinName) const {
    for (CElementInList* e : m_miniPins) {
        const auto* record = static_cast<const CMiniPartPin*>(e);
        if (record == nullptr || !EqualsNoCase(record->symbolPinName, pinName)) continue;
        // The outputs are written only on a match, so after a false return the caller's strings
        // are unchanged.
        mappedName = record->pinName;
        symbolPinName = record->symbolPinName;
        return true;
    }
    return false;
}

LogFont CPart::GetTextFont(TextFieldKind kind) const {
    if (m_pDoc == nullptr) return SymbolDisplaySettings::Get().DefaultTextFont(kind);
    // Each kind of field follows the circuit's font of that kind, so a new
    // reference or value font reaches every part of the circuit.
    switch (kind) {
        case TextFieldKind::RefName:
            return m_pDoc->m_refNameFont;
        case TextFieldKind::DeviceTitle:
            return m_pDoc->m_devTitleFont;
        case TextFieldKind::Value:
            return m_pDoc->m_valueFont;
        case TextFieldKind::StaticText:
            return m_pDoc->m_partStaticFont;
        case TextFieldKind::Title:
            // Titles have no font of their own and take the circuit's general text font below.
            // GetTextColor treats them the same way with the general text colour.
            break;
    }
    return m_pDoc->textFont;
}

COLORREF CPart::GetTextColor(TextFieldKind kind) const {
    if (m_pDoc == nullptr) return RGB(0, 0, 0);
    switch (kind) {
        case TextFieldKind::RefName:
            return m_pDoc->m_refNameColor;
        case TextFieldKind::DeviceTitle:
            return m_pDoc->m_devTitleColor;
        case TextFieldKind::Value:
            return m_pDoc->m_valueColor;
        case TextFieldKind::StaticText:
            return m_pDoc->m_partStaticColor;
        case TextFieldKind::Title:
            break;
    }
    return m_pDoc->textColor;
}

LogFont CPart::GetPinFont() const {
    return m_pDoc != nullptr ? m_pDoc->pinNameFont : SymbolDisplaySettings::Get().defaultPinFont;
}

int CPart::GetViewGridSize() const { return SymbolDisplaySettings::Get().currentGridSize; }

// ---- the process models of a document --------------------------------------------------

bool CCktDoc::FindProcessModel(const std::string& name, CPrimitiveModel*& model) const {
    // The first model whose name matches, ignoring case, is returned. No reference is added, so a
    // caller that keeps the pointer must take its own. On failure the output is set to null, so an
    // old value cannot be mistaken for a result.
    for (CElementInList* e : m_processModels) {
        auto* candidate = static_cast<CPrimitiveModel*>(e);
        if (candidate != nullptr && EqualsNoCase(candidate->GetName(), name)) {
            model = candidate;
            return true;
        }
    }
    model = nullptr;
    return false;
}
