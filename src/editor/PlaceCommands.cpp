// The placement commands: a device name made into a part that follows the
// mouse, Repeat Place and the digital category commands.
#include <map>
#include <memory>
#include <vector>

#include "app/Settings.h"
#include "behaviors/Behavior.h"
#include "behaviors/MarkerBehaviors.h"
#include "behaviors/PassiveBehaviors.h"
#include "document/ChoosePart.h"
#include "document/CktDoc.h"
#include "editor/CktView.h"
#include "editor/DigitalPartMakers.h"
#include "model/TextUtil.h"
#include "parts/Bus.h"
#include "parts/Part.h"
#include "partsdb/PartTemplate.h"
#include "partsdb/PartsDatabase.h"
#include "partsdb/PartsRecordsets.h"
#include "partsdb/SymbolTemplate.h"
#include "platform/Filter.h"
#include "platform/Ui.h"

namespace {

// The map is built at the first call, so a maker can be registered during static initialisation of
// another source file without depending on the order. TBus is there from the start.
std::map<std::string, DigitalPartMaker>& Makers() {
    static std::map<std::string, DigitalPartMaker> makers = {
        {"TBus", [](CPartTemplate& t, CCktDoc* doc) -> CPart* { return new TBus(t, doc); }}};
    return makers;
}

constexpr const char* kNotOpen =
    "The database is not open yet.  To select a part, first  Open the database using 'Select "
    "Database...' in the File menu.";

// The same states that BeginPlacement refuses; Repeat Place tests them before it makes a copy.
bool IsDraggingPlaceCommands(int state) {
    return state == 0 || state == 2 || state == 3 || state == 5 || state == 6 || state == 7;
}

// The names the string table gives the placement commands; the resources
// may change them.
std::string NameText(int id) {
    // An id that is not in the map gives an empty name, which AcquireTemplate does not look up in
    // the database.
    static const std::map<int, std::string> texts = {{3242, "arbitrary_Voltage_Source"},
                                                     {3243, "Switch_open"},
                                                     {3244, "switch_current_controlled"},
                                                     {3245, "BJT_npn"}};
    const auto it = texts.find(id);
    return it != texts.end() ? it->second : std::string();
}

// One database name to try. A quiet one shows no message when it is missing, because another name
// follows it.
struct TriedName {
    std::string name;
    bool quiet = false;
};

// Says whose GetNamePrefix is called after placing: kPrefix means the placed part and the
// document's placement part, kPrefixCopy the placement part alone.
enum Naming { kNoPrefix, kPrefix, kPrefixCopy };
enum Extra { kNothing, kTemperatureDependent, kVoltageProbe };

// The table fills this by position, so the order of the fields is part of the table's format. A
// new field belongs at the end with a default, or existing rows would change their meaning.
struct PlaceCommand {
    // Several menu ids may share one entry: 40058 and 40020 both place Voltage_Source.
    std::vector<int> ids;
    // Tried in order until one gives a part, so the preferred name stands first.
    std::vector<TriedName> names;
    Naming naming = kNoPrefix;
    // Key into the digital makers. Null sends the command to PlacePartByName instead of
    // PlaceDigitalPartByName.
    const char* digitalClass = nullptr;
    bool noSubcircuit = false;
    Extra extra = kNothing;
};

TriedName Loud(std::string n) { return {std::move(n), false}; }
TriedName Quiet(std::string n) { return {std::move(n), true}; }

// A logic part of the 74 series: its two database names tried quietly,
// then the descriptive one.
PlaceCommand Logic(int id, const char* a, const char* b, const char* named) {
    // The names are tried in the order given, which is not the same for each part: 40270 puts the
    // name with _D first, 40264 the one without. The last name is loud, so a part missing under
    // all three gives one message.
    return {{id}, {Quiet(a), Quiet(b), Loud(named)}, kNoPrefix, nullptr, true};
}

// Built once at first use and constant from then on, so the pointers FindCommand hands out stay
// valid.
const std::vector<PlaceCommand>& CommandTable() {
    static const std::vector<PlaceCommand> table = [] {
        std::vector<PlaceCommand> t = {
            {{40014}, {Loud("Ground")}},
            {{40011}, {Loud("Resistor_generic")}, kPrefix},
            {{40330},
             {Loud("resistor (temperature dependent)")},
             kPrefix,
             nullptr,
             false,
             kTemperatureDependent},
            {{40053}, {Loud("Capacitor_generic")}, kPrefix},
            {{40054}, {Loud("Inductor")}, kPrefix},
            {{40064}, {Loud("Mutual_Inductor")}, kPrefix},
            {{40129}, {Loud("Inductive_coupling")}, kPrefix},
            {{40284}, {Loud("Transformer")}},
            {{40058, 40020}, {Loud("Voltage_Source")}, kPrefix},
            {{40059}, {Loud("Current_Source")}, kPrefix},
            {{40080}, {Loud(NameText(3242))}, kPrefix},
            {{40258}, {Loud("arbitrary_Current_Source")}, kPrefix},
            {{608}, {Loud("CCCS")}, kPrefixCopy},
            {{610}, {Loud("CCVS")}},
            {{620}, {Loud("VCCS")}},
            {{621}, {Loud("VCVS")}},
            {{40055}, {Loud("Ammeter")}, kPrefix},
            {{40121}, {Loud("Ammeter2")}, kPrefix},
            {{40057}, {Loud("Voltmeter")}, kPrefix},
            {{40122}, {Loud("Voltmeter2")}, kPrefix},
            {{40123}, {Loud("Marker")}, kNoPrefix, nullptr, false, kVoltageProbe},
            {{40060}, {Loud("1N4007"), Loud("diode")}},
            {{40069}, {Loud("BF469"), Loud(NameText(3245))}, kPrefix},
            {{40117}, {Loud("BF470"), Loud("BJT_pnp")}, kPrefix},
            {{40538}, {Loud("MJ15022")}, kPrefix},
            {{40539}, {Loud("MJ15023")}, kPrefix},
            {{40062}, {Loud("JFET_njf")}, kPrefix},
            {{40118}, {Loud("JFET_pjf")}, kPrefix},
            {{40083}, {Loud("mesfet_nmf")}, kPrefix},
            {{40170}, {Loud("mos_n_lvl1")}, kPrefix},
            {{40171}, {Loud("mos_p_lvl1")}, kPrefix},
            {{40063}, {Loud("mos_n_lvl2")}, kPrefix},
            {{40116}, {Loud("mos_p_lvl2")}, kPrefix},
            {{40173}, {Quiet("bsim3v3 nmos"), Loud("mos_bsim3_n")}, kPrefix},
            {{40172}, {Quiet("bsim3v3 pmos"), Loud("mos_bsim3_p")}, kPrefix},
            {{40540}, {Loud("IRFP244")}, kPrefix},
            {{40541}, {Loud("IRFP9240")}, kPrefix},
            {{40081}, {Loud(NameText(3243))}, kPrefix},
            {{40082}, {Loud(NameText(3244))}, kPrefix},
            {{40067}, {Quiet("lossless_trans_line"), Loud("lossless_transmission_line")}, kPrefix},
            {{40068}, {Loud("Lossy_Transmission_Line")}, kPrefix},
            {{40079}, {Loud("urc")}},
            {{40065, 40332}, {Loud("OpAmp")}, kPrefix},
            {{40169}, {Loud("Op_amp_3_pin")}},
            {{40168}, {Loud("CFFM")}},
            {{40174}, {Loud("ZFFM")}},
            {{40175}, {Loud("APLL")}},
            {{40176}, {Loud("PWLM")}},
            {{40280}, {Loud("And 2-input (XRezer)")}},
            {{40300}, {Loud("Nand 2-Input (XRezer)")}},
            {{40301}, {Loud("Nor 2-Input (XRezer)")}},
            {{40282}, {Loud("Inverter (XRezer)")}},
            {{40325}, {Loud("Buffer (XRezer)")}},
            {{40290}, {Loud("Buffer 1bit OC (XRezer)")}},
            {{40283}, {Loud("D Flip Flop (XRezer)")}},
            {{40292}, {Loud("JK Flip Flop (XRezer)")}},
            {{40281}, {Loud("Digital Source (XRezer)")}},
            {{40297}, {Loud("Digital Probe")}},
            {{40303}, {Loud("Ground (XRezer)")}},
            {{40324}, {Loud("VCC (XRezer)")}},
            {{40305}, {Loud("7483N")}},
            {{40306}, {Loud("74LS181N")}},
            {{40326}, {Loud("7485N")}},
            {{40320}, {Loud("Splitter 1-to-2")}, kPrefix, "TBus"},
            {{40323}, {Loud("Splitter 1-to-4")}, kPrefix, "TBus"},
            {{40321}, {Loud("Combiner 2-to-1")}, kPrefix, "TBus"},
            {{40322}, {Loud("Combiner 4-to-1")}, kPrefix, "TBus"},
            Logic(40264, "74LS00N", "74LS00N_D", "LS 00/4 2-input Nand"),
            Logic(40265, "74LS02N", "74LS02N_D", "LS 02/4 2-input Pos Nor"),
            Logic(40266, "74LS04N", "74LS04N_D", "LS 04/6 Inverter"),
            Logic(40267, "74LS08N", "74LS08N_D", "LS 08/4 2 input And"),
            Logic(40277, "74LS32N", "74LS32N_D", "LS 32/4 2-input Or"),
            Logic(40278, "74LS86N", "74LS86N_D", "LS 86/4 2-input XOr"),
            {{40291},
             {Quiet("74LS266N_D"), Loud("LS 266/4 2-input XNor w/OC")},
             kNoPrefix,
             nullptr,
             true},
            Logic(40289, "7407N", "7407N_D", "07/6 Hex Buffer OC"),
            Logic(40270, "74LS74N_D", "74LS74N", "LS 74 DFF"),
            Logic(40271, "74LS76N", "74LS76N_D", "LS 76A JK Neg-Edge FF"),
            Logic(40272, "74LS283N", "74LS283N_D", "LS 283 Adder (4-bit)"),
            Logic(40273, "74LS381AN", "74LS381AN_D", "LS 381A ALU/Generator"),
            Logic(40274, "74LS85N_D", "74LS85N", "LS 85 Comparator"),
            {{40275}, {Loud("RAM4K")}, kNoPrefix, nullptr, true},
            {{40276}, {Loud("ROM4K")}, kNoPrefix, nullptr, true},
            {{40285}, {Loud("Pullup Resistor (digital)")}, kNoPrefix, nullptr, true},
            {{40288}, {Loud("Pulldown Resistor (digital)")}, kNoPrefix, nullptr, true},
            {{40286}, {Loud("Ground Digital")}, kNoPrefix, nullptr, true},
            {{40287}, {Quiet("VCC (XRezer)"), Loud("VCC")}, kNoPrefix, nullptr, true},
            {{40193}, {Loud("Input")}, kPrefix, "TInPort", true},
            {{40194}, {Loud("Bidirect")}, kPrefix, "TBiDirect", true},
            {{40195}, {Loud("Output_Port")}, kPrefix, "TOutPort", true},
            {{40208}, {Loud("Clock")}, kPrefix, "TClock", true},
            {{40206}, {Loud("PLD")}, kPrefix, "TPLDevice", true},
            {{40203}, {Loud("Splitter 1-to-2")}, kPrefix, "TBus", true},
            {{40268}, {Loud("Splitter 1-to-4")}, kPrefix, "TBus", true},
            {{40204}, {Loud("Combiner 2-to-1")}, kPrefix, "TBus", true},
            {{40269}, {Loud("Combiner 4-to-1")}, kPrefix, "TBus", true},
        };
        return t;
    }();
    return table;
}

// The texts are used as they stand as the category filter of Choose Part, so they have to match
// the database's categories.
const std::vector<std::pair<int, const char*>>& CategoryTable() {
    static const std::vector<std::pair<int, const char*>> table = {
        {40316, "Adders"},        {40313, "Digital Buffers"}, {40315, "Digital Comparator"},
        {40311, "Counters"},      {40310, "Decoder & Demux"}, {40314, "Drivers"},
        {40309, "Encoder"},       {40308, "Flip Flops"},      {40307, "Gates"},
        {40317, "Miscellaneous"}, {40312, "Registers"},       {40327, "Mux/Demux"}};
    return table;
}

// A linear search in which the first entry with the id wins; an id listed twice would never reach
// its second entry.
const PlaceCommand* FindCommand(int id) {
    for (const PlaceCommand& c : CommandTable())
        for (int i : c.ids)
            if (i == id) return &c;
    return nullptr;
}

// Lets go of one reference when the placement ends, whichever way.
struct TemplateRef {
    CPartTemplate* t = nullptr;
    ~TemplateRef() {
        if (t != nullptr) t->Release();
    }
};

}  // namespace

