/*
 * Keeps one title block per circuit in a map keyed by the document's address, and creates,
 * replaces, releases, edits and files it. SetTitleBox is the way in for new and loaded blocks
 * alike: it takes the reference, sets the document and lets go of the block before.
 * ReleaseTitleBox has to run when a circuit ends, since the map does not notice that by itself.
 * The edit command copies the block's texts and looks into a dialog and writes them back to block,
 * document and settings on OK.
 */
#include "document/TitleBlock.h"

#include <ctime>
#include <map>
#include <utility>

#include "app/Settings.h"
#include "behaviors/ParamSubBehavior.h"
#include "behaviors/ParamSubModelType.h"
#include "document/ChoosePart.h"
#include "document/CircuitFileRecords.h"
#include "document/CktDoc.h"
#include "model/SchematicViewLink.h"
#include "model/TextUtil.h"
#include "parts/TitleBox.h"
#include "parts/TitlePropertiesDlg.h"
#include "partsdb/PartsDatabase.h"
#include "partsdb/SymbolTemplate.h"
#include "platform/Archive.h"
#include "platform/DialogRegistry.h"
#include "symbols/Symbol.h"
#include "symbols/TextField.h"

namespace {

// The block is kept beside its circuit, one counted reference each.
std::map<const CCktDoc*, CTitleBox*>& Blocks() {
    // Built on the first call, so the map is ready even if it is needed while other statics are
    // still being initialised.
    static std::map<const CCktDoc*, CTitleBox*> blocks;
    return blocks;
}

// The document pointer is cleared before the reference is given up, because a block that someone
// else still holds lives on and must not point to a circuit that no longer has it.
void Drop(CTitleBox* box) {
    if (box == nullptr) return;
    box->SetDocumentPointer(nullptr);
    box->Release();
}

// Where the designer and ID texts of the title block are kept.
std::string& DesignerText(CCktDoc& doc) { return doc.m_titleBlockTexts[0]; }
std::string& IdText(CCktDoc& doc) { return doc.m_titleBlockTexts[1]; }

// The names the dialog shows in fields of their own, and the member each fills.
struct NamedField {
    const char* name;
    std::string CTitlePropertiesDlg::*field;
};
// OnEditTitleBlock walks this table twice, once to fill the dialog and once to write back, so an
// entry added here is handled in both directions.
constexpr NamedField kNamedFields[] = {
    {"title", &CTitlePropertiesDlg::title}, {"description", &CTitlePropertiesDlg::description},
    {"date", &CTitlePropertiesDlg::date},   {"designer", &CTitlePropertiesDlg::designer},
    {"ID", &CTitlePropertiesDlg::id},
};

// The title block's own object reference in the circuit file. The block read
// replaces the circuit's, keeping the font the circuit draws it in.
class TitleBlockFileRecord : public TitleBlockRecord {
public:
    void Write(Archive& ar, CCktDoc& doc) override { ar.WriteObject(GetTitleBox(doc)); }

    void Read(Archive& ar, CCktDoc& doc) override {
        CTitleBox* box = ReadCTitleBoxPointer(ar);
        // The code below takes sole ownership, so a block that this load does not hold is refused.
        // A null pointer passes and leaves the circuit without a title block.
        if (box != nullptr && !ar.IsHeldByLoad(box))
            ar.Fail("a title block stored where another holder owns it");
        ar.Adopt(box);
        std::unique_ptr<CTitleBox> read(box);
        if (read) {
            // The look has to be copied before SetTitleBox runs, because that call gives up the
            // circuit's reference to the old block.
            if (const CTitleBox* before = GetTitleBox(doc)) {
                read->m_font = before->m_font;
                read->m_color = before->m_color;
            }
        }
        SetTitleBox(doc, std::move(read));
    }
};

// Initialising this constant runs the lambda, which installs the record; the value itself is not
// read.
const bool kTitleBlockRecordInstalled = [] {
    CircuitFileRecords::Get().titleBlock = std::make_unique<TitleBlockFileRecord>();
    return true;
}();

std::unique_ptr<CSymbol> DatabaseTitleSymbol() {
    PartsDatabase* parts = ChoosePartHooks::Get().GetParts();
    if (parts == nullptr || !parts->IsDatabaseOpen()) return nullptr;
    // A database without the symbol is the usual case: every new circuit
    // would otherwise tell the user the symbol was not found.
    if (parts->FindSymbolID(kTitleBoxSymbolName) < 0) return nullptr;
    std::unique_ptr<CSymbolTemplate> found = parts->RestoreSymbolByName(kTitleBoxSymbolName, true);
    // Null, here as above, makes CreateTitleBox fall back to the plain symbol.
    if (!found || !found->IsRestored()) return nullptr;
    return CSymbol::CSymbolFromTemplate(found->View());
}

std::unique_ptr<CSymbol> PlainTitleSymbol() {
    auto symbol = std::make_unique<CSymbol>();
    symbol->AddObject(-1, TTextField::TTextFieldAt(CRect(0, 0, 200, 20), "[title]"), false);
    return symbol;
}

void InvalidateViewTitleBlock(CCktDoc& doc) {
    if (SchematicViewLink* link = doc.GetViewLink()) link->InvalidateAll();
}

}  // namespace

CTitleBox* GetTitleBox(const CCktDoc& doc) {
    const auto found = Blocks().find(&doc);
    return found != Blocks().end() ? found->second : nullptr;
}

