#pragma once
// A part placed on a schematic: a private copy of its symbol, its active
// simulation model and an optional model of the other domain, its pins, its
// model-pin and part-pin records, its names and display switches, and the
// package section it occupies. Many part kinds derive from it and reuse its
// operations.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "model/MyObArray.h"
#include "model/PartBase.h"
#include "parts/PartPin.h"
#include "platform/RecycledBlocks.h"
#include "symbols/SymbolPart.h"

class CBehavior;
class CBehPin;
class CParts;
class PartsDatabase;
class CCktDoc;
class CPackage;
class CPackagePin;
class CPartPackage;
class CDigitalModel;
class CPartTemplate;
class CPin;
class CSymbol;
class CValue;
class CWire;
class CSimulationResult;
class DrawContext;
class TTextField;
struct DigitalValueReading;
enum class RasterOp;
class TGraphicObject;

class CPart : public CPartBase, public SymbolPart {
    Z9_DECLARE_SERIAL(CPart)
public:
    Z9_RECYCLED_ALLOCATION(CPart)
    // The display switches, in the order of their value words.
    enum DisplaySwitch {
        kShowPinNames,
        kShowPadNames,
        kShowValues,
        kShowRefNames,
        kShowPartText,
        kShowDeviceNames,
        kShowUnread,
        kShowXUnmodelled,
        kDisplaySwitchCount
    };

    // The class factory's part: no symbol, no model, count 0.
    CPart();
    // Takes the symbol and one reference on the model; with a symbol the
    // pins are made and both rectangles set.
    CPart(std::unique_ptr<CSymbol> symbol, CBehavior* model, CCktDoc* doc);
    explicit CPart(CCktDoc* doc);
    // From a parts-database template: a private copy of its symbol, clones
    // of its models, the model-pin records of its first section, its pins
    // and names.
    CPart(CPartTemplate& partTemplate, CCktDoc* doc);
    CPart(const CPart& other);
    CPart& operator=(const CPart&) = delete;
    ~CPart() override;

    // ---- element operations ----
    void SetDocument(CCktDoc* doc) override;
    CElementInList* Clone() const override { return new CPart(*this); }
    using CElementInList::CopyFrom;
    // Everything the copy constructor takes over from the other part; models
    // of the shared kinds are shared, the others cloned.
    void CopyFrom(const CPart& other);
    // Replaces the content by another part's while keeping the identity.
    void AssignFrom(const CPart& other);
    // After loading or copying: the part owns its records, pins, symbol and
    // model again.
    void RelinkChildren();
    // Gives up symbol, models, pins, attached items and model-pin records.
    void ReleaseContents();
    // Sets the document without passing it on (while it is torn down).
    void SetDocumentPointer(CCktDoc* doc) { m_pDoc = doc; }

    // ---- slot group 2: drawing (src/parts/PartDrawing.cpp) ----
    // Types: 4 normal, 3 and 5 drawn inverted (drawn again to erase), 10
    // without touching the selection marks. Kinds: 1 unselected, 3
    // inverting, 5 erasing, 6 the view's selection painting.
    void Draw(DrawContext* dc, CCktDoc* doc, int type, int kind) override;
    // The part's area in the view, with its attached texts, painted again.
    virtual void InvalidateInView(int erase);
    virtual void DrawDefault(DrawContext* dc, CCktDoc* doc) { Draw(dc, doc, 4, 0); }
    // The X marks through pins the model does not know.
    void DrawPart(DrawContext* dc, int type, int kind);

    // ---- slot group 4 ----
    virtual bool IsTitleBox() const { return false; }
    bool NeedsOtherModel() const override;
    virtual bool HasStateObjects() const { return false; }
    virtual void DrawPortState(DrawContext* dc, int type, int kind) {}
    // Writes the part back as a part type through a Parts recordset of its
    // own; true when stored.
    virtual bool StoreToDatabase(PartsDatabase& parts, int mode);
    // The Parts row, then (unless the models are stored already) the model
    // and symbol, then the part's pin, device and analog-digital map rows,
    // as one transaction; true when all were stored, false (nothing
    // changed) after a refusal, a No or a failure.
    virtual bool StoreDB(PartsDatabase& parts, CParts& rs, int mode, bool modelsStored);
    virtual void ResetPortState() {}
    virtual void PortHook() {}