// Registering again under a name replaces the maker, and a null maker removes the entry.
void RegisterDigitalPartMaker(const std::string& className, DigitalPartMaker make) {
    if (make == nullptr)
        Makers().erase(className);
    else
        Makers()[className] = make;
}

DigitalPartMaker FindDigitalPartMaker(const std::string& className) {
    // Looked up with find, since the index operator would insert an empty entry for an unknown
    // class.
    const auto it = Makers().find(className);
    return it != Makers().end() ? it->second : nullptr;
}

namespace {

// Steps shared by both placement roads: the template from the cache or the
// database, one reference held for the call. Null when there is none (the
// messages shown); `idleWhenMissing` puts the drag state to idle when the
// database has no such part.
CPartTemplate* AcquireTemplate(CCktDoc& doc, const std::string& name, int& loaded,
                               bool showMessages, bool idleWhenMissing) {
    PartsDatabase* parts = ChoosePartHooks::Get().GetParts();
    CPartTemplate* t = nullptr;
    bool fromCache = false;
    // A hit here needs neither an open database nor a query.
    if (parts != nullptr && parts->UsesTemplateCache() &&
        FindPartTemplate(parts->GetTemplateCache(), name, t))
        fromCache = true;
    // The database road. It ends with a new template that has one reference, or returns null; only
    // an empty name passes through with t still null.
    if (!fromCache) {
        t = nullptr;
        if (parts == nullptr || !parts->IsDatabaseOpen() || !parts->m_pPartsSet) {
            if (showMessages) ShowMessage(kNotOpen);
            return nullptr;
        }
        if (!name.empty()) {
            CParts& rs = *parts->m_pPartsSet;
            bool found = false;
            try {
                // The recordset belongs to the database object and is shared, so it may still be
                // open from earlier use. It is closed before the filter is set, and again on each
                // way out.
                CloseWhenOpen(rs);
                // Bound as a parameter: a name with an apostrophe is found
                // as it is written.
                rs.SetFilter(Filter::Equals("Device Name", name));
                rs.Open();
                found = !rs.IsEOF();
            } catch (const DatabaseError& e) {
                CloseWhenOpen(rs);
                // A database error is reported even when showMessages is false.
                ReportDaoException(e);
                return nullptr;
            }
            if (!found) {
                CloseWhenOpen(rs);
                // loaded is written when the query has run: 0 for no record, 1 for a template
                // restored from the database. A cache hit leaves the caller's value alone, which
                // is why callers start it at 0.
                loaded = 0;
                if (showMessages) ShowMessage("Part " + name + " not found in database.");
                if (idleWhenMissing) doc.editorState = 4;
                return nullptr;
            }
            auto* made = new CPartTemplate(parts);
            // The id is read from the current record, so the recordset may be closed only after
            // this call.
            const bool restored = made->RestoreFull(rs.m_id, false, true);
            CloseWhenOpen(rs);
            // This is the reference the caller will hold. It is taken before the check so that the
            // failure branch can give it back with Release.
            made->AddRef();
            if (!restored) {
                // Its own message told why; half a template is not placed.
                made->Release();
                return nullptr;
            }
            loaded = 1;
            t = made;
        }
    }
    // Either way the caller ends up with one reference of its own: a template from the cache gets
    // it here, a new one already had it from the AddRef above and is only added to the cache.
    if (parts != nullptr && parts->UsesTemplateCache() && t != nullptr) {
        if (!fromCache) parts->AddToTemplateCache(t);
        if (fromCache) t->AddRef();
    }
    // Reached with an empty name, for which no query was made.
    if (t == nullptr) {
        if (showMessages)
            ShowMessage("Part " + name +
                        " not found in database.  Use Choose Part menu item instead.");
        return nullptr;
    }
    // The deck writes a primitive's nodes in pin order: the pins follow
    // the terminals of its device.
    for (CBehavior* model : {t->GetBehavior(), t->GetAltBehavior()})
        if (model != nullptr) model->OrderPinsByTerminals();
    // The reference goes with the pointer: the caller has to release it, which TemplateRef does.
    return t;
}

}  // namespace

