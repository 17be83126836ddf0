// Each part element of a design file becomes one placed part: an Eagle
// part with the file's names, pins and drawing first, then the database
// part it stands for (when there is one) takes the Eagle part's names,
// position and drawing, keeping its own pins and model.
#include <algorithm>
#include <cctype>
#include <limits>
#include <vector>

#include "behaviors/Behavior.h"
#include "behaviors/PrimitiveBehavior.h"
#include "document/CktDoc.h"
#include "editor/CktView.h"
#include "editor/SchematicSettings.h"
#include "interchange/DesignFileReader.h"
#include "interchange/DesignImport.h"
#include "model/ExtPin.h"
#include "model/IntPin.h"
#include "model/PinList.h"
#include "model/RezerNumber.h"
#include "model/Vertex.h"
#include "parts/Package.h"
#include "parts/Part.h"
#include "parts/PartPackage.h"
#include "parts/PartPin.h"
#include "parts/PinGroups.h"
#include "partsdb/PartTemplate.h"
#include "partsdb/PartsDatabase.h"
#include "platform/NameCompare.h"
#include "platform/Ui.h"
#include "symbols/Arc.h"
#include "symbols/Line.h"
#include "symbols/Pin.h"
#include "symbols/Polygon.h"
#include "symbols/Rectangle.h"
#include "symbols/Symbol.h"
#include "symbols/TextField.h"