    // ---- slot group 5: kinds ----
    virtual bool IsDigital() const;
    virtual bool IsXRezerKind2Only() const;
    virtual bool IsXRezerKind1Only() const;
    virtual bool IsAnalog() const;
    virtual bool IsClock() const;
    virtual int IsOutputPort() const { return 0; }
    virtual int IsPort() const { return 0; }
    bool IsPortPart() const override { return IsPort() != 0; }
    virtual bool IsDigitalSubckt() const { return false; }
    virtual bool IsDigitalProbe() const;
    virtual bool IsPLD() const;
    // Whether its symbol shows or hides graphics by the part's state, so
    // that the view repaints it after a change; only ports answer yes.
    virtual bool HasConditionalGraphics() const { return false; }
    virtual bool IsNetworkAnalyzer() const { return false; }
    virtual bool IsSource() const;
    virtual int GetModelClass() const;
    virtual void SetModelClass(int code);

    // ---- slot group 6 ----
    // Opens a copy of the symbol in the symbol editor, once at a time.
    virtual void EditSymbol(CCktDoc* doc);
    virtual void ConvertOldLogicPart() {}
    virtual bool CheckPinOrder() { return CheckPinOrder(0); }
    // After a load has linked the model: binds external pins to symbol pins
    // and the part, converts the pin order of older files and brings the
    // model-pin records' ids up to date. `value` goes on to RepairPins.
    virtual bool CheckPinOrder(int value);
    // Text fields (src/parts/PartTextFields.cpp): every placeholder of the
    // symbol's text fields replaced and each field shown or hidden by the
    // display switches (visibility only with a document and when asked).
    virtual void UpdateTextFields(bool updateVisibility);
    // The fields refreshed and measured for the context.
    void PrepareDisplay(DrawContext* dc, bool updateVisibility);
    // Copies of the attached text items with their placeholders replaced;
    // the caller draws and drops them.
    std::vector<std::unique_ptr<TTextField>> BuildAttachedTextCopies() const;
    TTextField* FindRefNameField() const;
    TTextField* FindDevNameField() const;
    TTextField* FindTitleField() const;
    TTextField* FindParamField() const;
    TTextField* FindStaticTextField(int n) const;
    void SetRefNameFont(const LogFont& font, COLORREF color);
    void SetDevNameFont(const LogFont& font, COLORREF color);
    void SetValueFont(const LogFont& font, COLORREF color);
    void SetStaticTextFont(const LogFont& font, COLORREF color);
    // The device instance name when the part occupies a package section,
    // else the device name.
    std::string GetDeviceText() const;
    // What a "[value]" field shows; false when the part has no digital
    // value. Ports answer their invert and radix settings.
    virtual bool ReadDisplayedDigitalValue(DigitalValueReading& reading) const;
    virtual std::string WriteRezerLines(int first, int second, uint8_t flag);
    // False when the behavior could not write the last lines whole.
    bool LastLinesWhole() const { return m_lastLinesWhole; }
    virtual std::string GetRezerName(int kind) const { return m_instanceName; }
    // Refreshes the deck name and answers it.
    virtual std::string GetDeviceName();
    // The behavior when it is a digital simulation model.
    CDigitalModel* GetDigitalModel() const override;
    std::string GetPartTitle() const override { return m_deviceName; }
    bool IsSubcircuitPart() const override { return IsDigitalSubckt(); }

    // ---- slot group 7: position and orientation ----
    virtual CPoint GetPosition() const { return {m_x, m_y}; }
    // The position moved by half the body's width and height.
    virtual CPoint GetCenter() const;
    virtual CPoint GetPlacePosition() const { return {m_x, m_y}; }
    virtual void SetOrientationCode(int code) {}
    // Rotates (type 1 to 3 quarter turns) or mirrors (kind 1 left-right,
    // 2 upside down) the external pins within the symbol's extents.
    virtual void Transform(int type, int kind);
    virtual void SwapExtentsOnRotate(int type, int kind);
    virtual void SetNameWithPrefix(const std::string& suffix);