// Finds the template, makes a part and starts the drag with it. Returns the part now following the
// mouse, or null when nothing is being placed under this name.
CPart* CCktView::PlacePartByName(const std::string& name, int& loadedFromDatabase,
                                 bool showMessages) {
    CCktDoc* doc = GetDocument();
    if (doc == nullptr) return nullptr;
    EndEditUpdate(false);
    // The last argument is true, so a name the database does not have also puts the editor state
    // back to 4.
    TemplateRef t{AcquireTemplate(*doc, name, loadedFromDatabase, showMessages, true)};
    if (t.t == nullptr) return nullptr;
    std::unique_ptr<CPart> part(doc->CreatePartFromTemplate(*t.t));
    DrawContext* dc = GetDrawContext();
    if (dc == nullptr) return nullptr;
    if (part) {
        // Ownership passes to AttachMadePart here, so the unique_ptr must let go first or the part
        // would be freed twice.
        CPart* placed = part.release();
        AttachMadePart(*dc, placed);
        // BeginPlacement may have refused and released the part. The pointer is therefore only
        // searched for in the list, not followed, before it is returned.
        return doc->GetParts().FindElement(placed) >= 0 ? placed : nullptr;
    }
    // No single part came back, as when all sections were chosen. Those are selected already and
    // are dragged as a group.
    PlaceSelectedSections(*dc);
    CPart* last = nullptr;
    for (CElementInList* e : doc->GetSelectedParts())
        if (auto* p = dynamic_cast<CPart*>(e)) last = p;
    // Of a group the last selected part is returned to stand for the whole; null if there is none.
    return last;
}