void SetTitleBox(CCktDoc& doc, std::unique_ptr<CTitleBox> box) {
    CTitleBox* old = GetTitleBox(doc);
    // Setting the block the circuit already has must not delete it, so the unique_ptr lets go and
    // the map's reference stays as it is. Null for a circuit without a block ends here too.
    if (old == box.get()) {
        box.release();
        return;
    }
    CTitleBox* now = box.release();
    if (now != nullptr) {
        now->AddRef();
        now->SetDocument(&doc);
        Blocks()[&doc] = now;
    } else {
        Blocks().erase(&doc);
    }
    // The old block goes last, when the map no longer leads to it.
    Drop(old);
}

// The entry must not outlive the document: a later circuit created at the same address would find
// this block as its own. Calling it for a circuit without a block does nothing.
void ReleaseTitleBox(const CCktDoc& doc) {
    const auto found = Blocks().find(&doc);
    if (found == Blocks().end()) return;
    CTitleBox* box = found->second;
    Blocks().erase(found);
    Drop(box);
}

// The block is completed, with symbol, parameters, font and position, before SetTitleBox attaches
// it to the circuit. The symbol has to be there before the parameters are rebuilt.
void CreateTitleBox(CCktDoc& doc) {
    auto box = std::make_unique<CTitleBox>();
    std::unique_ptr<CSymbol> symbol = DatabaseTitleSymbol();
    box->SetSymbol(symbol ? std::move(symbol) : PlainTitleSymbol());
    box->RebuildParameters();
    if (const AppSettings* settings = ChoosePartHooks::Get().GetSettings()) {
        const FontSetting& font = settings->fonts[kTitleBoxFont];
        // Before the display fonts are made the setting holds no font yet.
        if (font.logFont.height != 0) box->m_font = font.logFont;
        box->m_color = font.color;
    }
    box->SetPosition(0, 0);
    SetTitleBox(doc, std::move(box));
}

// Gives local time in the form "Friday, March 01, 2024", the day padded to two digits. strftime
// returns 0 when the text does not fit, which makes the result empty.
std::string TitleBlockDate() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[128];
    const size_t n = std::strftime(text, sizeof text, "%A, %B %d, %Y", &local);
    return std::string(text, n);
}

// The document's date is set to today first, so it stays set even when there is no block or the
// dialog is cancelled. Everything else is written only after OK.
void OnEditTitleBlock(CCktDoc& doc) {
    doc.m_titleDate = TitleBlockDate();
    CTitleBox* box = GetTitleBox(doc);
    if (box == nullptr) return;
    CTitlePropertiesDlg dlg;
    int named = 0;
    for (const NamedField& f : kNamedFields) {
        if (!box->HasParam(f.name)) continue;
        dlg.*f.field = box->GetParamText(f.name);
        ++named;
    }
    // Only the names the block really has are counted: 7 text fields with 5 of them named give
    // true, 5 with 5 give false.
    dlg.moreFields = box->CountTextFields() > named;
    // The document's own ID text replaces whatever the loop above read from the block.
    dlg.id = IdText(doc);
    dlg.showTitleBox = doc.m_showTitleBox;
    dlg.position = doc.m_titleBoxPosition;
    dlg.font = box->m_font;
    dlg.color = box->m_color;
    if (const CParamSubBehavior* params = box->GetParams()) {
        if (const CParamSubModelType* type = params->GetModelType())
            for (const auto& defn : type->Defns())
                if (defn) dlg.definitions.push_back(*defn);
        // A missing parameter still gets an empty value, so that position i in the list stays
        // parameter i. The write-back looks values up by m_arrayIndex and relies on this.
        for (int i = 0; i < params->GetParamCount(); ++i)
            dlg.values.push_back(params->GetParam(i) != nullptr ? *params->GetParam(i) : CValue());
    }
    if (RunDialog(dlg) != DialogResult::Ok) return;

    for (const NamedField& f : kNamedFields)
        if (box->HasParam(f.name)) box->SetParamText(f.name, dlg.*f.field);
    doc.m_titleDate = dlg.date;
    DesignerText(doc) = dlg.designer;
    IdText(doc) = dlg.id;
    doc.m_subcktHeader = dlg.title;
    if (box->HasParam("description")) box->SetParamText("description", dlg.description);
    doc.m_showTitleBox = dlg.showTitleBox;
    doc.m_titleBoxPosition = dlg.position;
    box->m_font = dlg.font;
    box->m_color = dlg.color;
    // CreateTitleBox reads the same settings entry, so the font and colour chosen here are also
    // those of the next new title block.
    if (AppSettings* settings = ChoosePartHooks::Get().GetSettings()) {
        FontSetting& font = settings->fonts[kTitleBoxFont];
        font.logFont = dlg.font;
        font.face = dlg.font.faceName;
        font.color = dlg.color;
    }
    for (const CParmDefn& defn : dlg.definitions) {
        const int index = defn.m_arrayIndex;
        // With 3 values the indexes 0 to 2 are written; -1 or 3 is skipped.
        if (index >= 0 && index < static_cast<int>(dlg.values.size()))
            box->SetParamText(defn.m_name, dlg.values[static_cast<size_t>(index)].GetText());
    }
    // The block's texts are saved with the circuit.
    doc.SetModifiedFlag(true);
    InvalidateViewTitleBlock(doc);
}