    // ---- slot group 8: rectangles and hit tests (src/parts/PartDrawing.cpp);
    // each is empty without a symbol ----
    virtual CRect GetBodyRect() const { return GetSymbolRect(); }
    virtual CRect GetFullRect() const;
    virtual CRect GetTextRect(DrawContext* dc, const LogFont& font) const;
    virtual CRect GetSymbolRect() const;
    // The symbol's unscaled bounds.
    virtual CRect GetSymbolOutline() const;
    CPoint GetBodyCenter() const { return GetBodyRect().CenterPoint(); }
    CPoint GetPinsOrigin() const;
    bool IsBodyInRect(DrawContext* dc, const CRect& deviceRect) const;
    // Steps 1 to 6 of Draw, then only the "[value]" fields.
    virtual void DrawValueFields(DrawContext* dc, CCktDoc* doc, int type, int kind);
    virtual void DrawSelectionFrame(DrawContext* dc);
    virtual void Offset(int32_t dx, int32_t dy) {
        m_x += dx;
        m_y += dy;
    }
    // Inside the symbol rectangle widened by three symbol units.
    virtual bool HitTest(int32_t x, int32_t y) const;
    TGraphicObject* FindFieldTextAt(int32_t x, int32_t y) const;

    // ---- slot group 9: results (src/parts/PartResults.cpp) ----
    // The run readers take the chosen result of the newest run.
    void UpdatePowerFromResult(const CSimulationResult& result);
    void UpdatePinCurrentsFromResult(const CSimulationResult& result);
    void UpdateBehaviorFromResult(int run);
    // Labels: net names, node voltages, pin currents, the part's power.
    virtual void DrawPinLabels(DrawContext* dc);
    virtual void UpdatePinLabels(DrawContext* dc);
    virtual void DrawCurrentArrows(DrawContext* dc);
    virtual void UpdatePartLabel(DrawContext* dc);
    // Levels: net colours by voltage, the part's colour by power, arrows by
    // current (from the result when it holds the pin's measuring source).
    virtual void DrawOperatingPointValues(DrawContext* dc, const CSimulationResult* unused,
                                          RasterOp rop);
    virtual void DrawResultValues(DrawContext* dc, const CSimulationResult* unused, RasterOp rop);
    virtual void DrawCurrents(DrawContext* dc, const CSimulationResult* result, RasterOp rop);
    void DrawMeterValue(DrawContext* dc, int kind);

    // ---- slot group 10 ----
    // Clears the run-time and display state; a model, symbol or import
    // link still held is given up first.
    virtual void ResetState();
    virtual void SetPinListState(int int0, int int1, int ext0, int ext1);
    virtual void SetPinListStateNoRebuild(int int0, int int1, int ext0, int ext1);
    virtual void CreatePinLists();
    virtual void CreatePins();
    virtual void FormatNodeList(std::string& out, int value);
    // "Edit Part" on a copy of the part; on OK the copy's content, the new
    // name and the device instance name reach the part.
    virtual void EditProperties(DrawContext* dc, CCktDoc* doc);
    // "Edit Device": the device instance the part belongs to.
    virtual void SetDeviceName(DrawContext* dc, CCktDoc* doc);
    // "Set Part's Group": the part moves to a free section of a device
    // instance of its device, in one undo step.
    void SetPartGroup();
    // "Match Simulation Model Pins with Symbol Pins"; true on OK.
    bool MatchModelPins();
    // "Set up Device Pins" on a copy of the part's device instance; true
    // when the instance took the edited pin map.
    bool SetUpPackagePins();
    // Edits the model through its own dialog and keeps the part consistent.
    virtual void EditModel(DrawContext* dc, uint8_t keepRunMode);
    // Whether the part's model has a properties dialog of its own.
    bool HasModelDialog() const;
    virtual void LastHook() {}