// Tells beforehand whether placing this part could open a dialog. In doubt, with no document or no
// template, the answer is yes.
bool CCktView::PlacingMayAsk(const std::string& name) {
    CCktDoc* doc = GetDocument();
    if (doc == nullptr) return true;
    int loaded = 0;
    // Quietly: what it would tell is told when the part is placed.
    TemplateRef t{AcquireTemplate(*doc, name, loaded, false, false)};
    // A template with several sections brings up the section dialog in CreatePartFromTemplate.
    if (t.t == nullptr || t.t->HasSeveralSections()) return true;
    const CSymbolTemplate* symbol = t.t->GetSymbol();
    return symbol != nullptr && EqualsNoCase(symbol->GetName(), "MOS nmos") &&
           !MosBulkQuestion().asked;
}

// The road for parts built by a registered maker instead of CreatePartFromTemplate. There is no
// section dialog here, and the undo group is opened by BeginPlacement.
CPart* CCktView::PlaceDigitalPartByName(const std::string& className, const std::string& name,
                                        int& loadedFromDatabase, bool showMessages) {
    CCktDoc* doc = GetDocument();
    if (doc == nullptr) return nullptr;
    EndEditUpdate(false);
    TemplateRef t{AcquireTemplate(*doc, name, loadedFromDatabase, showMessages, false)};
    if (t.t == nullptr) return nullptr;
    // The pin check is passed over for TBus; a template of another class that fails it is not
    // placed.
    if (className != "TBus" && !t.t->CheckPinConsistency()) return nullptr;
    const DigitalPartMaker make = FindDigitalPartMaker(className);
    if (make == nullptr) return nullptr;
    CPart* part = make(*t.t, doc);
    if (part == nullptr) return nullptr;
    DrawContext* dc = GetDrawContext();
    if (dc == nullptr) {
        delete part;
        return nullptr;
    }
    part->PrepareDisplay(dc, true);
    // Recording is on, unlike in AttachMadePart, because the maker has not opened an undo group.
    BeginPlacement(*dc, part, true);
    // A refused part has been released already, so it is only looked up by address.
    if (doc->GetParts().FindElement(part) < 0) return nullptr;
    // A second instance becomes the placement part, the pattern that Repeat Place clones. Changes
    // to the dragged part therefore do not show up in later copies.
    CPart* record = make(*t.t, doc);
    CPartPackage* package = t.t->CreatePackage(doc);
    doc->SetPlacementPart(record, package, -1);
    // Gives up this function's own hold, after the document has been given the part.
    record->Release();
    return part;
}