namespace {

constexpr const char* kFrameTooLarge =
    "The schematic on the Eagle sheet is large than the current v9 ivova page size.  Use Print "
    "Setup to choose an alternate page size after this circuit is created.";
// In inches. ApplyFrame divides the frame's extents by 254000 design units per inch before it
// compares them with these.
constexpr double kPageWidth = 8.5, kPageHeight = 11.0;

std::string Lower(std::string text) {
    // The cast to unsigned char matters: tolower is undefined for a negative char, which a byte
    // above 127 can be.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::string Upper(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// Tests the start of the name, and case counts: "R-EU_0207" begins with "R-EU", while "r-eu_0207"
// matches nothing in upper case.
bool StartsWithAny(const std::string& name, std::initializer_list<const char*> prefixes) {
    for (const char* p : prefixes)
        if (name.rfind(p, 0) == 0) return true;
    return false;
}

// Fills the "%s" marks from left to right with the arguments. Arguments beyond the last mark are
// dropped, and marks beyond the last argument stay in the text.
std::string Format(std::string text, std::initializer_list<std::string> args) {
    size_t from = 0;
    for (const std::string& arg : args) {
        const size_t at = text.find("%s", from);
        if (at == std::string::npos) break;
        text.replace(at, 2, arg);
        // The search goes on behind the inserted text, so a part name that itself contains "%s"
        // doesn't swallow the next argument.
        from = at + arg.size();
    }
    return text;
}

// Builds the child only when it is a property and gives null for the rest. The loops use this to
// read properties without building nested pins, lines or texts, which would have side effects on
// the current part.
std::unique_ptr<CProperty> PropertyOfDesignPartBuild(CParseElement* child, DesignImport& import) {
    if (dynamic_cast<CPropertyPE*>(child) == nullptr) return nullptr;
    return child->Build(import).property;
}

// Both halves are needed: an import may run without a database, and a database that was given may
// still be closed.
bool PartOpenDatabase(const DesignImport& import) {
    return import.parts != nullptr && import.parts->IsDatabaseOpen();
}

// A part made by the build is held here until it is handed on.
struct PartHold {
    // Counts as one reference for as long as the holder has the part, so every early return of
    // BuildPart lets go of it through the destructor.
    CPart* part = nullptr;
    explicit PartHold(CPart* p = nullptr) : part(p) {
        if (part) part->AddRef();
    }
    ~PartHold() { Reset(nullptr); }
    PartHold(const PartHold&) = delete;
    PartHold& operator=(const PartHold&) = delete;
    void Reset(CPart* p) {
        // The new part gains its reference before the old one is released, so resetting to the
        // part already held doesn't drop it to nothing in between.
        if (p) p->AddRef();
        if (part) part->Release();
        part = p;
    }
    // Gives the part up without a reference.
    CPart* Take() {
        CPart* p = part;
        part = nullptr;
        // Takes back just the reference this holder added, by setting the count instead of calling
        // Release, so the part outlives the hand-over. AddImportedPart adds the reference that
        // goes with the document's list.
        if (p) p->SetRefCount(p->GetRefCount() - 1);
        return p;
    }
};

}  // namespace

// Case-sensitive prefixes. DatabasePart uses this and the two tests below to pick a generic model
// for a two-pin part the database search didn't find.
bool IsResistorName(const std::string& n) {
    return StartsWithAny(n, {"R-EU", "RESEU", "RESUS", "R-US", "R-"});
}
bool IsCapacitorName(const std::string& n) {
    return StartsWithAny(
        n, {"C-EU", "C-US", "C-", "CAPUS", "CAPEU", "CPOL-US", "CPOL-EU", "EL-", "CXXC", "CYYC"});
}
bool IsInductorName(const std::string& n) { return StartsWithAny(n, {"L-EU", "L-", "L-US"}); }

// ---- shapes, pins, texts, packages --------------------------------------------------------

namespace {

// One set of fields for lines, rectangles, circles and arcs. What the element doesn't give stays
// 0, and each shape reads just the fields it needs. All values are in design units.
struct CornersDesignPartBuild {
    int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    CPoint center;
    int32_t radius = 0;
};

// Collects the shape's properties in any order; a later one of the same name replaces an earlier
// one. The names left, top, right and bottom fill the same fields as x1, y1, x2 and y2.
CornersDesignPartBuild ReadShape(CParseElement& element, DesignImport& import) {
    CornersDesignPartBuild c;
    for (CParseElement* child = element.FirstChild(); child; child = child->Next()) {
        std::unique_ptr<CProperty> p = PropertyOfDesignPartBuild(child, import);
        if (!p) continue;
        // Converted before the name is known, so it also runs on texts that aren't a single
        // number; the result is then simply not used, as for the center, which comes from the
        // property's own point.
        const int32_t v = DesignTextToInt(p->Text());
        if (p->Is("x1") || p->Is("left"))
            c.x1 = v;
        else if (p->Is("y1") || p->Is("top"))
            c.y1 = v;
        else if (p->Is("x2") || p->Is("right"))
            c.x2 = v;
        else if (p->Is("y2") || p->Is("bottom"))
            c.y2 = v;
        else if (p->Is("radius"))
            c.radius = v;
        else if (p->Is("center"))
            c.center = CPoint(p->x, p->y);
    }
    return c;
}

BuiltItem Graphic(std::unique_ptr<TGraphicObject> g) {
    BuiltItem item;
    item.kind = BuiltItem::kGraphic;
    item.graphic = std::move(g);
    return item;
}

}  // namespace

BuiltItem CLinePE::Build(DesignImport& import) {
    const CornersDesignPartBuild c = ReadShape(*this, import);
    return Graphic(TLine::TLineAt(c.x1, c.y1, c.x2, c.y2));
}

BuiltItem CRectPE::Build(DesignImport& import) {
    const CornersDesignPartBuild c = ReadShape(*this, import);
    auto r = std::make_unique<TRectangle>(c.x1, c.y1, c.x2, c.y2);
    return Graphic(std::move(r));
}

BuiltItem CCirclePE::Build(DesignImport& import) {
    const CornersDesignPartBuild c = ReadShape(*this, import);
    // The ellipse is given by its bounding box: center (100, 200) with radius 50 becomes the
    // corners (50, 150) and (150, 250).
    const CPoint m = c.center;
    return Graphic(
        std::make_unique<TEllipse>(m.x - c.radius, m.y - c.radius, m.x + c.radius, m.y + c.radius));
}

BuiltItem CArcPE::Build(DesignImport& import) {
    const CornersDesignPartBuild c = ReadShape(*this, import);
    // The box is that of the whole circle, while (x1, y1) and (x2, y2) are passed on as the two
    // points that bound the arc on it.
    const CPoint m = c.center;
    return Graphic(std::make_unique<TArc>(m.x - c.radius, m.y - c.radius, m.x + c.radius,
                                          m.y + c.radius, c.x1, c.y1, c.x2, c.y2));
}

// The outline comes from the child lines in file order. Both ends of each line are added, so a
// corner shared by two lines is there twice: a triangle of three lines gives six points.
BuiltItem CPolygonPE::Build(DesignImport& import) {
    auto polygon = std::make_unique<TPolygon>();
    for (CParseElement* child = FirstChild(); child; child = child->Next()) {
        if (dynamic_cast<CLinePE*>(child) == nullptr) continue;
        BuiltItem line = child->Build(import);
        const CPoint a = line.graphic->GetPoint1(), b = line.graphic->GetPoint2();
        polygon->AddPoint(a.x, a.y);
        polygon->AddPoint(b.x, b.y);
    }
    return Graphic(std::move(polygon));
}

// Makes the drawn pin and, while a part is being built, a pin record on that part. One record is
// added per pin, in the same order, and PadOf relies on this to find the pad name of pin k in
// record k.
BuiltItem CPinPE::Build(DesignImport& import) {
    std::string name, pad, direction;
    auto pin = std::make_unique<CPin>();
    for (CParseElement* child = FirstChild(); child; child = child->Next()) {
        std::unique_ptr<CProperty> p = PropertyOfDesignPartBuild(child, import);
        if (!p) continue;
        if (p->Is("name"))
            name = p->Text();
        else if (p->Is("padname"))
            pad = p->Text();
        else if (p->Is("direction"))
            direction = p->Text();
        else if (p->Is("pos") && p->hasPoint)
            pin->SetImportPosition(CPoint(p->x, p->y));
    }
    pin->SetName(name);
    if (CPart* part = import.currentPart) {
        auto* record = new CMiniPartPin;
        record->pinName = name;
        record->symbolPinName = name;
        // The pad name travels in the spare text of the record, where PadOf reads it back for
        // MatchPins. The drawn pin itself carries just the name and the position.
        record->spareText = pad;
        record->electricalType = direction;
        part->MiniPins().Add(record);
    }
    BuiltItem item;
    item.kind = BuiltItem::kGraphic;
    item.graphic = std::move(pin);
    return item;
}

// Builds a package with one alias for Eagle. Each pad property adds one entry to the pad map and
// one to the pad count, so the two stay equal. The reference taken at the end goes to the receiver
// of the item: ReadSecondPass keeps it in the Eagle part's data, and JoinPackage or BuildPart
// releases it.
BuiltItem CPackagePE::Build(DesignImport& import) {
    auto* package = new CPackage;
    package->m_padCount = 0;
    auto* alias = new CPackageAlias;
    alias->m_language = "Eagle";
    for (CParseElement* child = FirstChild(); child; child = child->Next()) {
        std::unique_ptr<CProperty> p = PropertyOfDesignPartBuild(child, import);
        if (!p) continue;
        if (p->Is("name")) {
            package->m_packageName = p->Text();
            alias->m_alias = p->Text();
        } else if (p->Is("pad")) {
            alias->m_padMap.push_back(p->Text());
            ++package->m_padCount;
        } else if (p->Is("library")) {
            alias->m_library = p->Text();
        }
    }
    package->AppendAlias(alias, false);
    package->AddRef();
    BuiltItem item;
    item.kind = BuiltItem::kPackage;
    item.package = package;
    return item;
}

// Makes a text field in design coordinates. Text equal to a name of the current part is turned
// into a placeholder, so the names must already be on the part when this runs: BuildPart sets the
// device name before the second pass, and the reference name arrives as the second pass meets it
// in file order.
BuiltItem CTextPE::Build(DesignImport& import) {
    auto field = std::make_unique<TTextField>();
    int32_t size = 0;
    for (CParseElement* child = FirstChild(); child; child = child->Next()) {
        std::unique_ptr<CProperty> p = PropertyOfDesignPartBuild(child, import);
        if (!p) continue;
        if (p->Is("angle")) {
            field->SetRotation(static_cast<int32_t>(Angle(p->Text())));
        } else if (p->Is("layer")) {
            if (p->Integer() == 110) field->SetTemporary(true);
        } else if (p->Is("size")) {
            // A negative size becomes 0, which leaves the field's font alone below, and the upper
            // bound keeps the value well inside 32 bits when it is narrowed and negated.
            size = static_cast<int32_t>(std::clamp<int64_t>(p->Integer(), 0, 1000000));
        } else if (p->Is("value") && import.currentPart != nullptr) {
            const CPart& part = *import.currentPart;
            // For a part R1 the text "R1" becomes "[refname]", and the part's device name becomes
            // "[devname]". The instance name is tested first, so it wins when both names are the
            // same. Other text is kept as it is.
            std::string text = p->Text();
            const CBehavior* model = part.GetBehavior();
            if (text == part.m_instanceName)
                text = "[refname]";
            else if (text == part.m_deviceName || text == part.m_savedDeviceName)
                text = "[devname]";
            field->SetText(text);
            (void)model;
        } else if (p->Is("topleft") && p->hasPoint) {
            // The file gives just one corner, so both points and both rectangles start as that
            // single point with no width or height.
            field->SetPoint1(p->x, p->y);
            field->SetPoint2(p->x, p->y);
            field->SetRect(CRect(p->x, p->y, p->x, p->y));
            field->SetDisplayRect(CRect(p->x, p->y, p->x, p->y));
        }
    }
    if (size > 0) {
        const CCktDoc& doc = import.doc;
        const std::string& t = field->GetText();
        // The name placeholders are looked for before brackets in general, since they have
        // brackets too: "[refname]" takes the reference name font, another bracketed text such as
        // "[x]" the value font, and a plain text such as "IN" the static font. The color below
        // follows the same order.
        const bool names = t.find("[title]") != std::string::npos ||
                           t.find("[refname]") != std::string::npos ||
                           t.find("[devname]") != std::string::npos;
        const bool bracketed = t.find('[') != std::string::npos && t.find(']') != std::string::npos;
        LogFont font = names       ? doc.m_refNameFont
                       : bracketed ? doc.m_valueFont
                                   : doc.m_partStaticFont;
        const COLORREF color = names       ? doc.m_refNameColor
                               : bracketed ? doc.m_valueColor
                                           : doc.m_partStaticColor;
        // The size goes in just as it was read from the file, without the import scale.
        font.height = -size;
        font.width = -size;
        field->SetFont(font, color);
        field->SetCustomFont(true);
    }
    return Graphic(std::move(field));
}

// ---- the frame ------------------------------------------------------------------------------

void CPartPE::ApplyFrame(DesignImport& import) {
    // The device name is looked up in a pass of its own, because the lines may come before it in
    // the file and must not touch the extents unless the part turns out to be a frame.
    std::string device;
    for (CParseElement* child = FirstChild(); child; child = child->Next())
        if (std::unique_ptr<CProperty> p = PropertyOfDesignPartBuild(child, import);
            p && p->Is("devicename"))
            device = p->Text();
    // Compared in lower case and from the start, so "DINA4_L" counts as a frame and "A4" doesn't.
    if (Lower(device).rfind("dina4", 0) != 0) return;
    for (CParseElement* child = FirstChild(); child; child = child->Next()) {
        if (dynamic_cast<CLinePE*>(child) == nullptr) continue;
        // Just the first point of each line widens the extents. The frame's lines are built here
        // for this point alone and discarded again.
        const CPoint p = child->Build(import).graphic->GetPoint1();
        import.maxX = std::max(import.maxX, p.x);
        import.minX = std::min(import.minX, p.x);
        import.maxY = std::max(import.maxY, p.y);
        import.minY = std::min(import.minY, p.y);
    }
    import.minX = import.minX / 25400 * 25400;
    import.maxX = import.maxX / 25400 * 25400;
    import.minY = import.minY / 25400 * 25400;
    import.maxY = import.maxY / 25400 * 25400;
    import.extentsSet = true;
    // The extents have just been cut to multiples of 25400, a tenth of an inch, by integer
    // division, which rounds toward zero: 55000 becomes 50800. The subtraction is done in double
    // because the difference of two 32-bit values may not fit in 32 bits.
    const double width = (static_cast<double>(import.maxX) - import.minX) / 254000;
    const double height = (static_cast<double>(import.maxY) - import.minY) / 254000;
    if (width > kPageWidth || height > kPageHeight) ShowMessage(kFrameTooLarge);
    const auto margin = [](double v) {
        // Half the spare inches on each side, times 100, held between 0 and 100: 1.0 inch to spare
        // gives 50, 2 inches or more give 100, and a frame larger than the page gives 0.
        return static_cast<int32_t>(std::clamp(v * 50, 0.0, 100.0));
    };
    CCktDoc& doc = import.doc;
    doc.m_printLeftMargin = doc.m_printRightMargin = margin(kPageWidth - width);
    doc.m_printTopMargin = doc.m_printBottomMargin = margin(kPageHeight - height);
}

// ---- matching the Eagle pins ------------------------------------------------------------------

namespace {

// What the build knows of one Eagle part.
struct EaglePart {
    // Filled by the two reading passes. These names come from the first pass, so they are known
    // before any pin, text or graphic of the part is built.
    std::string value, device, package, refName, gateLevel, library, gate;
    int sheet = 0;
    // Borrowed from the holder in BuildPart, which keeps the part alive for the whole build; it
    // isn't released through this pointer.
    CPart* part = nullptr;
    std::vector<std::unique_ptr<TGraphicObject>> graphics;
    // Points into the graphics above, in the order the pins were met. The pointers end with those
    // objects, which is why ConvertSymbol clears both lists together.
    std::vector<CPin*> pins;
    // Holds one reference. Whoever hands it on or releases it early must set this to null, or
    // BuildPart releases it again at its end.
    CPackage* eaglePackage = nullptr;
    // Handed to MatchEagleSection, which may set it. When it is set, BuildPart doesn't ask about a
    // missing model.
    bool commonOnly = false;
    // Set by MatchPins when an Eagle pin has no counterpart. ConvertSymbol then gives up the
    // database pins and takes the whole symbol from Eagle.
    bool remove = false;
};

std::string PadOf(const CPart& eagle, size_t k) {
    const auto& records = eagle.MiniPins();
    // An index past the records gives an empty pad name, as does a null record, so callers can ask
    // for any pin of the list.
    if (k >= static_cast<size_t>(records.GetSize())) return {};
    const CMiniPartPin* r = records.GetAtAs(static_cast<int>(k));
    return r ? r->spareText : std::string();
}

// The part pin record an Eagle pin name stands for.
CMiniPartPin* FindRecord(CPart& part, DesignImport& import, const std::string& name) {
    // An open database takes part in the search and can translate Eagle's pin name; without one
    // the name must be found among the part's own pin records.
    if (PartOpenDatabase(import)) return part.FindMiniPinForEaglePin(*import.parts, name);
    return part.FindPartPinByNameAndGroup(name, -1);
}

// Finds for each Eagle pin the symbol pin of the database part and gives it the Eagle pin's
// position. That position is the whole result: ConvertSymbol and AddImportedPart read it later,
// and a symbol pin left without one counts as not drawn by Eagle. It must run before
// ConvertSymbol, which uses up the Eagle pins.
void MatchPins(DesignImport& import, CPart& part, EaglePart& eagle) {
    for (size_t k = 0; k < eagle.pins.size(); ++k) {
        CPin* eaglePin = eagle.pins[k];
        const std::string& name = eaglePin->GetName();
        const std::string pad = PadOf(*eagle.part, k);
        CMiniPartPin* record = nullptr;
        CPart::EaglePackagePin packagePin;
        if (part.m_pPartPackage != nullptr && PartOpenDatabase(import) &&
            k < static_cast<size_t>(eagle.part->MiniPins().GetSize())) {
            // With a package the way leads from Eagle's pin and pad name to the package pin, and
            // from its symbol pin name to the record. If no package pin is found, Eagle's own name
            // is tried.
            packagePin = part.FindPackagePinForEaglePin(*import.parts, name, pad);
            record =
                FindRecord(part, import, packagePin.pin ? packagePin.pin->m_symbolPinName : name);
            // The package knows the pin but the general search gave no record, so group 0 is
            // searched directly, first by the package's symbol pin name and then by Eagle's name.
            if (packagePin.pin && record == nullptr) {
                record = part.FindPartPinByNameAndGroup(packagePin.pin->m_symbolPinName, 0);
                if (record == nullptr) record = part.FindPartPinByNameAndGroup(name, 0);
            }
        } else {
            record = FindRecord(part, import, name);
            if (record == nullptr) {
                // A second try for names with spaces: "VCC IN" is also looked up as "VCC_IN".
                std::string underscored = name;
                std::replace(underscored.begin(), underscored.end(), ' ', '_');
                record = FindRecord(part, import, underscored);
            }
        }
        CPin* symbolPin = nullptr;
        // The symbol pin name of the package comes first, and the record's name stands in when
        // that is empty. Without a package pin the record's symbol pin name is tried, then its pin
        // name.
        if (packagePin.pin && record) {
            std::string n = packagePin.pin->m_symbolPinName;
            if (n.empty()) n = record->symbolPinName;
            symbolPin = part.FindSymbolPin(n);
        } else if (record) {
            symbolPin = part.FindSymbolPin(record->symbolPinName);
            if (symbolPin == nullptr) symbolPin = part.FindSymbolPin(record->pinName);
        }
        if (symbolPin != nullptr) {
            symbolPin->SetImportPosition(eaglePin->GetImportPosition());
            continue;
        }
        // Just a pin without a record is reported and marks the part. A record whose symbol pin
        // isn't found passes without a message, and the loop goes on to the next pin either way,
        // so each unmatched pin gets its own message.
        if (record == nullptr && part.GetSymbol() != nullptr) {
            ShowMessage(
                Format("Couldn't find matching pin for part %s/%s, eagle pin name %s, "
                       "eagle pad name %s",
                       {part.m_instanceName, part.m_deviceName, name, pad}));
            eagle.remove = true;
        }
    }
}

// Moves each later pin of a pair at one point down a grid step.
void SeparateCoincidentPins(CPart& part) {
    CSymbol* symbol = part.GetSymbol();
    if (symbol == nullptr) return;
    std::vector<CPin*> pins;
    symbol->CollectPins(pins);
    // Positions are compared again after each move. With three pins at one point, the second and
    // third both move down 32; they then meet as the next pair, and the third moves on to 64.
    for (size_t i = 0; i < pins.size(); ++i)
        for (size_t j = i + 1; j < pins.size(); ++j)
            if (pins[i]->GetConnectionPoint() == pins[j]->GetConnectionPoint()) {
                const CPoint c = pins[j]->GetConnectionPoint();
                // 32 symbol units are one grid step: AddImportedPart scales by gridStep * 0.03125,
                // which is gridStep / 32. The external pin below is moved by the same distance in
                // schematic units.
                pins[j]->SetConnectionPoint(c.x, c.y + 32);
                // Placed at its imported point the pin would share its
                // vertex with the other one and short the two nets.
                pins[j]->SetImportPosition(CPoint(-1, -1));
                if (CExtPins* ext = part.GetExtPins())
                    if (CExtPin* e = ext->Group(0).GetElementAs(static_cast<int>(j)))
                        e->y += SchematicSettings::Get().gridStep;
            }
}

// Adds a text field unless it would repeat the device name a third time.
void AddImportedText(CSymbol& symbol, std::unique_ptr<TGraphicObject> g) {
    if (g->IsText()) {
        auto* field = static_cast<TTextField*>(g.get());
        // The first device name stays, a second one becomes the title, and a third is dropped with
        // its graphic. This counts on the fields being added one after the other to the same
        // symbol.
        if (field->GetText() == "[devname]" && symbol.HasTextField("[devname]")) {
            if (symbol.HasTextField("[title]")) return;
            field->SetText("[title]");
        }
    }
    symbol.AddObject(-1, std::move(g), false);
}

// The part's symbol: the Eagle drawing with the database pins, or the
// Eagle drawing and pins alone.
void ConvertSymbol(DesignImport& import, CPart& part, EaglePart& eagle) {
    // The part sits at the top-left corner of the drawing.
    CPoint position = part.GetPosition();
    // Starts from the position given in the file, or from the largest 32-bit value when there was
    // none, and takes the smallest x and y over the drawing. Texts and arcs don't count toward the
    // corner.
    for (const auto& g : eagle.graphics) {
        if (g->IsText() || g->IsArc()) continue;
        CPoint tl, br;
        if (g->IsPin()) {
            tl = br = static_cast<CPin*>(g.get())->GetImportPosition();
        } else {
            tl = g->GetTopLeft();
            br = g->GetBottomRight();
            const CPoint a = g->GetPoint1(), b = g->GetPoint2();
            // Design y grows upward, so the top-left corner has the smaller x but the larger y.
            // For a line from (10, 5) to (2, 40) it is (2, 40).
            tl = CPoint(std::min(a.x, b.x), std::max(a.y, b.y));
            br = tl;
        }
        const CPoint x = import.Convert(tl.x, tl.y), y = import.Convert(br.x, br.y);
        position.x = std::min(position.x, x.x);
        position.y = std::min(position.y, y.y);
    }
    part.m_x = position.x;
    part.m_y = position.y;
    // The origin is shared by all graphics, not kept per object, so it has to be set before the
    // first ImportTransform below.
    TGraphicObject::SetImportOrigin(CPoint(import.minX, import.maxY));
    const CPoint at = part.GetPosition();

    CSymbol* database = part.GetSymbol();
    if (database != nullptr && !eagle.remove) {
        // The database pins stay; the drawing is Eagle's.
        auto symbol = std::make_unique<CSymbol>();
        symbol->SetName(database->GetName());
        std::vector<CPin*> pins;
        database->CollectPins(pins);
        CSize offset;
        std::vector<CPin*> keptPins;
        for (CPin* pin : pins) {
            // Clone returns a pointer to the base class; release and the cast pass ownership to
            // the typed pointer without a second copy. The database symbol stays unchanged until
            // the new one replaces it.
            auto copy = std::unique_ptr<CPin>(static_cast<CPin*>(pin->Clone().release()));
            // An x of -1 marks a pin that got no position from MatchPins. The others are moved to
            // where Eagle draws them.
            if (copy->GetImportPosition().x != -1) {
                const CPoint before = copy->GetConnectionPoint();
                copy->ImportTransform(at.x, at.y);
                // Remembers how far this pin moved; after the loop it holds the shift of the last
                // matched pin. If that one went from (0, 32) to (64, 96), an unmatched pin at (0,
                // 64) follows to (64, 128).
                offset = copy->GetConnectionPoint() - before;
            } else {
                // The plain pointer stays good after the move into the symbol below, since just
                // the ownership changes and not the object.
                keptPins.push_back(copy.get());
            }
            symbol->AddObject(-1, std::move(copy), false);
        }
        // Pins Eagle does not draw keep their place relative to the others
        // and are ringed.
        for (CPin* pin : keptPins) {
            // Done in a second loop because the shift is complete only after all matched pins have
            // been placed, and an unmatched pin may come before them.
            const CPoint c = pin->GetConnectionPoint() + offset;
            pin->SetConnectionPoint(c.x, c.y);
            symbol->AddObject(-1, std::make_unique<TEllipse>(c.x - 8, c.y - 8, c.x + 8, c.y + 8),
                              false);
        }
        for (auto& g : eagle.graphics) {
            // Eagle's own pins are left out here, as the database pins stand in their place;
            // adding them would double each pin.
            if (g->IsPin()) continue;
            g->ImportTransform(at.x, at.y);
            AddImportedText(*symbol, std::move(g));
        }
        // The pin list has to be rebuilt after the last object is added, because the external pins
        // below are linked through GetPin by index.
        symbol->RebuildPinList();
        // Taken before the symbol is moved into the part, after which the owning pointer is empty.
        CSymbol* kept = symbol.get();
        part.SetSymbol(std::move(symbol));
        // The external pins follow the symbol's pins, which keep their order.
        if (CExtPins* ext = part.GetExtPins()) {
            CExtPinArray& group = ext->Group(0);
            for (int j = 0; j < group.GetSize(); ++j)
                if (CExtPin* pin = group.GetElementAs(j)) pin->SetSymbolPin(kept->GetPin(j));
        }
    } else {
        if (database != nullptr) {
            // The external pins and pin records belong to the database symbol that is about to go.
            // They are removed first and made anew from Eagle's pins once the new symbol is in
            // place.
            part.DetachPins();
            part.ClearMiniPins();
        }
        auto symbol = std::make_unique<CSymbol>();
        for (auto& g : eagle.graphics) {
            g->ImportTransform(at.x, at.y);
            AddImportedText(*symbol, std::move(g));
        }
        symbol->RebuildPinList();
        part.SetSymbol(std::move(symbol));
        // A part that had no symbol before gets its pins later, in BuildPart, when group 0 turns
        // out to be empty.
        if (database != nullptr) part.CreatePins();
    }
    // The entries are empty after the moves, apart from pins that were passed over, and clearing
    // destroys those. The pin list pointed at the same objects, so it has to go as well.
    eagle.graphics.clear();
    eagle.pins.clear();
    SeparateCoincidentPins(part);
}

// Gate names: "G$1" is section A, a number n is section n - 1.
std::string NormalizeGate(std::string gate) {
    // "g$2" becomes "G$2", then "2", then the letters for index 1. "G$AB" becomes "AB" because
    // what follows the dollar isn't a number, and a name without a dollar, such as "b", is just
    // put in upper case.
    gate = Upper(gate);
    const size_t dollar = gate.find('$');
    if (gate.size() > 1 && dollar != std::string::npos) {
        gate = gate.substr(dollar + 1);
        if (!gate.empty() && IsRezerNumber(gate))
            gate = PinGroupLetters(std::atoi(gate.c_str()) - 1);
    }
    return gate;
}

// Reads the plain properties without building pins, graphics or the package. The device name must
// be known before the second pass, as texts are compared with it while they are built.
void ReadFirstPass(CParseElement& element, DesignImport& import, EaglePart& eagle) {
    for (CParseElement* child = element.FirstChild(); child; child = child->Next()) {
        std::unique_ptr<CProperty> p = PropertyOfDesignPartBuild(child, import);
        if (!p) continue;
        if (p->Is("value"))
            eagle.value = p->Text();
        else if (p->Is("devicename"))
            eagle.device = p->Text();
        else if (p->Is("packagename"))
            eagle.package = p->Text();
        else if (p->Is("refName"))
            eagle.refName = p->Text();
        else if (p->Is("gateAddLevel"))
            eagle.gateLevel = p->Text();
        else if (p->Is("library"))
            eagle.library = p->Text();
        else if (p->Is("sheet"))
            eagle.sheet = SheetNumber(*p);
        else if (p->Is("gatename"))
            eagle.gate = p->Text();
    }
    // Normalized once here, so the later steps can take the gate as section letters.
    eagle.gate = NormalizeGate(eagle.gate);
}

// Builds the children in file order onto the Eagle part. Properties set its name and placement, a
// package goes into the Eagle data, and graphics are collected still in design units for
// ConvertSymbol.
void ReadSecondPass(CParseElement& element, DesignImport& import, EaglePart& eagle) {
    CPart& part = *eagle.part;
    for (CParseElement* child = element.FirstChild(); child; child = child->Next()) {
        BuiltItem built = child->Build(import);
        if (built.property) {
            const CProperty& p = *built.property;
            if (p.Is("refName")) {
                part.m_instanceName = p.Text();
            } else if (p.Is("topLeft") && p.hasPoint) {
                const CPoint at = import.Convert(p.x, p.y);
                part.m_x = at.x;
                part.m_y = at.y;
            } else if (p.Is("angle")) {
                const int angle = Angle(p.Text());
                // The part counts quarter turns the other way round from Eagle: 90 degrees is 3
                // and 270 degrees is 1. Another angle leaves the rotation as it was.
                if (angle == 90) part.m_rotation = 3;
                if (angle == 180) part.m_rotation = 2;
                if (angle == 270) part.m_rotation = 1;
            } else if (p.Is("mirror")) {
                part.m_flipHorizontal = p.Integer() != 0 ? 1 : 0;
            }
        } else if (built.kind == BuiltItem::kPackage) {
            // A second package element replaces the first, whose reference is released here.
            // Ownership then moves out of the built item, which is why its pointer is set to null.
            if (eagle.eaglePackage) eagle.eaglePackage->Release();
            eagle.eaglePackage = built.package;
            built.package = nullptr;
        } else if (built.graphic) {
            // The pin pointer is noted before the graphic is moved into the list. Pins are in both
            // lists, so they are drawn objects and matching candidates at once.
            if (built.graphic->IsPin())
                eagle.pins.push_back(static_cast<CPin*>(built.graphic.get()));
            eagle.graphics.push_back(std::move(built.graphic));
        }
    }
}

// The database part for the Eagle part, or null.
CPart* DatabasePart(DesignImport& import, EaglePart& eagle, bool haveOld, std::string& section,
                    CPartPackage*& package) {
    // Tries the database with the Eagle value and device first, then a generic two-pin part. The
    // section found and a new package come back through the references; the caller has to release
    // the package or pass it to JoinPackage.
    if (!PartOpenDatabase(import)) return nullptr;
    const std::string value = Lower(eagle.value);
    CPart* part = nullptr;
    // Parts whose value is "input" or "output", in any case, skip the search by value and device.
    if (value != "input" && value != "output") {
        CPartTemplate* found =
            FindPartTemplateForEaglePart(*import.parts, eagle.value, eagle.device);
        if (found != nullptr) {
            // The matcher gets the pin names the second pass collected, along with the package and
            // library names, to choose the section that fits.
            EaglePartPins pins;
            for (CPin* pin : eagle.pins) pins.pinNames.push_back(pin->GetName());
            pins.packageName = eagle.package;
            pins.libraryName = eagle.library;
            CPartTemplate* matched = found->MatchEagleSection(pins, section, eagle.commonOnly);
            if (matched != nullptr) {
                part = matched->CreatePart(&import.doc);
                // The package is made just when the part itself was, so the caller doesn't get a
                // package for a section that failed to match.
                if (part != nullptr && found->GetPackage() != nullptr) {
                    package = found->CreatePackage(&import.doc);
                }
            }
            found->Release();
        }
    }
    // The fallback is for two-pin parts without an old part of the same name; in an update the old
    // part keeps its own model instead. The tests go resistor, inductor, capacitor, so "R-EU_0207"
    // asks for "resistor_generic".
    if (part == nullptr && !haveOld && eagle.pins.size() == 2) {
        const char* generic = IsResistorName(eagle.device)    ? "resistor_generic"
                              : IsInductorName(eagle.device)  ? "inductor"
                              : IsCapacitorName(eagle.device) ? "capacitor"
                                                              : nullptr;
        if (generic != nullptr) {
            if (CPartTemplate* t = RestorePartTemplateByName(*import.parts, generic)) {
                part = t->CreatePart(&import.doc);
                t->Release();
            }
        }
    }
    return part;
}

void CopyPlacement(CPart& to, const CPart& eagle) {
    to.m_instanceName = eagle.m_instanceName;
    to.m_x = eagle.m_x;
    to.m_y = eagle.m_y;
    to.m_rotation = eagle.m_rotation;
    to.m_flipHorizontal = eagle.m_flipHorizontal;
    // Mirroring reverses the sense of a quarter turn, so 1 and 3 change places, while 0 and 2 look
    // the same from both sides and stay.
    if (to.m_flipHorizontal != 0) {
        if (to.m_rotation == 1)
            to.m_rotation = 3;
        else if (to.m_rotation == 3)
            to.m_rotation = 1;
    }
}

// Puts the part into the package of its reference name, so the gates of one device share a
// package. It uses up the package reference passed in, and also the Eagle package when that one is
// used; an Eagle package left over stays with the caller.
void JoinPackage(DesignImport& import, CPart& part, EaglePart& eagle, CPartPackage* package,
                 const std::string& section) {
    CCktDoc& doc = import.doc;
    // The section matched in the database goes before the gate from the file. Letters that give no
    // index fall back to section 0.
    int group = PinGroupIndex(section.empty() ? eagle.gate : section);
    if (group < 0) group = 0;
    if (package == nullptr && eagle.eaglePackage == nullptr) return;
    if (package != nullptr) {
        // Another gate of the same device was imported before: when gate B of U1 arrives, U1's
        // package from gate A takes it in, and the package just made for B is released.
        if (CPartPackage* shared = doc.FindPartPackageByName(eagle.refName)) {
            package->Release();
            shared->AddPart(&part, group, false);
            return;
        }
        // The document's list holds its own reference, as for a package
        // made from the Eagle part below; the part's comes with it.
        package->AddRef();
    } else {
        package = new CPartPackage(part, &doc);
        package->AddRef();
        package->SetPackage(eagle.eaglePackage);
        // The reference from the second pass ends here. The null below tells BuildPart that
        // nothing is left to release.
        eagle.eaglePackage->Release();
        eagle.eaglePackage = nullptr;
    }
    package->SetName(eagle.refName);
    // A device name brought by a database package is kept; the Eagle device name fills in when
    // there is none.
    if (package->m_deviceName.empty()) package->m_deviceName = eagle.device;
    package->SetDocument(&doc);
    package->AddToList(doc.GetPartPackages());
    package->AddPartAtSection(&part, group, false);
    if (package->GetPackage() != nullptr) part.m_packageName = package->GetPackage()->m_packageName;
}

}  // namespace

void ApplyImportedValue(CPart& part, const std::string& value, bool ask) {
    auto* model = dynamic_cast<CPrimitiveBehavior*>(part.GetBehavior());
    // Just primitive resistors, capacitors and inductors take the value. For another model, or
    // none, the part stays as it is and nothing is asked.
    if (model == nullptr || !(model->IsResistor() || model->IsCapacitor() || model->IsInductor()))
        return;
    CValue current;
    model->GetParamValue(1, current);
    // Values that differ in case alone raise no question: with "10k" in place and "10K" coming in,
    // the new spelling is taken at once. If the answer is anything but Yes, the current value
    // stays.
    if (ask && !SameNameNoCase(current.GetText(), value)) {
        const std::string question = Format(
            "Part %s.  Current value %s.  Incoming Value %s.  Replace current value with "
            "Incoming?",
            {part.m_instanceName, current.GetText(), value});
        if (ShowMessage(question, MsgButtons::YesNo, MsgIcon::Question) != MsgAnswer::Yes) return;
    }
    current.ParseCString(value);
    model->SetParamValue(1, current);
}

BuiltItem CPartPE::Build(DesignImport& import) {
    // Parts belong to the circuit; one inside another element is passed over.
    if (import.buildingPart) return {};
    import.buildingPart = true;
    // BuildPart returns from several places. Running it between setting and clearing the flag here
    // means none of those returns has to reset it.
    BuiltItem item = BuildPart(import);
    import.buildingPart = false;
    // The Eagle part and a part built for nothing are gone by now.
    import.currentPart = item.part;
    return item;
}

BuiltItem CPartPE::BuildPart(DesignImport& import) {
    CCktDoc& doc = import.doc;
    EaglePart eagle;
    ReadFirstPass(*this, import, eagle);
    // The holders release their parts on each return. Just the finished part leaves through Take
    // at the end.
    PartHold eaglePart(new CPart(&doc));
    eagle.part = eaglePart.part;
    eagle.part->m_eagleGate = eagle.gate;
    // The largest value stands for "no position yet": if the file gives no topLeft, the minimum
    // taken in ConvertSymbol ends up at the corner of the drawing.
    eagle.part->m_x = eagle.part->m_y = 2147483647;
    eagle.part->m_deviceName = eagle.device;
    import.currentPart = eagle.part;
    ReadSecondPass(*this, import, eagle);
    import.sheets[eagle.part] = eagle.sheet;

    PartHold made;
    bool ask = false;
    if (import.update) {
        if (CPart* old = import.FindDeletedPartByName(eagle.refName)) {
            // A copy is changed, so the deleted part stays as it was. It keeps the old model, and
            // its value is replaced only after a question.
            made.Reset(new CPart(*old));
            ask = true;
        }
    }
    std::string section;
    CPartPackage* package = nullptr;
    if (CPart* fromDatabase = DatabasePart(import, eagle, made.part != nullptr, section, package)) {
        // The database part takes the place of the copied old one, which the holder releases. The
        // question about the value stays on in an update, now against the value of the database
        // part.
        made.Reset(fromDatabase);
        ask = ask && true;
        CPart& part = *made.part;
        CopyPlacement(part, *eagle.part);
        part.m_packageName = eagle.package;
        part.m_eagleLibrary = eagle.library;
        part.m_eagleDevice = eagle.device;
        part.m_eagleGate = section.empty() ? eagle.gate : section;
        part.SetDocument(&doc);
    } else if (made.part != nullptr) {
        CopyPlacement(*made.part, *eagle.part);
    }
    if (made.part != nullptr && PartOpenDatabase(import) && made.part->m_pPartPackage != nullptr)
        made.part->ReconcileEaglePackage(*import.parts, eagle.package);
    if (made.part != nullptr) {
        const bool noSymbol = made.part->GetSymbol() == nullptr;
        // A part with fewer pins than Eagle draws is given up just when it has no model. One with
        // a model is kept, and MatchPins then reports the pins it can't place.
        const bool tooFewPins =
            made.part->GetSymbol() != nullptr &&
            static_cast<int>(eagle.pins.size()) > made.part->GetSymbol()->GetPinCount() &&
            made.part->GetBehavior() == nullptr;
        if (noSymbol || tooFewPins) {
            made.Reset(nullptr);
            // The package was made for the part just given up, so its reference goes too;
            // JoinPackage then builds one from the Eagle package, if there is any.
            if (package) {
                package->Release();
                package = nullptr;
            }
        }
    }
    if (made.part == nullptr) {
        // Not asked for a part without pins, which isn't placed anyway, or when just the common
        // pins matched. Answering No turns the message off for the rest of this import.
        if (import.showNoModelMessage && !eagle.commonOnly && !eagle.pins.empty()) {
            const std::string text = Format(
                "V9 Ivova can't find an equivalent part for (%s, group %s), so this part will have "
                "no model.  Continue showing this message?",
                {eagle.device, eagle.gate});
            if (ShowMessage(text, MsgButtons::YesNo, MsgIcon::Question) == MsgAnswer::No)
                import.showNoModelMessage = false;
        }
        // With nothing from the old circuit or the database, a copy of the Eagle part is placed.
        // The original stays unchanged as the source of the pad names.
        made.Reset(new CPart(*eagle.part));
    }
    CPart& part = *made.part;
    part.SetDocument(&doc);
    import.currentPart = &part;
    // The name from the database or the old part stays; the Eagle name is used when there is none,
    // and is kept in its own field below in either case.
    part.m_deviceName = part.m_deviceName.empty() ? eagle.device : part.m_deviceName;
    part.m_eagleDevice = eagle.device;
    part.m_eagleLibrary = eagle.library;
    part.m_eagleReference = eagle.refName;
    ApplyImportedValue(part, eagle.value, ask);

    // A part without pins, such as a frame, is only drawing and isn't placed. Both package
    // references are still held here and must be released before the empty item is returned.
    if (eagle.pins.empty()) {
        if (package) package->Release();
        if (eagle.eaglePackage) eagle.eaglePackage->Release();
        return {};
    }
    // Must come before ConvertSymbol, which reads the positions set here and the remove mark, and
    // then empties the Eagle pin list.
    if (part.GetBehavior() != nullptr && part.GetSymbol() != nullptr)
        MatchPins(import, part, eagle);
    ConvertSymbol(import, part, eagle);
    import.sheets[&part] = eagle.sheet;
    part.AssignInstanceName(eagle.refName, false);
    JoinPackage(import, part, eagle, package, section);
    // Still held when the database gave the package, or when the gate joined one that was already
    // in the document.
    if (eagle.eaglePackage) eagle.eaglePackage->Release();
    // Covers parts whose symbol is Eagle's alone and that had no pins to detach; the others
    // already have theirs.
    const bool noPins = part.GetExtPins() == nullptr || part.GetExtPins()->Group(0).GetSize() == 0;
    if (noPins) part.CreatePins();
    BuiltItem item;
    item.kind = BuiltItem::kPart;
    // Handed over without a reference, while the Eagle original is released by its holder as this
    // returns.
    item.part = made.Take();
    return item;
}

// The internal pin of group 0 an Eagle pin reference stands for: its index,
// -1 when the pin has no internal pin, -2 when no pin of the part fits.
int ImportedPinOrdinal(CPart& part, const std::string& pinName, const std::string& padName,
                       PartsDatabase* parts) {
    const bool database = parts != nullptr && parts->IsDatabaseOpen();
    std::string symbolName = pinName;
    CPart::EaglePackagePin packagePin;
    if (database) {
        packagePin = part.FindPackagePinForEaglePin(*parts, pinName, padName);
        if (packagePin.pin != nullptr) {
            symbolName = packagePin.pin->m_symbolPinName;
            // A package pin without a symbol pin name gives it through the device pin name, after
            // the first dot: "A.CLK" gives "CLK". A dot in first place doesn't count.
            if (symbolName.empty()) {
                const std::string& second = packagePin.pin->m_devicePinName;
                const size_t dot = second.find('.');
                if (dot != std::string::npos && dot > 0) symbolName = second.substr(dot + 1);
            }
        }
    }
    CMiniPartPin* record = database ? part.FindMiniPinForEaglePin(*parts, symbolName)
                                    : part.FindPartPinByNameAndGroup(symbolName, -1);
    CSymbol* symbol = part.GetSymbol();
    if (symbol == nullptr) return -2;
    // Three names are tried in turn: the one worked out above, then the record's symbol pin name,
    // then its pin name.
    int index = symbol->GetPinIndexByName(symbolName);
    if (index < 0 && record != nullptr) {
        index = symbol->GetPinIndexByName(record->symbolPinName);
        if (index < 0) index = symbol->GetPinIndexByName(record->pinName);
    }
    // Neither the package, the records nor the symbol know the pin. If one of the first two does
    // but the symbol has no such pin, the result is -1 instead, so the caller can tell the two
    // apart.
    if (index < 0 && packagePin.pin == nullptr && record == nullptr) return -2;
    if (index < 0) return -1;
    // Looked up by symbol index first; if that gives nothing, the external pin at the same index
    // of group 0 is taken, as group 0 follows the symbol's order.
    CExtPin* ext = part.GetPartPinBySymbolIndex(index);
    if (ext == nullptr && part.GetExtPins() != nullptr)
        ext = part.GetExtPins()->Group(0).GetElementAs(index);
    return ext == nullptr ? -1 : ext->firstIntPin;
}

// ---- adding a built part ------------------------------------------------------------------

namespace {

// The pin, if any, whose offset on the part the 16-bit pin fields cannot
// hold once scaled to schematic units.
CExtPin* PinOutsideOffsetRange(CPart& part, double step) {
    // From -32768 to 32767. With a grid step of 8 the scale is 0.25, so a symbol coordinate of
    // 131068 gives 32767 and fits, while 131072 gives 32768 and doesn't.
    constexpr double kLowest = std::numeric_limits<int16_t>::min();
    constexpr double kHighest = std::numeric_limits<int16_t>::max();
    for (int g = 0; g < 2 && part.GetExtPins() != nullptr; ++g) {
        CExtPinArray& pins = part.GetExtPins()->Group(g);
        for (int i = 0; i < pins.GetSize(); ++i) {
            CExtPin* pin = pins.GetElementAs(i);
            CPin* symbolPin = pin != nullptr ? pin->GetSymbolPin() : nullptr;
            if (symbolPin == nullptr) continue;
            const CPoint c = symbolPin->GetConnectionPoint();
            // Written as "not inside", so a value that isn't a number is turned down too. Both
            // coordinates are checked before AddImportedPart narrows them to 16 bits.
            for (const double v : {c.x * step, c.y * step})
                if (!(v >= kLowest && v <= kHighest)) return pin;
        }
    }
    return nullptr;
}

}  // namespace

bool AddImportedPart(DesignImport& import, CPart* part) {
    CCktDoc& doc = import.doc;
    // 0.03125 is 1/32: a grid step is 32 symbol units, so this turns symbol units into schematic
    // units.
    const double step = SchematicSettings::Get().gridStep * 0.03125;
    // Checked before the document is touched, so a refused part leaves no list entry, vertex or
    // reference behind.
    if (CExtPin* far = PinOutsideOffsetRange(*part, step)) {
        ShowMessage("Part " + part->m_instanceName + " was not imported: its pin " +
                    far->GetName() + " lies outside the range of schematic coordinates.");
        return false;
    }
    // The part has to be in the list before the pins are attached, since each vertex below stores
    // the part's index.
    part->AddToList(doc.GetParts());
    part->AddRef();
    part->SetDocument(&doc);
    if (CSymbol* symbol = part->GetSymbol()) symbol->SetTextRotationFlags(true);
    const CPoint offset = import.SheetOffset(import.SheetOf(part));
    for (int g = 0; g < 2 && part->GetExtPins() != nullptr; ++g) {
        CExtPinArray& pins = part->GetExtPins()->Group(g);
        for (int i = 0; i < pins.GetSize(); ++i) {
            CExtPin* pin = pins.GetElementAs(i);
            if (pin == nullptr) continue;
            CPoint at;
            if (CPin* symbolPin = pin->GetSymbolPin()) {
                const CPoint c = symbolPin->GetConnectionPoint();
                // The cast cuts toward zero, so 7.5 becomes 7. The range check at the top makes
                // sure the value fits.
                pin->x = static_cast<int16_t>(c.x * step);
                pin->y = static_cast<int16_t>(c.y * step);
            }
            // The place of a pin Eagle didn't draw: the part's position plus its offset. A pin
            // with an imported position goes exactly there instead, so it meets the wiring even
            // where the scaled offset was cut.
            at = CPoint(part->m_x + pin->x, part->m_y + pin->y);
            if (CPin* symbolPin = pin->GetSymbolPin();
                symbolPin && symbolPin->GetImportPosition().x != -1) {
                const CPoint ip = symbolPin->GetImportPosition();
                at = import.Convert(ip.x, ip.y);
                // Sheets are numbered from 1 for this purpose; a part with sheet 0 or below keeps
                // the converted point unshifted.
                if (import.SheetOf(part) > 0) at.Offset(offset.x, offset.y);
            }
            CVertex* vertex = nullptr;
            doc.AddVertexAt(at.x, at.y, vertex, false, -1);
            import.RememberVertex(vertex);
            // The link is kept on both sides: the vertex notes part index, pin group and pin
            // index, and the pin notes its vertex. One without the other would leave the wiring
            // inconsistent.
            vertex->AddPinRef(part->GetIndex(), g, i, false);
            pin->AttachToVertex(vertex, false);
        }
    }
    doc.partChanged = true;
    doc.wiringChanged = true;
    doc.SetModifiedFlag(true);
    // Comes last, when the part is in the list and its pins are attached.
    doc.MergePartModels(part);
    return true;
}

// Looks just at points where several vertices stand, and lets the editor's wiring join them there.
// It reads the vertex each pin got in AddImportedPart, so that must have run for the part.
void ConnectPinsToWires(DesignImport& import, CPart* part) {
    if (part->GetExtPins() == nullptr) return;
    CCktDoc& doc = import.doc;
    CCktView& view = import.View();
    DrawContext& dc = import.Context();
    // Counted once, at the first call of the import. Vertices added after that aren't in the
    // counts, so the parts and wires should be in place before the first part is connected.
    if (!import.vertexCountsBuilt) {
        for (CElementInList* e : doc.GetVertices())
            if (auto* v = dynamic_cast<CVertex*>(e)) ++import.vertexCounts[{v->x, v->y}];
        import.vertexCountsBuilt = true;
    }
    for (int g = 0; g < 2; ++g) {
        CExtPinArray& pins = part->GetExtPins()->Group(g);
        for (int i = 0; i < pins.GetSize(); ++i) {
            CExtPin* pin = pins.GetElementAs(i);
            if (pin == nullptr || pin->GetVertex() == nullptr) continue;
            const CPoint p = pin->GetVertex()->GetPosition();
            // A pin alone at its point was joined when the wiring was laid
            // through it.
            int& here = import.vertexCounts[{p.x, p.y}];
            if (here < 2) continue;
            // Marks the point as done, so another pin at the same place, on this part or a later
            // one, doesn't run the join again.
            here = 1;
            // The box reaches 4 schematic units to each side of the pin, so the work sets hold
            // just the wiring near it.
            const CRect box(p.x - 4, p.y - 4, p.x + 4, p.y + 4);
            doc.CollectSegmentsInRect(box);
            doc.CollectVerticesInRect(box);
            view.ConnectAtPoint(dc, p.x, p.y);
            // The sets were filled for this one point and are emptied before the next pin collects
            // its own.
            doc.DeleteWorkingSets();
        }
    }
}