    // ---- the circuit file ----
    // The element record, both directions.
    void Serialize(Archive& ar) override;
    // The five per-part sections the document writes after its lists.
    void WritePackageRecord(Archive& ar);
    void ReadPackageRecord(Archive& ar);
    void WriteExtendedRecord(Archive& ar);
    void ReadExtendedRecord(Archive& ar);
    void WriteAliasFlags(Archive& ar) const;
    void ReadAliasFlags(Archive& ar);
    void WriteDisplaySwitches(Archive& ar) const;
    void ReadDisplaySwitches(Archive& ar);
    void WriteSecondPinLabels(Archive& ar);
    void ReadSecondPinLabels(Archive& ar);
    // Internal pins of group 0 whose external pins point at each other's
    // first internal pins exchange their external pin indexes back.
    void RepairCrossedPinLinks();
    // Packages a load replaced while later records could still name what
    // they read; let go once the load is done.
    void ReleaseDroppedOnLoad();

    // ---- kinds the deck writer, editor and result displays ask ----
    bool IsResistor() const;
    bool IsCapacitor() const;
    bool IsInductor() const;
    bool IsVoltageSource() const;
    bool IsCurrentSource() const;
    bool IsGround() const;
    bool IsMarker() const override;
    bool IsAmmeter() const override;
    bool IsVoltmeter() const;
    bool IsDigitalSource() const;
    bool UsesXRezer() const;
    bool IsTwoPort() const;

    // ---- models ----
    CBehavior* GetBehavior() const { return m_pBehavior; }
    CBehavior* GetAltBehavior() const { return m_pAltBehavior; }
    // Takes one reference on the new model and gives up the old one.
    void SetBehavior(CBehavior* model);
    void SetAltBehavior(CBehavior* model);
    // The model's group as its class gives it, stored in the model; -1
    // without a model.
    int16_t GetModelGroup() const;
    void SetParamValue(const std::string& name, const std::string& value);
    CValue* FindParam(const std::string& name) const;
    void SwapModels();
    void SwapModelForMode(int mode);
    void MakeModelsPrivate(CCktDoc* doc);
    std::map<std::string, std::string>& AnalogToDigitalPins() { return m_analogToDigitalPins; }
    std::map<std::string, std::string>& DigitalToAnalogPins() { return m_digitalToAnalogPins; }

    // ---- digital values of the model's pins ----
    int64_t ReadPinBits(int first, int last, int step) const;
    int32_t ReadPinValue(int first, int last) const;
    int32_t MaxPinDelay(int first, int last, int step) const;

    // ---- symbol and display ----
    CSymbol* GetSymbol() const { return m_pSymbol.get(); }
    // Takes the symbol and becomes its owner.
    void SetSymbol(std::unique_ptr<CSymbol> symbol);
    // Turns and mirrors a symbol fresh from its template as this part stands:
    // as if it had been placed with the part and then turned as the part was.
    void OrientAsPlaced(CSymbol& symbol);
    void SetSelected(bool selected);
    // Selected, and in the document's selection list.
    void SelectInDocument();
    // After the symbol editor stored the part's symbol: the document is due
    // for redraw and modified, the part selected and shown again.
    void MarkChanged();
    // The effective switch: the part's value when overridden, else the
    // document's default; nothing without a document.
    bool GetDisplaySwitch(DisplaySwitch which) const;
    void SetDisplaySwitch(DisplaySwitch which, bool value);
    void ClearDisplayOverride(DisplaySwitch which);
    bool IsDisplayOverridden(DisplaySwitch which) const;
    bool ShowRefNames() const { return GetDisplaySwitch(kShowRefNames); }
    bool ShowDeviceNames() const { return GetDisplaySwitch(kShowDeviceNames); }
    bool ShowValues() const { return GetDisplaySwitch(kShowValues); }
    // The raw words, in their archived orders.
    int32_t* DisplayValueWords() { return m_displayValues; }
    int32_t* ReservedDisplayWords() { return m_reservedDisplay; }
    int32_t* DisplayOverrideWords() { return m_displayOverrides; }

