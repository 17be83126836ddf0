#pragma once
// The drawing of a part: its graphics in drawing order and by id, with the
// symbol's name, category, database identity, scale and rotation.
#include <memory>
#include <string>
#include <vector>

#include "model/ElementInList.h"
#include "platform/DrawContext.h"
#include "symbols/GraphicObject.h"

class CPin;
class PartsDatabase;
class SymbolEditDocument;
class SymbolPart;

// What a symbol is built from: the graphics and fields of a symbol template
// read from the parts database. The template keeps owning its graphics.
struct SymbolTemplateView {
    std::vector<TGraphicObject*> drawingList;  // entries may be null
    std::vector<TGraphicObject*> idTable;      // entries may be null
    int16_t graphicCount = 0;
    std::string name;
    std::string templateText;
    int32_t ieee = 0;
    std::string alternateSymbol;
    std::string categoryName;
    int32_t databaseId = -1;
};

class CSymbol : public CElementInList {
    Z9_DECLARE_SERIAL(CSymbol)
public:
    CSymbol();
    // CSymbolCopy: clones every graphic into the same drawing position.
    CSymbol(const CSymbol& other);
    ~CSymbol() override;

    static std::unique_ptr<CSymbol> CSymbolFromTemplate(const SymbolTemplateView& source);
    static std::unique_ptr<CSymbol> CSymbolCopy(const CSymbol& other) {
        return std::make_unique<CSymbol>(other);
    }
    CElementInList* Clone() const override { return new CSymbol(*this); }

    void Serialize(Archive& ar) override;
    // The circuit file's later section: each graphic's extra fields.
    void StoreObjectExtras(Archive& ar);
    void LoadObjectExtras(Archive& ar);

    // ---- graphics and pins ----
    int AddObject(int16_t id, std::unique_ptr<TGraphicObject> graphic, bool recordUndo);
    TGraphicObject* GetObjectById(int id) const;
    void CopyObjectsFromTemplate(const SymbolTemplateView& source);
    void RemoveTextFields();
    void CollectPins(std::vector<CPin*>& pins) const;
    int GetPinCount() const;
    CPin* GetPin(int n) const;
    CPin* FindPinByName(std::string_view name) const;
    int GetPinIndexByName(std::string_view name) const;
    bool PinsFoundIn(const CSymbol& other) const;
    bool HasDuplicatePins() const;
    bool PinsDifferFromPinList() const;
    bool HasTextField(std::string_view text) const;
    void RebuildPinList();
    // Pins n and m change places in the drawing list, so the pin order
    // follows; false when either is not a top-level graphic.
    bool SwapPins(int n, int m);
    // After loading a file of version 128 or lower.
    void FixOldTextRotation();
    void SetSelected(bool selected);
    bool HasConditionalVisibility() const;
    bool PartNeedsOtherModel() const;
    void DetachPart() { m_part = nullptr; }

    // ---- the parts database ----
    // The edit modes of Store.
    enum StoreMode { kStoreReplace = 1, kStoreNew = 2, kStoreOverwrite = 7, kStoreIfAbsent = 8 };
    // Writes the symbol with all its graphics as one transaction: true when
    // stored, false (nothing changed) after a refusal, a No or a failure.
    bool Store(PartsDatabase& parts, int mode, const std::string& oldName,
               const std::string& newName);
    bool StoreInDatabase(PartsDatabase& parts, int mode) {
        return Store(parts, mode, m_name, m_name);
    }
    // Asks before a store overwrites a symbol of the name; false to abort.
    bool ConfirmStore(PartsDatabase& parts) const;
    // Deletes the graphics rows of the named symbol, pin rows excepted.
    bool DeleteFromDBforUpdate(PartsDatabase& parts, const std::string& name);
    void RefreshDatabaseId(PartsDatabase& parts);

    // ---- geometry ----
    CRect GetBounds() const;
    CRect GetBoundsWithText() const;
    CRect GetDisplayBounds(DrawContext& dc, const SymbolPart* part, bool allTexts) const;
    CRect GetScaledBounds(double f) const;
    CRect GetScaledDisplayBounds(DrawContext& dc, const SymbolPart* part, bool allTexts,
                                 double f) const;
    CRect GetScaledBoundsWithText(double f) const;
    CPoint GetCenter() const;
    CPoint GetTopLeft() const;
    CPoint GetPinGridOffset() const;
    CPoint GetPinMinCorner() const;
    CPoint GetPinMinCornerOrOrigin() const;
    static CPoint ToGridClamped(int32_t x, int32_t y);
    static CPoint ToGridFloor(int32_t x, int32_t y);
    void MoveBy(int32_t dx, int32_t dy);

    // ---- transforms ----
    void Orient(int quarterTurns, bool flipHorizontal, bool flipVertical);
    void RotateQuarterTurns(int32_t x, int32_t y, int n);
    void FlipHorizontal(int32_t x, int32_t y);
    void FlipVertical(int32_t x, int32_t y);
    void Scale(double f);
    void SetTextRotationFlags(bool flag);