void CCktView::SetAnchorPoint(int32_t x, int32_t y) {
    if (CCktDoc* doc = GetDocument()) doc->SetAnchorPoint(x, y);
}

// ---- the commands ---------------------------------------------------------------------

void CCktView::OnPlaceCommand(int id) {
    CCktDoc* doc = GetDocument();
    const PlaceCommand* command = FindCommand(id);
    if (doc == nullptr || command == nullptr) return;
    // Tested before any name is tried, so one message is shown and the database is not touched.
    if (command->noSubcircuit && doc->IsSubcircuitDocument()) {
        ShowMessage("can't add parts to subcircuit");
        return;
    }
    CPart* placed = nullptr;
    for (const TriedName& n : command->names) {
        int loaded = 0;
        // A quiet name turns showMessages off. For 40173 a missing bsim3v3 nmos passes without a
        // word, and mos_bsim3_n is then tried with messages on.
        placed = command->digitalClass != nullptr
                     ? PlaceDigitalPartByName(command->digitalClass, n.name, loaded, !n.quiet)
                     : PlacePartByName(n.name, loaded, !n.quiet);
        if (placed != nullptr) break;
    }
    if (placed == nullptr) return;
    // Read only now, because placing has just set it. It is null after all sections of a device
    // were placed, hence the checks below.
    CPart* record = doc->GetPlacementPart();
    // The returned prefix is not used; the call is made for what it does to the part.
    if (command->naming == kPrefix) placed->GetNamePrefix();
    if ((command->naming == kPrefix || command->naming == kPrefixCopy) && record != nullptr)
        record->GetNamePrefix();
    if (command->extra == kTemperatureDependent) {
        // Both parts get the flag, so that copies made by Repeat Place are temperature dependent
        // too. A part with another behavior is left alone by the cast.
        for (CPart* p : {placed, record})
            if (auto* r =
                    p != nullptr ? dynamic_cast<CResistorBehavior*>(p->GetBehavior()) : nullptr)
                r->m_detailedModel = 1;
    }
    if (command->extra == kVoltageProbe) {
        if (auto* marker = dynamic_cast<CMarkerBehavior*>(placed->GetBehavior()))
            marker->m_probeOn = 1;
    }
}