    // ---- small accessors ----
    std::string GetInstanceName() const override { return m_instanceName; }
    CPoint GetLabelAnchor() const override;
    CModelPin* GetModelPinFor(int index) const override;
    void SetAuxFlag(int32_t value) { m_auxFlag = value; }
    void SetRotationCode(int16_t code) { m_rotation = code; }
    void SetImportLink(CElementInList* link);
    CElementInList* GetImportLink() const { return m_pImportLink; }
    CPartPackage* GetPartPackage() const { return m_pPartPackage; }
    // The package of the part's device instance, or null; the setter gives
    // the device instance another package.
    CPackage* GetPackageRecord() const;
    void SetPackageRecordField(CPackage* package);
    // The text of the parameter named by m_valueText, for the PCB exports;
    // empty without a package or a value name.
    std::string GetPackageValue() const;
    void SetPartPackage(CPartPackage* package) { m_pPartPackage = package; }
    void SetPosition(int32_t x, int32_t y) {
        m_x = x;
        m_y = y;
    }
    void SetTemplate(CPartTemplate* partTemplate) { m_pTemplate = partTemplate; }
    CPartTemplate* GetTemplate() const { return m_pTemplate; }
    std::vector<std::unique_ptr<TGraphicObject>>& GetAttached() { return m_attached; }

    // ---- the parts database and the interchange formats ----
    // Asks before a store overwrites the symbol, model or part of the same
    // name in the database; false to abort.
    bool ConfirmStoreOverwrite(PartsDatabase& parts);
    // Edited, or the device name differs from the one it was made with.
    bool IsChangedFromDatabase() const;
    // "Value <name> <value>;" for a resistor, capacitor or inductor; empty
    // for other parts.
    std::string GetEagleValueLine() const;
    // The symbol is a power symbol, or every model-pin record is common.
    bool IsPowerOrCommonOnly() const;
    // The model-pin record an Eagle pin stands for, through the database's
    // Eagle pin map when it names one; null when none.
    CMiniPartPin* FindMiniPinForEaglePin(PartsDatabase& parts, const std::string& eaglePin);
    // The package pin of the part's device an Eagle pin and pad stand for:
    // `pin` is an entry of the device's pin map, or the pin `made` holds
    // for a one-pin part in a one-pad package; null when none.
    struct EaglePackagePin {
        CPackagePin* pin = nullptr;
        std::unique_ptr<CPackagePin> made;
    };
    EaglePackagePin FindPackagePinForEaglePin(PartsDatabase& parts, const std::string& eaglePin,
                                              const std::string& eaglePad);
    // When Eagle's package for the part differs from the device's and has
    // as many pads, asks whether to take Eagle's.
    void ReconcileEaglePackage(PartsDatabase& parts, const std::string& eaglePackage);

    // ---- element lines ----
    // Repairs a MOS symbol whose bulk pin sits on its drain, when the user
    // agrees (asked once per run).
    void CheckMosBulk();

    // ---- pins (pin creation and reconciliation) ----
    void RebuildPins();
    // TRUE to go on; `ok` tells whether symbol and model agree.
    bool MatchSymbolToModelPins(CBehavior* model, CSymbol* symbol, int& ok, bool ask);
    void RepairPins();
    CPin* FindSymbolPin(const std::string& name) const;
    CBehPin* FindModelPin(const std::string& name) const;
    CBehPin* FindModelPinByNames(const std::string& name1, const std::string& name2) const;
    CExtPin* FindPartPin(const std::string& name) const;
    CExtPin* GetPartPinBySymbolIndex(int index) const;
    CBehPin* NumberModelPins(CIntPin* pin) const;
    CIntPin* GetIntPinForActiveModelPin(int n) const;

    // ---- pin placement ----
    void CreatePinVertices(CCktDoc* doc);
    void SyncPinsToVertices();
    void SnapPinsToWireVertices(CCktDoc* doc);

    // ---- model-pin and part-pin records ----
    CTypedObArray<CMiniPartPin>& MiniPins() { return m_miniPins; }
    const CTypedObArray<CMiniPartPin>& MiniPins() const { return m_miniPins; }
    CTypedObArray<CPartPin>& PartPins() { return m_partPins; }
    // Copies of the given records, null slots kept.
    void SetMiniPartPins(const CMyObArray& records);
    void RebuildMiniPartPins();
    void RebuildMiniPartPinsFromBehavior();
    void BuildMiniPinsFromTemplate(const CMyObArray& templatePins);
    void BuildMiniPinsFromPartPins();
    void BuildPartPins();
    void FillEmptyPinNames();
    void AssignPinTypes();
    void ClearMiniPins();
    void ClearPartPins();
    CBehavior* ClearPinNets();
    void DetachPins();
    void ClearPinWires();
    CMiniPartPin* GetMiniPinForIntPin(const CIntPin* pin) const;
    CMiniPartPin* FindMiniPinForModelPin(const CBehPin* pin) const;
    CMiniPartPin* FindMiniPinForSymbolPin(const CPin* pin, int key) const;
    CMiniPartPin* FindPartPinByNameAndGroup(const std::string& name, int key) const;
    void AddPinForExtPin(CExtPin* pin, int n);
    void BuildPinsFromWires(CCktDoc* doc);