    // ---- drawing ----
    void Draw(DrawContext& dc, int32_t x, int32_t y, int quarterTurns, bool flipH, bool flipV,
              int zoom, int kind, int mode);
    void DrawWithPinStates(DrawContext& dc, int32_t x, int32_t y, int quarterTurns, bool flipH,
                           bool flipV, int zoom, int kind, int mode, bool showPinNames,
                           bool showPadNames);
    void DrawValueText(DrawContext& dc, int32_t x, int32_t y, int quarterTurns, bool flipH,
                       bool flipV, int zoom, int kind, int mode);
    void DrawPreview(DrawContext& dc, const CRect& target, const SymbolPart* part, int labelMode,
                     const LogFont& labelFont, bool allTexts);
    // Every text field measures its display rectangle for the part's view.
    void FormatTextFields(DrawContext& dc);

    // ---- hit tests and texts ----
    TGraphicObject* FindFieldTextAt(CPoint point) const;
    TGraphicObject* FindClickableObjectAt(int32_t px, int32_t py, int32_t partX, int32_t partY,
                                          int zoom) const;
    std::string GetPinListText() const;
    void GetPinNamesByPosition(std::vector<std::string>& names) const;
    int CountFieldTexts() const;

    // ---- fields ----
    const std::string& GetName() const { return m_name; }
    void SetName(std::string name) { m_name = std::move(name); }
    const std::string& GetFormerName() const { return m_formerName; }
    const std::string& GetCategoryName() const { return m_categoryName; }
    void SetCategoryName(std::string name) { m_categoryName = std::move(name); }
    const std::string& GetAlternateSymbol() const { return m_alternateSymbol; }
    void SetAlternateSymbol(std::string name) { m_alternateSymbol = std::move(name); }
    const std::string& GetTemplateText() const { return m_templateText; }
    const std::string& GetDescription() const { return m_description; }
    int32_t GetIeee() const { return m_ieee; }
    void SetIeee(int32_t ieee) { m_ieee = ieee; }
    int32_t GetDatabaseId() const { return m_databaseId; }
    void SetDatabaseId(int32_t id) { m_databaseId = id; }
    double GetScaleFactor() const { return m_scaleFactor; }
    int32_t GetRotation() const { return m_rotation; }
    void SetRotation(int32_t rotation) { m_rotation = rotation; }
    int16_t GetGraphicCount() const { return m_graphicCount; }
    bool IsDrawn() const { return m_drawn; }
    SymbolPart* GetPart() const { return m_part; }
    void SetPart(SymbolPart* part) { m_part = part; }
    int32_t GetEditorMark() const { return m_editorMark; }
    void SetEditorMark(int32_t mark) { m_editorMark = mark; }
    SymbolEditDocument* GetEditingDocument() const { return m_editingDocument; }
    void SetEditingDocument(SymbolEditDocument* doc) { m_editingDocument = doc; }
    bool GetStoreFlag() const { return m_storeFlag; }
    void SetStoreFlag(bool flag) { m_storeFlag = flag; }

    size_t GetDrawingListSize() const { return m_drawingList.size(); }
    TGraphicObject* GetDrawingEntry(size_t i) const { return m_drawingList[i].get(); }
    size_t GetIdTableSize() const { return m_idTable.size(); }
    const std::vector<std::unique_ptr<CPin>>& GetPinCopies() const { return m_pinCopies; }

private:
    // The editor renumbers and restacks the lists in place.
    friend class CSymedDoc;
    // Calls fn for every graphic of the drawing list, in drawing order.
    template <class Fn>
    void ForEachGraphic(Fn&& fn) const {
        for (const auto& g : m_drawingList) {
            if (g) fn(*g);
        }
    }
    // Makes the symbol the owner of a graphic and of a group's members.
    void Adopt(TGraphicObject& g);
    CRect UnionBounds(bool withText) const;
    // What a preview draws of texts and pin labels, measured under the
    // context's present mapping.
    CRect PreviewTextBounds(DrawContext& dc, const SymbolPart* part,
                            const LogFont& labelFont) const;
    // Steps 1 to 5 of schematic drawing, or only the "[value]" texts of the
    // id table; the graphics stay moved by (x, y).
    void DrawGraphics(DrawContext& dc, int32_t x, int32_t y, int zoom, int kind, int mode,
                      bool valueTextOnly = false);
    void ReadGraphicLists(Archive& ar);
    // The steps of Store inside its transaction; throws to end it.
    void StoreSteps(PartsDatabase& parts, int mode, const std::string& oldName,
                    const std::string& newName);
    // Drops temporary graphics; the others get their position and owner.
    void SettleAfterArchivePass();

    std::vector<TGraphicObject*> m_idTable;  // not owned
    bool m_drawn = false;
    double m_scaleFactor = 1.0;
    int32_t m_databaseId = -1;
    std::string m_categoryName;
    bool m_storeFlag = false;
    std::string m_name;
    std::string m_templateText;
    int32_t m_ieee = 0;
    std::vector<std::unique_ptr<CPin>> m_pinCopies;
    std::string m_formerName;
    std::string m_alternateSymbol;
    std::string m_description;
    std::vector<std::unique_ptr<TGraphicObject>> m_drawingList;  // owns; null slots are free
    int16_t m_graphicCount = 0;
    SymbolPart* m_part = nullptr;
    int32_t m_rotation = 0;
    int32_t m_editorMark = 0;
    SymbolEditDocument* m_editingDocument = nullptr;
};