// Clones the placement part and starts a new drag. CreatePartFromPart makes the clone the new
// placement part, so the command can be given again and again.
void CCktView::OnRepeatPlace() {
    CCktDoc* doc = GetDocument();
    if (doc == nullptr || IsDraggingPlaceCommands(doc->editorState) ||
        doc->GetPlacementPart() == nullptr)
        return;
    // Without a template no new device is made: the copy takes a free section of a listed device
    // or goes without one.
    CPart* copy = doc->CreatePartFromPart(doc->GetPlacementPart(), nullptr);
    if (copy == nullptr) return;
    AppSettings* settings = ChoosePartHooks::Get().GetSettings();
    if (const CBehavior* model = copy->GetBehavior();
        model != nullptr &&
        ((settings != nullptr && settings->UniqueModels) || model->NeedsOwnProcessModel()))
        copy->MakeModelsPrivate(doc);
    DrawContext* dc = GetDrawContext();
    if (dc == nullptr) {
        delete copy;
        return;
    }
    copy->PrepareDisplay(dc, true);
    // Not recorded here, as CreatePartFromPart has already opened the undo group.
    BeginPlacement(*dc, copy, false);
}

void CCktView::OnUpdateRepeatPlace(CCmdUI& ui) {
    const CCktDoc* doc = GetDocument();
    // The running drag is not tested here; OnRepeatPlace checks for it itself when the command
    // comes.
    ui.Enable(doc != nullptr && doc->GetPlacementPart() != nullptr && !doc->IsSubcircuitDocument());
}

// Opens Choose Part narrowed to one category by way of the application settings, which are changed
// for the length of the call.
void CCktView::ChooseDigitalPartInCategory(const std::string& category) {
    CCktDoc* doc = GetDocument();
    AppSettings* settings = ChoosePartHooks::Get().GetSettings();
    if (doc == nullptr) return;
    std::string saved;
    if (settings != nullptr) {
        saved = settings->FILTER_CAT;
        settings->FILTER_CAT = category;
        // The other filters are emptied so that an earlier search does not hide parts of the
        // category. They stay empty afterwards; the category alone is restored.
        settings->FILTER_TITLE.clear();
        settings->FILTER_MFR.clear();
        settings->FILTER_KEYWORD.clear();
    }
    const int32_t browse = doc->m_browseForPart;
    // Browsing is forced on for this call and the document's own value put back after it.
    doc->m_browseForPart = 1;
    doc->ChoosePart(std::string());
    doc->m_browseForPart = browse;
    if (settings != nullptr) settings->FILTER_CAT = saved;
}

void CCktView::RegisterPlacementCommands() {
    // The handler gets the id and looks the entry up again, so one function serves the whole
    // table.
    for (const PlaceCommand& c : CommandTable())
        for (int id : c.ids) AddCommand(id, [this](int which) { OnPlaceCommand(which); });
    for (const auto& [id, category] : CategoryTable()) {
        // The lambda keeps its own string. A copy is needed because a structured binding cannot be
        // captured directly before C++20.
        const std::string text = category;
        AddCommand(id, [this, text](int) { ChooseDigitalPartInCategory(text); });
    }
    // Repeat Place alone is registered with an update handler, since it depends on a part having
    // been placed before.
    AddCommand(
        40120, [this](int) { OnRepeatPlace(); }, [this](CCmdUI& ui) { OnUpdateRepeatPlace(ui); });
}