    // ---- names ----
    void GetNamePrefix();
    std::string CorrectNamePrefix(const std::string& name) const;
    bool MakeNameUnique(CCktDoc* doc, bool correct);
    // Pasted and imported parts: the device instance name and section
    // letters when the device has several parts, else a numbered prefix,
    // unique among part and REZER names; one undo step.
    void MakeNameAndPackageUnique(CCktDoc* doc);
    int SetInstanceName(const std::string& name, bool correct);
    void SetInstanceNameQuiet(const std::string& name);
    int SetMarkerName(const std::string& name);
    bool CheckMarkerName(CCktDoc* doc);
    bool RefreshDeckName();
    // The low-level rename every naming routine goes through; an open undo
    // group records it when asked.
    void AssignInstanceName(const std::string& name, bool recordUndo);
    void SetTitleFromDialog(DrawContext* dc);

    // ---- SymbolPart: what the symbol asks of its part ----
    std::optional<int32_t> FindModelPinLevel(std::string_view name) const override;
    bool FindPartPinModelIndex(std::string_view name, int& modelIndex) const override;
    int GetModelPinCount() const override;
    std::string GetModelPinName(int index) const override;
    int32_t GetModelPinLevel(int index) const override;
    int FindPartPinSchematicIndex(std::string_view name) const override;
    int GetSchematicPinCount() const override;
    std::optional<int16_t> GetSchematicPinWireLevel(int index) const override;
    int64_t ReadPortPinsValue() const override { return -1; }
    bool IsDigitalPortPart() const override { return false; }
    bool IsPortInverted() const override { return false; }
    int32_t GetPortState() const override { return 0; }
    COLORREF GetPartColor() const override { return static_cast<COLORREF>(m_lastColor); }
    bool IsSymbolEdited() const override { return m_symbolOpenInEditor != 0; }
    bool IsTitleBlock() const override { return IsTitleBox(); }
    bool HasRefNameField() const override;
    bool IsTurnedOrFlipped() const override;
    bool IsMeter() const override;
    bool IsPortStyle() const override { return false; }
    bool HasModel() const override { return m_pBehavior != nullptr; }
    std::vector<std::string> GetModelFieldNames() const override;
    bool FindPinTextRecord(std::string_view pinName, std::string& mappedName,
                           std::string& symbolPinName) const override;
    bool HasPackage() const override { return m_pPartPackage != nullptr; }
    bool HasPinMapEntry(std::string_view symbolPinName) const override { return false; }
    bool PackageHasPcbLanguage() const override { return false; }
    std::string GetPadName(std::string_view symbolPinName) const override { return {}; }
    bool IsDragOutlineShown() const override { return false; }
    int GetToolState() const override { return 0; }
    LogFont GetTextFont(TextFieldKind kind) const override;
    COLORREF GetTextColor(TextFieldKind kind) const override;
    LogFont GetPinFont() const override;
    int GetViewGridSize() const override;

