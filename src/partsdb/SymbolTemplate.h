#pragma once
// A symbol as the parts database holds it: the "Symbols" row with every
// graphic of the symbol tables, read back for placing and previewing.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "model/ElementInList.h"
#include "platform/Geometry.h"
#include "symbols/GraphicObject.h"
#include "symbols/Symbol.h"

class CPartTemplate;
class CPin;
class CSymbSet;
class DrawContext;
class PartsDatabase;

class CSymbolTemplate : public CElementInList {
    Z9_DECLARE_SERIAL(CSymbolTemplate)
public:
    // Reads through the given database's recordsets.
    explicit CSymbolTemplate(PartsDatabase* parts = nullptr) : m_parts(parts) {}
    CSymbolTemplate(std::string name, PartsDatabase* parts)
        : m_name(std::move(name)), m_parts(parts) {}
    // Clones of every graphic in the same drawing positions, owned by the
    // copy, with the id table pointing at the clones. The name, the
    // description and the two rectangles are left behind: a copy is named
    // by whoever made it.
    CSymbolTemplate(const CSymbolTemplate& other);
    CSymbolTemplate& operator=(const CSymbolTemplate&) = delete;
    ~CSymbolTemplate() override;
    CElementInList* Clone() const override { return new CSymbolTemplate(*this); }

    // The template record: version word, element base, graphics, id table,
    // pin count, description, name, then the fields later versions added.
    void Serialize(Archive& ar) override;
    // The symbol fitted into the target rectangle, pin labels included.
    // The template keeps the move to the origin.
    void DrawPreview(DrawContext& dc, const CRect& target, int labelMode = 1);
    // The same picture drawn from a copy, for a chooser that hands the
    // template on: a part takes the symbol with the coordinates the database
    // holds, its pins where they stood, whatever the preview drew.
    void DrawPreviewOfCopy(DrawContext& dc, const CRect& target, int labelMode = 1) const;

    void SetName(std::string name) { m_name = std::move(name); }
    void SetDescription(std::string text) { m_description = std::move(text); }
    CPartTemplate* GetOwnerTemplate() const { return m_ownerTemplate; }
    void SetOwnerTemplate(CPartTemplate* owner) { m_ownerTemplate = owner; }
    PartsDatabase* GetParts() const { return m_parts; }

    // By the row's id (or the row the Symbols recordset stands on).
    bool Restore(int32_t id, bool useCurrentRow);
    bool RestoreByName(const std::string& name, bool useCurrentRow);

    // Takes the graphic into the symbol: `index` -1 appends it to the id
    // table, any other index is its id there. Answers its drawing position.
    int InsertPin(int index, std::unique_ptr<TGraphicObject> graphic);
    int CountPins() const;
    TGraphicObject* GetPin(int n) const;
    void CollectPins(std::vector<CPin*>& pins) const;
    CRect GetBoundingRect() const;
    void MoveBy(int32_t dx, int32_t dy);

    const std::vector<std::unique_ptr<TGraphicObject>>& GetGraphics() const { return m_graphics; }
    const std::vector<TGraphicObject*>& GetPinTable() const { return m_pinTable; }
    int16_t GetPinCount() const { return m_pinCount; }
    const std::string& GetName() const { return m_name; }
    const std::string& GetStoredName() const { return m_storedName; }
    const std::string& GetDescription() const { return m_description; }
    const std::string& GetAlternateSymbol() const { return m_alternateSymbol; }
    const std::string& GetCategory() const { return m_category; }
    int32_t GetDatabaseId() const { return m_databaseId; }
    int32_t GetIEEE() const { return m_ieee; }
    bool IsRestored() const { return m_restored != 0; }
    // The last restore found its row but could not read it whole.
    bool ReadFailed() const { return m_readFailed; }
    // What a symbol is built from; the template keeps its graphics.
    SymbolTemplateView View() const;

private:
    // Reads the fields of the current Symbols row.
    void TakeSymbolRow();
    // Every graphics table, in the order the symbol's drawing was built.
    void RestoreGraphics(const std::string& name);
    void Clear();
    // After an archive pass: drawing order and owner of every graphic.
    void SettleGraphics();
    void ReadGraphics(Archive& ar);
    // Runs a restore on the Symbols row: a failure empties the template,
    // shows `failure` and answers false; the row is closed afterwards
    // unless the caller's current row was used.
    bool Guarded(bool useCurrentRow, const char* failure,
                 const std::function<bool(CSymbSet&)>& body);

    std::string m_name;
    int32_t m_restored = 0;
    std::vector<std::unique_ptr<TGraphicObject>> m_graphics;
    std::vector<TGraphicObject*> m_pinTable;
    int16_t m_pinCount = 0;
    PartsDatabase* m_parts = nullptr;
    std::string m_category;
    int32_t m_databaseId = -1;
    std::string m_storedName;
    std::string m_description;
    std::string m_alternateSymbol;
    int32_t m_ieee = 0;
    CPartTemplate* m_ownerTemplate = nullptr;
    bool m_readFailed = false;
    // Kept only so the record reads back as it was written.
    uint8_t m_rects[2][16] = {};
};