    // ---- members, in declaration order (the part's record archives them);
    // the pin holders and the label link are the base's ----
    CPartPackage* m_pPartPackage = nullptr;
    CElementInList* m_pImportLink = nullptr;
    int32_t m_x = 0, m_y = 0;
    int32_t m_runState = 0;
    double m_lastValue = -99999.0;
    double m_maxValue = -1.7976931348623157e308;
    double m_minValue = 1.7976931348623157e308;
    double m_prevValue = -99999.0;
    uint32_t m_lastColor = 0;
    int32_t m_groupStart = 0;
    int32_t m_isDevice = 1;
    uint8_t m_edited = 0;
    std::string m_familyName;
    std::string m_origDeviceName;
    std::string m_templateText;
    int32_t m_useExternalModel = 0;
    bool m_lastLinesWhole = true;
    std::string m_valueText;
    std::string m_sectionSuffix;
    int32_t m_lastWord = 0;
    int32_t m_section = -1;
    int32_t m_spareCount = 0;
    int32_t m_partsPerPackage = 0;
    std::string m_packageName;
    std::string m_deviceName;
    std::string m_savedDeviceName;
    // The seven naming texts, archived together in this order.
    std::string m_templateName;
    std::string m_padLookup1;
    std::string m_spareName;
    std::string m_padLookup2;
    std::string m_instanceName;
    std::string m_namePrefix;
    std::string m_deckName;
    int32_t m_partId = 0;
    int32_t m_symbolId = 0;
    CRect m_rect;
    CRect m_oldRect;
    int16_t m_orientSpare = 0;
    int16_t m_rotation = 0;
    int16_t m_flipHorizontal = 0;
    int16_t m_flipVertical = 0;
    int32_t m_labelState = 0;
    int32_t m_symbolOpenInEditor = 0;
    int32_t m_displayValues[kDisplaySwitchCount] = {};
    int32_t m_reservedDisplay[4] = {};
    int32_t m_displayOverrides[kDisplaySwitchCount] = {};

private:
    // The start Draw and DrawValueFields share: the raster operation, the
    // attached texts, the symbol's selection and the unmodelled-pin marks,
    // then the symbol told of its part. False when the symbol is not drawn.
    bool DrawTextsAndMarks(DrawContext* dc, int type, int kind);

    // Counted references: set through SetBehavior and SetAltBehavior.
    CBehavior* m_pAltBehavior = nullptr;
    std::map<std::string, std::string> m_analogToDigitalPins;
    std::map<std::string, std::string> m_digitalToAnalogPins;
    CBehavior* m_pBehavior = nullptr;

public:
    int32_t m_modelIndex = -1;
    int16_t m_modelGroup = 0;
    int16_t m_modelClass = 0;
    // The digital type code where it differs from the model class (a
    // subcircuit part's 36); 0 elsewhere.
    int16_t m_digitalTypeId = 0;

private:
    std::unique_ptr<CSymbol> m_pSymbol;
    CPartTemplate* m_pTemplate = nullptr;
    CTypedObArray<CPartPin> m_partPins;
    CTypedObArray<CMiniPartPin> m_miniPins;
    std::vector<std::unique_ptr<TGraphicObject>> m_attached;

public:
    std::string m_manufacturer;
    std::string m_category;
    int32_t m_categoryId = -1;
    int32_t m_manufacturerId = -1;
    std::string m_keywords;
    std::string m_description;
    std::string m_externalModelName;
    std::string m_symbolName;
    // The part's names in an Eagle design: its reference (tag, separator,
    // library, separator, gate; the separators ":" or ";"), device, library
    // and gate. The design-file import sets them and the Eagle schematic
    // export completes them; the circuit file does not keep them.
    std::string m_eagleReference;
    std::string m_eagleDevice;
    std::string m_eagleLibrary;
    std::string m_eagleGate;
    int32_t m_auxFlag = 0;

private:
    // Steps of the element line.
    std::string WriteExternalModelLine(int first, uint8_t flag);
    std::string NodeOfModelPin(const CBehPin& pin, bool& vectorOpen, bool& pairOpen);
    std::string WriteDefectLines() const;
    // Which override word belongs to a switch.
    static int OverrideSlot(DisplaySwitch which);
    // Gives up the reference on a model; the pointer is cleared whatever
    // the count, since another holder may free the model at any time.
    void ReleaseModel(CBehavior*& model);
    // The model a copy gets: the same one for the shared kinds, else a clone.
    CBehavior* CopyModel(CBehavior* model, bool shared);
    // The fields both a copy and a reassignment take: document, position,
    // rectangles, orientation, package and catalogue data.
    void CopyPlacementAndCatalog(const CPart& other);
    // Deep copies of the other part's symbol, pins, records and attached items.
    void CopyContents(const CPart& other);
    // External pin j takes symbol pin j and this part as owner.
    void RelinkExtPinsToSymbol();
    void SetRectsFromSymbol();
    // Steps of building the pins.
    void OrderMiniPinsByModelPins();
    // Which model pin each record is bound to (-1 none); rebuilds the
    // records when a model pin has none or a record names another pin.
    std::vector<int> BindMiniPinsToModelPins();
    // False when the records cannot be matched: no pins are made then.
    bool CreateBoundIntPins(std::vector<int>& boundTo, int& u);
    void CreateUnboundIntPins(const std::vector<int>& boundTo, int& u);
    void CreateExtPins();
    void PutIntPinAt(int u, int symbolIndex, bool bound);
    int FindRecordForModelName(const std::string& name) const;
    // The first symbol pin of that (trimmed) name; every further one is
    // reported as a twin.
    int FindSymbolPinIndexReportingTwins(const std::string& name) const;
    void SetGroupCounters(int int0, int int1, int ext0, int ext1);
    void RepairExtPin(CExtPin& pin);
    void RepairIntPinBindings();
    const CMiniPartPin* NextActiveRecordAfter(const CMiniPartPin& record) const;
    // The shared filter of template and file part pins: section "A", no
    // section, or the common group; a model-pin name is needed.
    void AppendMiniPinsOfFirstSection(const CMyObArray& partPins, bool owned);
    std::string PinTypeFor(const CMiniPartPin& record) const;
    CMiniPartPin* FindRecordByName(std::string CMiniPartPin::*field, const std::string& name,
                                   int key) const;
    CIntPin* AppendBoundIntPin(int extPinIndex, CWire* wire);
    CMiniPartPin* AppendWireRecord(const std::string& symbolPinName, const CBehPin& modelPin,
                                   int bit);
    // Steps of the element record.
    void StoreElementRecord(Archive& ar);
    void LoadElementRecord(Archive& ar);
    void StoreSymbolAndModel(Archive& ar);
    void LoadSymbolAndModel(Archive& ar);
    void LoadPinGroup(Archive& ar, CMyObArray& group, int live, const ClassRecord* cls,
                      bool internal);
    void LoadPartPins(Archive& ar);
    void ReadImportPackage(Archive& ar);
    std::vector<Persistent*> AttachedForArchive() const;
    // Steps of the pin order check.
    void BindExtPinsToSymbolPins(int symbolPins);
    void ConvertOldPinOrder();
    void SyncMiniPinIds();
    std::vector<CElementInList*> m_droppedOnLoad;
    // Calls on the package section of the part; a part without one does nothing.
    void LeavePackageSection();
    // Steps of StoreDB; a refusal or No is thrown as StoreStopped, a
    // database failure as DatabaseError.
    void StorePartRow(PartsDatabase& parts, CParts& rs, int mode);
    void EditRenamedRow(CParts& rs);
    void StoreModelAndSymbol(PartsDatabase& parts, CParts& rs);
    void WriteModelAndSymbolIds(CParts& rs, int32_t modelId, int32_t symbolId);
    void StoreAnalogDigitalMap(PartsDatabase& parts);
    void StorePartPins(PartsDatabase& parts);
    // The part pin the database's Eagle pin map gives for an Eagle pin of
    // this part's device; false when it has none.
    bool LookUpEaglePinMap(PartsDatabase& parts, const std::string& eaglePin, std::string& partPin);
    void RefreshPackagePinMap();
};

// Reads an object reference that must name a placed part.
CPart* ReadCPartPointer(Archive& ar);

// The REZER name prefix of a part by its model group and class (a digital
// part by its own model class), and the engine's element letter that a name
// is corrected to; empty where there is none.
std::string NamePrefixFor(int group, int modelClass, int digitalClass);
std::string RezerLetterFor(int group, int modelClass);

// The run-wide answer to the MOS bulk question: whether it was asked and
// whether the correction is to be made.
struct MosBulkAnswer {
    bool asked = false;
    bool correct = false;
};
MosBulkAnswer& MosBulkQuestion();

// Whether a model is of a kind that the parts of a circuit share rather
// than clone.
bool IsSharedModelKind(const CBehavior* model);

// White space off both ends, then one leading and one trailing apostrophe;
// the text is changed in place and a copy returned.
std::string TrimAndUnquote(std::string& text);
