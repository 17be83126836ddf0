/*
 * Compiles a directory of readable text sources into the parts database. Readers turn files into
 * entries, mostly maps keyed by upper-case name; makers turn entries into live symbols, models and
 * behaviors; the Compiler stores these through the program's own store methods and adds further
 * columns by SQL. Run fixes the order: categories, packages and model types, then the symbol and
 * model sources, then the parts, last the symbols no part used. All of it happens in one
 * transaction. A source that cannot be used throws StarterSourceError, and CompileStarterDatabase
 * deletes the output before passing the exception on.
 */
#include "partsdb/tools/StarterDatabase.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <vector>

#include "behaviors/BehPin.h"
#include "behaviors/BehaviorFactory.h"
#include "behaviors/MacroBehavior.h"
#include "behaviors/ParmDefn.h"
#include "behaviors/PrimitiveBehavior.h"
#include "behaviors/PrimitiveModel.h"
#include "behaviors/PrimitiveModelType.h"
#include "behaviors/PrimitiveModelTypeRegistry.h"
#include "behaviors/PrimitiveModelTypeTables.h"
#include "behaviors/SourceBehaviors.h"
#include "digital/DigitalModel.h"
#include "digital/DigitalTypes.h"
#include "digitalmodels/DigitalModelPin.h"
#include "digitalmodels/ModelFactory.h"
#include "digitalmodels/PLDModel.h"
#include "editor/SchematicSettings.h"
#include "model/TextUtil.h"
#include "model/Value.h"
#include "modeldialogs/InputVector.h"
#include "parts/Part.h"
#include "partsdb/PartsDatabase.h"
#include "partsdb/PartsDbSchema.h"
#include "partsdb/StoreModes.h"
#include "platform/Database.h"
#include "platform/SansFontMetrics.h"
#include "platform/ScriptedUi.h"
#include "symbols/Arc.h"
#include "symbols/Line.h"
#include "symbols/Pin.h"
#include "symbols/Polygon.h"
#include "symbols/Rectangle.h"
#include "symbols/Symbol.h"
#include "symbols/SymbolDisplaySettings.h"
#include "symbols/TextField.h"

namespace fs = std::filesystem;

namespace {

// ---- reading the sources ----------------------------------------------------

struct SourceLine {
    // The file's name without its directory, as the error texts show it.
    std::string file;
    // Counted from 1 over the raw file, blank and comment lines included, so it matches what an
    // editor shows.
    int number = 0;
    std::string text;  // without its comment and outer blanks
    int indent = 0;    // leading blanks
};

// Throws in the form "FILE:LINE: reason". Being noreturn, it lets functions such as ToInt and
// MakeModel end in a call to it without a value to return.
[[noreturn]] void Fail(const SourceLine& at, const std::string& reason) {
    throw StarterSourceError(at.file + ":" + std::to_string(at.number) + ": " + reason);
}

// Blanks, tabs and carriage returns go from both ends. A text of nothing else gives an empty
// string, by which ReadLines knows the lines to drop.
std::string Trim(const std::string& s) {
    const size_t first = s.find_first_not_of(" \t\r");
    if (first == std::string::npos) return {};
    const size_t last = s.find_last_not_of(" \t\r");
    return s.substr(first, last - first + 1);
}

// A run of white space counts as one separator, so no word is empty. The readers use the first
// word without a check because ReadLines passes on no blank line.
std::vector<std::string> Words(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

// An empty piece between two separators is kept, but one after the last separator is not: "A,,B"
// gives three pieces, "A,B," gives two, and an empty text gives none.
std::vector<std::string> SplitOn(const std::string& text, char sep) {
    std::vector<std::string> parts;
    std::string item;
    std::istringstream in(text);
    while (std::getline(in, item, sep)) parts.push_back(Trim(item));
    return parts;
}

// Every line of a source file with its number; `comment` starts a comment
// that runs to the end of the line (none for the SPICE files, whose "*"
// lines the readers look at).
std::vector<SourceLine> ReadLines(const fs::path& path, char comment) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw StarterSourceError(path.filename().string() + ":0: cannot be read");
    std::vector<SourceLine> lines;
    std::string raw;
    int number = 0;
    while (std::getline(in, raw)) {
        ++number;
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();
        if (comment != 0) {
            // The comment sign counts wherever it stands on the line, so no value in a file read
            // this way can contain it.
            const size_t at = raw.find(comment);
            if (at != std::string::npos) raw.erase(at);
        }
        SourceLine line{path.filename().string(), number, Trim(raw), 0};
        // Only blanks count here although Trim also drops tabs: a line that begins with a tab has
        // indent 0. On a blank line the search finds nothing and the cast gives -1, but such a
        // line is dropped next.
        line.indent = static_cast<int>(raw.find_first_not_of(' '));
        if (line.text.empty()) continue;
        lines.push_back(line);
    }
    return lines;
}

int32_t ToInt(const SourceLine& at, const std::string& word) {
    try {
        size_t used = 0;
        const long v = std::stol(word, &used);
        // stol stops at the first character it cannot use, so the used count must cover the whole
        // word: "12x" uses 2 of 3 and is refused. A word without digits, or one beyond the range
        // of long, throws and ends at the same Fail.
        if (used == word.size()) return static_cast<int32_t>(v);
    } catch (const std::exception&) {
    }
    Fail(at, "\"" + word + "\" is not a whole number");
}

// "key=value" words after the first `skip` words.
std::vector<std::pair<std::string, std::string>> KeyValues(const SourceLine& at,
                                                           const std::vector<std::string>& words,
                                                           size_t skip) {
    std::vector<std::pair<std::string, std::string>> out;
    for (size_t i = skip; i < words.size(); ++i) {
        // Split at the first "=", so the value may hold more of them: "a=b=c" gives "a" and "b=c".
        // An empty name or an empty value is refused.
        const size_t eq = words[i].find('=');
        if (eq == std::string::npos || eq == 0 || eq + 1 == words[i].size())
            Fail(at, "\"" + words[i] + "\" is not name=value");
        out.emplace_back(words[i].substr(0, eq), words[i].substr(eq + 1));
    }
    return out;
}

// ---- categories ----------------------------------------------------------------

void StoreCategories(Database& db, const fs::path& path) {
    struct Open {
        // One node on the path from the root to the current line. children counts the nodes
        // already stored below it and so gives the next one its position, from 0.
        int indent;
        int32_t id;
        int16_t children = 0;
    };
    std::vector<SourceLine> lines = ReadLines(path, '#');
    // The companion's categories continue the tree where the file ends.
    const fs::path companion = path.parent_path() / ("menu-" + path.filename().string());
    if (fs::exists(companion)) {
        for (SourceLine& line : ReadLines(companion, '#')) lines.push_back(std::move(line));
    }
    db.Execute(
        "INSERT INTO [categories] ([id], [name], [bCategory], [bOpen]) VALUES (1, 'root', 0, 1)");
    // The root's indent of -1 is below that of any line, so the popping loop stops at it and the
    // stack does not run empty. Lines indented 0, 2, 2, 0 get the ids 2 to 5, the parents 1, 2, 2,
    // 1 and the positions 0, 0, 1, 1.
    std::vector<Open> stack{{-1, 1}};
    std::set<std::string> seen;
    int32_t next = 2;
    std::vector<std::pair<int32_t, bool>> leaves;  // id, holds parts
    for (size_t i = 0; i < lines.size(); ++i) {
        const SourceLine& line = lines[i];
        if (line.indent % 2 != 0) Fail(line, "indent by two blanks a level");
        while (stack.back().indent >= line.indent) stack.pop_back();
        // A line may go only one level deeper than its parent: under a node at indent 2, 4 is
        // taken and 6 refused. The first line must start at 0, since the root allows no more than
        // 1.
        if (line.indent > stack.back().indent + 2) Fail(line, "indented past its parent");
        // Names are unique over the whole tree and not just among siblings, because a part gives
        // its category by name alone. Case makes no difference.
        if (!seen.insert(ToLower(line.text)).second)
            Fail(line, "category \"" + line.text + "\" is named twice");
        const int32_t id = next++;
        // The browsers list category nodes only, and nothing below a node
        // that is not one: the grouping nodes are categories too.
        db.Execute(
            "INSERT INTO [categories] ([id], [name], [bCategory], [bOpen]) VALUES (?, ?, 1, 0)",
            {FieldValue(id), FieldValue(line.text)});
        db.Execute(
            "INSERT INTO [category parents] ([parentID], [childID], [position]) VALUES (?, ?, ?)",
            {FieldValue(stack.back().id), FieldValue(id),
             FieldValue(static_cast<int32_t>(stack.back().children++))});
        stack.push_back({line.indent, id});
    }
}

// ---- symbols -------------------------------------------------------------------

struct SymbolSource {
    SourceLine at;
    std::string name;  // as written
    // The drawing lines in file order, with any "box" line already expanded. Apart from the pin
    // lines' word count, their form is checked only when MakeSymbol draws them.
    std::vector<SourceLine> body;
    // Pin names in the order they were drawn. WriteSections matches the pads of a section to them
    // by position, so the order matters.
    std::vector<std::string> pins;
};

// ---- pin names ---------------------------------------------------------------------

// A pin's name is drawn in a font of its own, sized to its box: the
// circuit's text fonts are set for labels beside a part, wider than the
// room a symbol leaves its names, and a name must stay inside the outline
// at every zoom. The font's height is an em in font units, which the sheet
// draws LineWidthScale times as large in its own units, SymbolScale of
// those to a symbol unit.
double EmInSymbolUnits(int32_t fontUnits) {
    return fontUnits * LineWidthScale / SchematicSettings::Get().SymbolScale();
}

// The room a text takes in a font of `fontUnits`: a font engine other than
// the one the widths come from may set the same text a little wider.
constexpr double kWidthSlack = 1.08;
// The height of a line of text as a multiple of the em; unlike the width it gets no slack.
constexpr double kCellHeight = SansFontMetrics::kAscent + SansFontMetrics::kDescent;

// Rounds up and adds a unit, so whole coordinates lose no room. ExpandBox sizes a name's box with
// this function and FontFittingBox tests against it, so the two agree on which font fits.
int32_t TextRoomWidth(const std::string& text, int32_t fontUnits) {
    return static_cast<int32_t>(std::ceil(EmInSymbolUnits(fontUnits) *
                                          SansFontMetrics::TextWidth(text) * kWidthSlack)) +
           1;
}
int32_t TextRoomHeight(int32_t fontUnits) {
    return static_cast<int32_t>(std::ceil(EmInSymbolUnits(fontUnits) * kCellHeight));
}

// The largest font whose text fits the box; none when even the smallest
// does not.
int32_t FontFittingBox(const std::string& text, const CRect& box) {
    // Tries 1, 2, 3 and so on while both height and width fit; the first size that does not ends
    // the search. An answer of 0 means that even size 1 is too large, which MakeText reports. The
    // box must be normalized, since nothing fits a negative width or height.
    int32_t units = 0;
    while (TextRoomHeight(units + 1) <= box.Height() &&
           TextRoomWidth(text, units + 1) <= box.Width())
        ++units;
    return units;
}

// The font box symbols name their pins in.
constexpr int32_t kPinNameFont = 7;

// A box symbol drawn from its pins: "box WIDTH LEFT... | RIGHT..." gives
// a rectangle WIDTH wide, the left pins down its left side and the right
// pins down its right side a grid step apart, each with its lead and its
// name inside the box, in a box of the name's own size; "~NAME" draws the
// pin's lead with a bubble (a pin of negative logic) and "-" leaves a step
// empty. The reference name stands above the box.
std::vector<SourceLine> ExpandBox(const SourceLine& line, const std::vector<std::string>& w) {
    if (w.size() < 3) Fail(line, "a box is \"box WIDTH LEFT... | RIGHT...\"");
    const int32_t width = ToInt(line, w[1]);
    // Whole steps keep the right-hand pins on the 32-unit grid that MakeSymbol insists on: they
    // stand at 64 plus the width.
    if (width <= 0 || width % 32 != 0) Fail(line, "a box's width is a whole number of grid steps");
    std::vector<std::string> sides[2];
    int side = 0;
    for (size_t i = 2; i < w.size(); ++i) {
        if (w[i] == "|") {
            if (side == 1) Fail(line, "a box has two sides");
            side = 1;
        } else {
            sides[side].push_back(w[i]);
        }
    }
    // The box becomes ordinary drawing lines that keep the number of the source line for error
    // texts. "box 96 A ~B | Y" gives right 128 and two rows: a rect 32 0 128 96, A's lead from x 0
    // to 32 at y 32, B's from 0 to 24 at y 64 with its bubble from 24 to 32, and Y's lead from 128
    // to 160 at y 32.
    std::vector<SourceLine> body;
    auto add = [&](const std::string& text) {
        SourceLine drawn = line;
        drawn.text = text;
        body.push_back(drawn);
    };
    auto n = [](int32_t v) { return std::to_string(v); };
    // The outline begins at x 32 because the left leads take up the first grid step.
    const int32_t right = 32 + width;
    const size_t rows = std::max(sides[0].size(), sides[1].size());
    // A name keeps this far from the outline and from the name across.
    constexpr int32_t kMargin = 6;
    const int32_t height = TextRoomHeight(kPinNameFont);
    // Where the left name of a row ends. A row without one starts at the margin, so the test on
    // the right side needs no special case. The left side has to be drawn before the right one to
    // fill this in.
    std::vector<int32_t> leftEnds(rows, 32 + kMargin);
    add("rect 32 0 " + n(right) + " " + n(32 * static_cast<int32_t>(rows + 1)));
    for (int s = 0; s < 2; ++s) {
        for (size_t k = 0; k < sides[s].size(); ++k) {
            std::string name = sides[s][k];
            if (name == "-") continue;
            const bool bubble = name[0] == '~';
            if (bubble) name.erase(0, 1);
            if (name.empty()) Fail(line, "a box pin without a name");
            // The first row is one step below the top edge and the last one step above the bottom,
            // which is why the rect is rows + 1 steps high.
            const int32_t y = 32 * static_cast<int32_t>(k + 1);
            const int32_t label = TextRoomWidth(name, kPinNameFont);
            const std::string top = " " + n(y - height / 2) + " ";
            // Counted from the rounded top, so the box is exactly height tall even when height is
            // odd: with 9 and y 32 it runs from 28 to 37. A shorter box would force a smaller font
            // than the one measured.
            const std::string bottom = " " + n(y - height / 2 + height) + " ";
            if (s == 0) {
                add("line 0 " + n(y) + " " + n(bubble ? 24 : 32) + " " + n(y));
                if (bubble) add("ellipse 24 " + n(y - 4) + " 32 " + n(y + 4));
                add("pin " + name + " 0 " + n(y));
                leftEnds[k] = 32 + kMargin + label;
                add("text " + n(32 + kMargin) + top + n(leftEnds[k]) + bottom + name);
            } else {
                const int32_t start = right - kMargin - label;
                // The two names of a row must stay a margin apart. In a box 96 wide, a left label
                // of 40 ends at 78 and a right label of 40 starts at 82; 82 is less than 78 + 6,
                // so the row is refused.
                if (start < leftEnds[k] + kMargin)
                    Fail(line, "the names of pin row " + std::to_string(k + 1) +
                                   " do not fit the box's width");
                add("line " + n(bubble ? right + 8 : right) + " " + n(y) + " " + n(right + 32) +
                    " " + n(y));
                if (bubble)
                    add("ellipse " + n(right) + " " + n(y - 4) + " " + n(right + 8) + " " +
                        n(y + 4));
                add("pin " + name + " " + n(right + 32) + " " + n(y));
                add("text " + n(start) + top + n(right - kMargin) + bottom + name);
            }
        }
    }
    add("text 32 -32 " + n(right) + " -16 [refname]");
    return body;
}

std::map<std::string, SymbolSource> ReadSymbols(const fs::path& path) {
    std::map<std::string, SymbolSource> symbols;
    // Points into the map, whose elements stay in place as more are added. It is null between
    // symbols, which is how a line outside a symbol is noticed.
    SymbolSource* current = nullptr;
    for (const SourceLine& line : ReadLines(path, '#')) {
        const std::vector<std::string> w = Words(line.text);
        if (current != nullptr && w[0] == "box") {
            for (const SourceLine& drawn : ExpandBox(line, w)) {
                // Pins drawn by a box join the list like written ones. MakeText needs them there
                // to recognize the names in the box as pin names, and a part's pin check uses the
                // same list.
                if (drawn.text.rfind("pin ", 0) == 0) current->pins.push_back(Words(drawn.text)[1]);
                current->body.push_back(drawn);
            }
            continue;
        }
        if (w[0] == "symbol") {
            if (current != nullptr) Fail(line, "symbol inside a symbol (\"end\" missing)");
            if (w.size() < 2) Fail(line, "a symbol line is \"symbol NAME\"");
            // The name is the rest of the line, so it may contain blanks. Its upper-case form is
            // the key; the written form is what gets stored.
            const std::string name = Trim(line.text.substr(6));
            auto [it, added] = symbols.emplace(ToUpper(name), SymbolSource{line, name, {}, {}});
            if (!added) Fail(line, "symbol \"" + name + "\" is defined twice");
            current = &it->second;
        } else if (current == nullptr) {
            Fail(line, "\"" + w[0] + "\" outside a symbol");
        } else if (w[0] == "end") {
            current = nullptr;
        } else {
            if (w[0] == "pin") {
                if (w.size() != 4) Fail(line, "a pin is \"pin NAME X Y\"");
                current->pins.push_back(w[1]);
            }
            current->body.push_back(line);
        }
    }
    if (current != nullptr) Fail(current->at, "symbol not ended");
    return symbols;
}

// A lit segment's colour.
constexpr COLORREF kLitColor = RGB(255, 0, 0);

// A text of a symbol. One that names a pin, its text the pin's name or
// ending in "pin=NAME" (a published name the model calls otherwise), says
// so in its pin name and is drawn in a font of its own sized to its box.
std::unique_ptr<TTextField> MakeText(const SourceLine& line, const SymbolSource& source) {
    std::vector<std::string> w = Words(line.text);
    if (w.size() < 6) Fail(line, "a text is \"text X1 Y1 X2 Y2 TEXT\"");
    std::string pin;
    std::string text = line.text;
    // More than six words are asked for, so a text whose only word begins with "pin=" stays a
    // text. "text 0 0 40 12 CLK pin=CP" draws CLK and belongs to pin CP, which must be one of the
    // symbol's pins.
    if (w.size() > 6 && w.back().rfind("pin=", 0) == 0) {
        pin = w.back().substr(4);
        if (std::find(source.pins.begin(), source.pins.end(), pin) == source.pins.end())
            Fail(line, "\"" + w.back() + "\" names no pin of the symbol");
        text = Trim(text.substr(0, text.rfind(' ')));
    }
    // Steps over the word "text" and the four numbers in the line itself instead of joining the
    // split words again, so blanks inside the text stay as written.
    size_t at = 0;
    for (int skip = 0; skip < 5; ++skip) {
        at = text.find_first_not_of(' ', at);
        at = text.find(' ', at);
    }
    text = Trim(text.substr(at));
    // The spelling must match exactly, case included. A text that matches no pin becomes a plain
    // field without a font of its own.
    if (pin.empty() && std::find(source.pins.begin(), source.pins.end(), text) != source.pins.end())
        pin = text;
    CRect box(ToInt(line, w[1]), ToInt(line, w[2]), ToInt(line, w[3]), ToInt(line, w[4]));
    auto field = TTextField::TTextFieldAt(box, text);
    if (pin.empty()) return field;
    // The corners may be written in either order; a reversed box would otherwise have a negative
    // width or height and no font would fit it.
    box.NormalizeRect();
    const int32_t units = FontFittingBox(text, box);
    if (units == 0) Fail(line, "the box is too small for the name of pin " + pin);
    field->SetPinName(pin);
    ChooseFontRecord font;
    font.pointSize = 10 * units;
    font.logFont = std::make_unique<LogFont>();
    // Negative, which in a Windows font description asks for the height of the em rather than of
    // the cell. The room was measured from the em, so a positive value would not match it.
    font.logFont->height = -units;
    font.logFont->weight = 400;
    std::snprintf(font.logFont->faceName, sizeof font.logFont->faceName, "Arial");
    field->SetChooseFont(font);
    field->SetCustomFont(true);
    return field;
}

// Turns the body lines into graphics in the order they were read. The source is only read, so a
// symbol that several parts show is drawn anew for each of them.
std::unique_ptr<CSymbol> MakeSymbol(const std::string& name, const SymbolSource& source) {
    auto symbol = std::make_unique<CSymbol>();
    symbol->SetName(name);
    for (const SourceLine& line : source.body) {
        std::vector<std::string> w = Words(line.text);
        // "lit=PIN" at the end of a shape: drawn only while the pin is high
        // (a display's segment).
        std::string litBy;
        if (w.size() > 1 && w[0] != "text" && w.back().rfind("lit=", 0) == 0) {
            litBy = w.back().substr(4);
            if (litBy.empty()) Fail(line, "\"lit=\" names a pin");
            w.pop_back();
        }
        // All kinds of shape go through here, so the condition, visibility and colours of a lit
        // one are set in one place, before the symbol takes the graphic over.
        auto put = [&](std::unique_ptr<TGraphicObject> graphic) {
            if (!litBy.empty()) {
                graphic->SetPinName(litBy);
                graphic->SetCondition(kConditionHigh);
                graphic->SetVisibility(true, false);
                graphic->SetConditionColors(kLitColor, kLitColor, kLitColor, kLitColor);
            }
            symbol->AddObject(-1, std::move(graphic), false);
        };
        auto number = [&](size_t i) { return ToInt(line, w.at(i)); };
        auto need = [&](size_t count, const char* form) {
            if (w.size() != count) Fail(line, std::string("expected \"") + form + "\"");
        };
        const std::string& kind = w[0];
        if (kind == "line") {
            need(5, "line X1 Y1 X2 Y2");
            put(TLine::TLineAt(number(1), number(2), number(3), number(4)));
        } else if (kind == "rect" || kind == "ellipse") {
            need(5, "rect|ellipse X1 Y1 X2 Y2");
            if (kind == "rect") {
                put(std::make_unique<TRectangle>(number(1), number(2), number(3), number(4)));
            } else {
                put(std::make_unique<TEllipse>(number(1), number(2), number(3), number(4)));
            }
        } else if (kind == "arc") {
            need(9, "arc LEFT TOP RIGHT BOTTOM STARTX STARTY ENDX ENDY");
            put(std::make_unique<TArc>(number(1), number(2), number(3), number(4), number(5),
                                       number(6), number(7), number(8)));
        } else if (kind == "poly") {
            // The word count is odd when the pairs are complete: "poly" and three pairs make 7
            // words, and 8 would leave an X without its Y.
            if (w.size() < 7 || w.size() % 2 == 0) Fail(line, "a poly is three or more X Y pairs");
            std::vector<std::unique_ptr<TPoint>> points;
            for (size_t i = 1; i + 1 < w.size(); i += 2)
                points.push_back(std::make_unique<TPoint>(number(i), number(i + 1)));
            put(std::make_unique<TPolygon>(std::move(points)));
        } else if (kind == "pin") {
            const int32_t x = number(2), y = number(3);
            if (x % 32 != 0 || y % 32 != 0) Fail(line, "pin off the 32-unit grid");
            auto pin = CPin::CPinAt(x, y);
            pin->SetName(w[1]);
            put(std::move(pin));
        } else if (kind == "text") {
            put(MakeText(line, source));
        } else {
            Fail(line, "unknown drawing \"" + kind + "\"");
        }
    }
    // Comes after the loop, because the pins are added among the other shapes and the list has to
    // cover all of them.
    symbol->RebuildPinList();
    return symbol;
}

// ---- process models --------------------------------------------------------------

struct CardSource {
    SourceLine at;
    std::string name;  // as written
    // The card with its "+" lines, each still on a line of its own and with its sign, as
    // ParseModelText is given it.
    std::string text;
};

std::map<std::string, CardSource> ReadCards(const fs::path& path) {
    std::map<std::string, CardSource> cards;
    // Set by a "* source:" comment and used up by the next card, so two cards in a row need a
    // comment each.
    bool sourceNamed = false;
    CardSource* current = nullptr;
    for (const SourceLine& line : ReadLines(path, 0)) {
        if (line.text[0] == '*') {
            // A comment line ends the card: a "+" line after it has nothing to continue and is
            // refused.
            current = nullptr;
            if (ToLower(line.text).rfind("* source:", 0) == 0) sourceNamed = true;
            continue;
        }
        if (line.text[0] == '+') {
            if (current == nullptr) Fail(line, "continuation without a card");
            current->text += "\n" + line.text;
            continue;
        }
        const std::vector<std::string> w = Words(line.text);
        if (!EqualsNoCase(w[0], ".model") || w.size() < 3)
            Fail(line, "expected \".model NAME TYPE ...\"");
        if (!sourceNamed) Fail(line, "card without a \"* source:\" comment naming its figures");
        sourceNamed = false;
        auto [it, added] = cards.emplace(ToUpper(w[1]), CardSource{line, w[1], line.text});
        if (!added) Fail(line, "model \"" + w[1] + "\" is defined twice");
        current = &it->second;
    }
    return cards;
}

// Builds a new model on each call, so two behaviors that name one card do not share an object. The
// caller gets a bare pointer and must take hold of it.
CPrimitiveModel* MakeCard(const CardSource& card, ModelClass deviceClass) {
    // Collects the messages the parse would show. A card that causes one is refused even when the
    // parse answers 1, the single model that a card may contain.
    ScriptedUi quiet;
    auto model = std::make_unique<CPrimitiveModel>();
    if (model->ParseModelText(card.text) != 1 || !quiet.Texts().empty()) {
        Fail(card.at, "the card is not understood" +
                          (quiet.Texts().empty() ? std::string() : ": " + quiet.Texts()[0]));
    }
    // The name as written on the card replaces whatever the parse has put there.
    model->SetName(card.name);
    model->m_deviceClass = deviceClass;
    return model.release();
}

// ---- macros ------------------------------------------------------------------------

struct MacroSource {
    SourceLine at;
    std::string name;
    // Everything from ".subckt" to ".ends", both included, with a line feed after each line.
    // MarkDigitalPins splits it at those again.
    std::string text;
};

std::map<std::string, MacroSource> ReadMacros(const fs::path& path) {
    std::map<std::string, MacroSource> macros;
    MacroSource* current = nullptr;
    for (const SourceLine& line : ReadLines(path, 0)) {
        // Comments between subcircuits are dropped, but those inside are kept, since a "* digital"
        // line there tells the pins' directions.
        if (line.text[0] == '*' && current == nullptr) continue;
        const std::vector<std::string> w = Words(line.text);
        // Reported at the first line of the subcircuit still open, where ".ends" is lacking,
        // rather than at the one now starting. Nested subcircuits are refused by the same test.
        if (current != nullptr && EqualsNoCase(w[0], ".subckt"))
            Fail(current->at, "subcircuit without \".ends\"");
        if (current == nullptr) {
            if (!EqualsNoCase(w[0], ".subckt") || w.size() < 3)
                Fail(line, "expected \".subckt NAME PINS...\"");
            auto [it, added] = macros.emplace(ToUpper(w[1]), MacroSource{line, w[1], {}});
            if (!added) Fail(line, "subcircuit \"" + w[1] + "\" is defined twice");
            current = &it->second;
        }
        current->text += line.text + "\n";
        if (EqualsNoCase(w[0], ".ends")) current = nullptr;
    }
    if (current != nullptr) Fail(current->at, "subcircuit without \".ends\"");
    return macros;
}

// ---- process model types ------------------------------------------------------------

// The model types the cards need beyond the built-in ones (BSIM3, whose
// built-in type is empty): one line each, "TABLE tables=FILE letter=L
// identifiers=A,B level=N code=C", the parameter rows coming from the
// table of that name in FILE (the form of the built-in types' tables).
// Each is registered, so the cards read, and held until the compile ends.
class ExtraModelTypes {
public:
    ExtraModelTypes() = default;
    // Not copyable, since a copy would release the same types a second time.
    ExtraModelTypes(const ExtraModelTypes&) = delete;
    ExtraModelTypes& operator=(const ExtraModelTypes&) = delete;
    ~ExtraModelTypes() {
        for (CPrimitiveModelType* type : m_held) type->Release();
    }

    void Register(const fs::path& dir, const fs::path& path) {
        for (const SourceLine& line : ReadLines(path, '#')) {
            const std::vector<std::string> w = Words(line.text);
            std::map<std::string, std::string> settings;
            for (auto& [key, value] : KeyValues(line, w, 1)) settings[key] = value;
            for (const char* needed : {"tables", "letter", "identifiers", "level", "code"}) {
                if (settings.count(needed) == 0)
                    Fail(line, std::string("a model type needs its ") + needed);
            }
            ModelParamTables tables;
            std::string error;
            if (!tables.LoadFile((dir / settings["tables"]).string(), error)) Fail(line, error);
            // Points into tables, which lasts for this turn of the loop only, so the type is set
            // up from it at once.
            const ModelParamTable* table = tables.Find(w[0]);
            if (table == nullptr)
                Fail(line, "\"" + settings["tables"] + "\" has no table \"" + w[0] + "\"");
            auto type = std::make_unique<CPrimitiveModelType>();
            type->InitFromTable(*table, settings["letter"]);
            type->m_identifiers = SplitOn(settings["identifiers"], ',');
            type->m_level = static_cast<int16_t>(ToInt(line, settings["level"]));
            type->m_modelClassCode = static_cast<int16_t>(ToInt(line, settings["code"]));
            // The registry takes the new type over. From here on only the pointer it answers is
            // used, with a reference taken on it that the destructor gives back.
            CPrimitiveModelType* registered =
                CPrimitiveModelTypeRegistry::App().Reconcile(type.release());
            registered->AddRef();
            m_held.push_back(registered);
        }
    }

private:
    std::vector<CPrimitiveModelType*> m_held;
};

// ---- primitive behaviors -------------------------------------------------------------

struct BehaviorSource {
    SourceLine at;
    std::string name;
    ModelClass code = 0;
    // In file order, which MakePrimitive follows: a "vector" must stand after the card and the
    // pins it uses.
    std::vector<std::pair<std::string, std::string>> values;
};

// The words a behavior line may use for its class. The keys are lower case because ReadBehaviors
// lowers the word before it looks here.
const std::map<std::string, ModelClass>& ClassWords() {
    static const std::map<std::string, ModelClass> words = {
        {"vsource", kClassVSource},   {"ground", kClassGround},
        {"resistor", kClassResistor}, {"capacitor", kClassCapacitor},
        {"diode", kClassDiode},       {"voltmeter", kClassVoltmeter},
        {"ammeter", kClassAmmeter},   {"isource", kClassCSource},
        {"inductor", kClassInductor}, {"transformer", kClassTransformer},
        {"vccs", kClassVCCS},         {"vcvs", kClassVCVS},
        {"cccs", kClassCCCS},         {"ccvs", kClassCCVS},
        {"asrc", kClassASRC},         {"coupling", kClassIndCoupling},
        {"cffm", kClassCFFM},         {"zffm", kClassZFFM},
        {"appl", kClassAPPL},         {"pwlm", kClassPWLM},
        {"bjt", kClassBJT},           {"mos", kClassMOS},
        {"jfet", kClassJFET},         {"switch", kClassSwitch},
        {"cswitch", kClassCSwitch},   {"marker", kClassMarker},
        {"opamp", kClassOpamp3},      {"mesfet", kClassMESFET},
        {"tline", kClassTranline},    {"ltra", kClassLossyLine},
        {"urc", kClassURC},           {"netanalyzer", kClassNetworkAnalyzer},
        {"digprobe", kClassDigProbe}, {"xrezer", kClassXRezer},
    };
    return words;
}

std::map<std::string, BehaviorSource> ReadBehaviors(const fs::path& path) {
    std::map<std::string, BehaviorSource> behaviors;
    for (const SourceLine& line : ReadLines(path, '#')) {
        const std::vector<std::string> w = Words(line.text);
        if (w.size() < 2) Fail(line, "expected \"NAME CLASS [name=value ...]\"");
        auto cls = ClassWords().find(ToLower(w[1]));
        if (cls == ClassWords().end()) Fail(line, "unknown class \"" + w[1] + "\"");
        // The settings are only split here. Whether the class knows a key comes out when
        // MakePrimitive applies it, so a behavior that no part uses is not checked that far.
        BehaviorSource b{line, w[0], cls->second, KeyValues(line, w, 2)};
        if (!behaviors.emplace(ToUpper(w[0]), b).second)
            Fail(line, "behavior \"" + w[0] + "\" is defined twice");
    }
    return behaviors;
}

// ---- digital models --------------------------------------------------------------------

struct DigitalSource {
    SourceLine at;
    std::string name;
    int type = 0;
    std::string library;
    std::string delay;                                  // every output's, both edges
    std::set<std::string> inverted;                     // pins of negative logic
    std::set<std::string> openCollector;                // outputs that only pull low
    std::set<std::string> triState;                     // outputs that can float
    std::vector<std::pair<std::string, int32_t>> pins;  // name, 0 in / 1 out / 2 both
    std::string description;                            // a programmable device's
    int32_t format = -1;                                // and its form
};

std::map<std::string, DigitalSource> ReadDigital(const fs::path& path) {
    RegisterDigitalTypes();
    std::map<std::string, DigitalSource> models;
    for (const SourceLine& line : ReadLines(path, '#')) {
        const std::vector<std::string> w = Words(line.text);
        if (w.size() < 2) Fail(line, "expected \"NAME type=N library=L in=A,B out=Y\"");
        // Type and format start at -1, so the checks below can tell that they were not given.
        DigitalSource d{line, w[0], -1, {}, {}, {}, {}, {}, {}, {}, -1};
        for (const auto& [key, value] : KeyValues(line, w, 1)) {
            if (key == "type") {
                d.type = ToInt(line, value);
            } else if (key == "library") {
                d.library = value;
            } else if (key == "delay") {
                d.delay = value;
            } else if (key == "inverted" || key == "opencollector" || key == "tristate") {
                std::set<std::string>& flagged = key == "inverted"        ? d.inverted
                                                 : key == "opencollector" ? d.openCollector
                                                                          : d.triState;
                // Flagged names are kept in upper case while the pin list keeps the spelling of
                // the source, so a lookup must raise the pin's name first, as MakeModel does.
                for (const std::string& pin : SplitOn(value, ',')) flagged.insert(ToUpper(pin));
            } else if (key == "in" || key == "out" || key == "inout") {
                const int32_t kind = key == "in"    ? kDirectionInput
                                     : key == "out" ? kDirectionOutput
                                                    : kDirectionBidirectional;
                for (const std::string& pin : SplitOn(value, ',')) d.pins.emplace_back(pin, kind);
            } else if (key == "description") {
                // A file beside this one, read whole.
                std::ifstream in(path.parent_path() / value, std::ios::binary);
                if (!in) Fail(line, "description file \"" + value + "\" cannot be read");
                std::ostringstream text;
                text << in.rdbuf();
                d.description = text.str();
            } else if (key == "format") {
                d.format = ToInt(line, value);
            } else {
                Fail(line, "unknown digital setting \"" + key + "\"");
            }
        }
        if (d.type < 0) Fail(line, "digital model without its type");
        // The two sides differ exactly when one setting is given without the other. An empty
        // description file counts as no description.
        if (d.description.empty() != (d.format < 0))
            Fail(line, "a programmable device takes description=FILE and format=N together");
        const DigitalTypeEntry* type = LookupDigitalType(d.type);
        // A type that maps to the plain "CDigitalModel" is refused as having no class of its own.
        // The second test builds a model on trial and throws it away, so the error appears at this
        // line and not when a part asks for the model.
        if (std::string(DigitalModelClassOfCode(d.type)) == "CDigitalModel" ||
            !CreateDigitalModelByClass(d.type))
            Fail(line, "no digital model class has this type");
        std::string listed, wanted;
        // Each name gets a blank before it, so the flag check below finds whole names only: " A "
        // in the middle or " A" at the end, but not the beginning of "A1".
        for (const auto& pin : d.pins) listed += " " + ToUpper(pin.first);
        // A type the table does not name (the 74393's) takes the pins its
        // model looks up, as given.
        if (type == nullptr && d.pins.empty())
            Fail(line, "a type the table does not name needs its pins");
        // A device narrower than the type's widest form (an 8-bit latch of
        // the 10-bit type) leaves the pins it lacks out; the rest keep the
        // type's order.
        if (type != nullptr) {
            // Walks the type's pins and moves on in the given list at each match. With the type's
            // pins A B C D, the list "A,C" reaches 2 and passes, while "C,A" stops at 1 and fails.
            // Giving no pins at all passes too.
            size_t next = 0;
            for (const std::string& pin : type->pinNames) {
                wanted += " " + ToUpper(pin);
                if (next < d.pins.size() && EqualsNoCase(d.pins[next].first, pin)) ++next;
            }
            if (next != d.pins.size()) Fail(line, "the type's pins are, in order:" + wanted);
        }
        for (const auto* flagged : {&d.inverted, &d.openCollector, &d.triState}) {
            for (const std::string& pin : *flagged) {
                if (listed.find(" " + pin + " ") == std::string::npos &&
                    !listed.ends_with(" " + pin))
                    Fail(line, "flagged pin \"" + pin + "\" is not a pin of the type");
            }
        }
        if (!models.emplace(ToUpper(w[0]), d).second)
            Fail(line, "digital model \"" + w[0] + "\" is defined twice");
    }
    return models;
}

// ---- code models ------------------------------------------------------------------------

// The engine's code models that process model cards name: "NAME CODE
// PARAM:KIND ...", the kinds real, integer, bool, string and textfile (a
// text the deck writes to a file beside the run and names by its path).
// Each becomes a process model type of element letter "A" whose one
// identifier is its name, registered so the cards can be read.
void RegisterCodeModels(const std::vector<fs::path>& files) {
    static const std::map<std::string, uint32_t> kinds = {{"real", kValueReal},
                                                          {"integer", kValueInteger},
                                                          {"bool", kValueBool},
                                                          {"string", kValueString},
                                                          {"textfile", kValueTextFile}};
    // One set for all the files, so a name given in two of them is refused as well.
    std::set<std::string> seen;
    for (const fs::path& file : files) {
        for (const SourceLine& line : ReadLines(file, '#')) {
            const std::vector<std::string> w = Words(line.text);
            if (w.size() < 2) Fail(line, "expected \"NAME CODE [PARAM:KIND ...]\"");
            if (!seen.insert(ToUpper(w[0])).second)
                Fail(line, "code model \"" + w[0] + "\" is defined twice");
            const int32_t code = ToInt(line, w[1]);
            // The registry must already hold the built-in and the extra types, or a clash of codes
            // would go unseen. It also catches two code models with the same code, because the
            // first is registered by the time the second is read.
            if (CPrimitiveModelTypeRegistry::App().FindByCode(code) != nullptr)
                Fail(line, "code " + w[1] + " is a built-in type's");
            ModelParamTable table;
            table.tableName = table.name = table.device = w[0];
            for (size_t i = 2; i < w.size(); ++i) {
                const size_t colon = w[i].find(':');
                auto kind =
                    colon == std::string::npos ? kinds.end() : kinds.find(w[i].substr(colon + 1));
                if (kind == kinds.end()) Fail(line, "\"" + w[i] + "\" is not PARAM:KIND");
                ModelParamRow row;
                row.name = w[i].substr(0, colon);
                // Parameters are numbered from 1 in the order written: the first stands at index
                // 2, after the name and the code, and gets id 1. Reordering them in the source
                // changes their ids.
                row.paramId = static_cast<int32_t>(i - 1);
                row.flags = CParmDefn::kSettable | kind->second;
                table.rows.push_back(row);
            }
            auto* type = new CPrimitiveModelType;
            type->InitFromTable(table, "A");
            type->m_identifiers = {w[0]};
            type->m_modelClassCode = static_cast<int16_t>(code);
            // The registry takes the type over. No reference is kept here, unlike in
            // ExtraModelTypes.
            CPrimitiveModelTypeRegistry::App().Reconcile(type);
        }
    }
}

// ---- packages ---------------------------------------------------------------------------

void StorePackages(Database& db, const fs::path& path, std::set<std::string>& names) {
    for (const SourceLine& line : ReadLines(path, '#')) {
        const std::vector<std::string> w = Words(line.text);
        if (w.size() < 3) Fail(line, "expected \"NAME PINS DESCRIPTION\"");
        const int32_t pins = ToInt(line, w[1]);
        // The set belongs to the caller and outlives this call: WriteRowExtras checks a part's
        // package against it, also in upper case.
        if (!names.insert(ToUpper(w[0])).second)
            Fail(line, "package \"" + w[0] + "\" is defined twice");
        // The count is looked for after the name, which may hold the same
        // digits ("DIP8 8").
        const size_t name = line.text.find(w[0]);
        // For "DIP8 8 Dual" the search starts at 4 and finds the count at 5; started at 0 it would
        // stop at 3, inside the name, and the description would begin with the count.
        const size_t count = line.text.find(w[1], name + w[0].size());
        const std::string description = Trim(line.text.substr(count + w[1].size()));
        // The board exports write the description as a field of their own.
        if (description.find_first_of(",;") != std::string::npos)
            Fail(line, "a description holds no \",\" or \";\": a board file ends a field there");
        // No package has a drawing of its own: its symbol name stays empty,
        // so the device dialogs look up none.
        db.Execute(
            "INSERT INTO [PackageNew] ([Name], [SymbolName], [SymbolID], [nPins], [Description]) "
            "VALUES (?, '', -1, ?, ?)",
            {FieldValue(w[0]), FieldValue(pins), FieldValue(description)});
    }
}

// ---- parts -------------------------------------------------------------------------------

struct PartSource {
    SourceLine at;
    std::string device;
    // Each setting with the line it stood on and its text. The line lets an error point at the
    // setting instead of at the part.
    std::map<std::string, std::pair<SourceLine, std::string>> fields;

    bool Has(const std::string& key) const { return fields.count(key) != 0; }
    // An absent setting and an empty one look alike here; a caller that must tell them apart asks
    // Has.
    std::string Get(const std::string& key) const {
        auto it = fields.find(key);
        return it == fields.end() ? std::string() : it->second.second;
    }
    // For a setting that was not given, the part's first line takes the blame.
    const SourceLine& LineOf(const std::string& key) const {
        auto it = fields.find(key);
        return it == fields.end() ? at : it->second.first;
    }
};

// ReadParts refuses any key not listed here, so a misspelt setting stops the compile instead of
// being ignored. A new setting has to be added here as well as where the Compiler uses it.
const std::set<std::string>& PartKeys() {
    static const std::set<std::string> keys = {
        "symbol",   "model",        "partner",     "map",      "prefix",
        "category", "manufacturer", "description", "keywords", "value",
        "family",   "package",      "sections",    "pads",     "notdevice"};
    return keys;
}

std::vector<PartSource> ReadParts(const fs::path& path) {
    std::vector<PartSource> parts;
    std::set<std::string> names;
    // Points into the vector. Adding a part can move the elements, but that happens only while
    // this is null, and it is set again right afterwards.
    PartSource* current = nullptr;
    for (const SourceLine& line : ReadLines(path, '#')) {
        const size_t blank = line.text.find(' ');
        // The key ends at the first blank, and the rest keeps its inner blanks. A key that stands
        // alone, such as "notdevice", gets an empty text and counts by being there.
        const std::string key = line.text.substr(0, blank);
        const std::string rest = blank == std::string::npos ? "" : Trim(line.text.substr(blank));
        if (key == "part") {
            if (current != nullptr) Fail(line, "part inside a part (\"end\" missing)");
            if (rest.empty()) Fail(line, "a part line is \"part DEVICE\"");
            if (!names.insert(ToUpper(rest)).second)
                Fail(line, "part \"" + rest + "\" is defined twice");
            parts.push_back({line, rest, {}});
            current = &parts.back();
        } else if (current == nullptr) {
            Fail(line, "\"" + key + "\" outside a part");
        } else if (key == "end") {
            // Checked at "end", when the settings are complete, so they may come in any order. A
            // part that simulates nothing still has to say "model none".
            for (const char* needed : {"symbol", "model", "prefix", "category"}) {
                if (!current->Has(needed))
                    Fail(current->at, "part \"" + current->device + "\" has no " + needed);
            }
            current = nullptr;
        } else {
            if (PartKeys().count(key) == 0) Fail(line, "unknown part setting \"" + key + "\"");
            if (!current->fields.emplace(key, std::make_pair(line, rest)).second)
                Fail(line, "\"" + key + "\" given twice");
        }
    }
    if (current != nullptr) Fail(current->at, "part not ended");
    return parts;
}

// ---- the compiler --------------------------------------------------------------------------

// Releases a counted object the compiler holds.
struct CountedRelease {
    template <class T>
    void operator()(T* object) const {
        if (object != nullptr) object->Release();
    }
};
template <class T>
using Held = std::unique_ptr<T, CountedRelease>;
// Adds a reference and answers an owner that gives it back. A pointer whose reference is already
// held goes straight into a Held instead, or the extra one would stay behind.
template <class T>
Held<T> Hold(T* object) {
    if (object != nullptr) object->AddRef();
    return Held<T>(object);
}

// The parts the program's menus and commands place by name live in
// companion files of the same forms: "menu-" before the file's name, or
// "menu-GROUP-" for a group of them kept apart ("menu-xrezer-parts.txt").
std::string Companion(const std::string& file) { return "menu-" + file; }

// The companions of a file that exist: "menu-FILE", then the grouped ones
// in name order, so the same files always give the same rows.
std::vector<fs::path> Companions(const fs::path& dir, const std::string& file) {
    std::vector<fs::path> found;
    if (fs::exists(dir / Companion(file))) found.push_back(dir / Companion(file));
    std::vector<fs::path> grouped;
    const std::string tail = "-" + file;
    for (const fs::directory_entry& entry : fs::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        // The length test keeps "menu-parts.txt" out. It begins with "menu-" and ends in
        // "-parts.txt" by using one dash for both, but has 14 characters where more than 15 are
        // asked; without the test it would be listed twice. "menu-xrezer-parts.txt" has 21 and is
        // taken.
        if (name.size() > Companion(tail).size() && name.rfind("menu-", 0) == 0 &&
            name.ends_with(tail))
            grouped.push_back(entry.path());
    }
    // A directory iterator gives its entries in no set order.
    std::sort(grouped.begin(), grouped.end());
    found.insert(found.end(), grouped.begin(), grouped.end());
    return found;
}

// A source file's entries with those of its companions; a name given in
// two of them is refused.
template <class Reader>
auto ReadWithCompanion(Reader read, const fs::path& dir, const std::string& file,
                       const char* what) {
    auto entries = read(dir / file);
    for (const fs::path& companion : Companions(dir, file)) {
        // The reader has already refused doubles inside one file; the test below catches a name
        // that two files share, whatever its case.
        for (auto& [key, entry] : read(companion)) {
            if (entries.count(key) != 0)
                Fail(entry.at, std::string(what) + " \"" + key + "\" is defined twice");
            entries.emplace(key, std::move(entry));
        }
    }
    return entries;
}

// Holds the parsed sources of one run together with the sets of names that later sources are
// checked against. It works inside the caller's transaction and neither begins nor commits one
// itself, so an error can simply be thrown from any depth.
class Compiler {
public:
    Compiler(PartsDatabase& parts, const fs::path& dir) : m_parts(parts), m_dir(dir) {}

    void Run() {
        Database& db = *m_parts.GetDatabase();
        StoreCategories(db, m_dir / "categories.txt");
        StorePackages(db, m_dir / "packages.txt", m_packages);
        // These types must be in the registry before the code models, whose codes are checked
        // against it, and before a part causes the first card to be parsed. Only the "menu-"
        // companions are read here, as for the code models, not a plain "types.txt".
        for (const fs::path& types : Companions(m_dir, "types.txt")) m_types.Register(m_dir, types);
        m_symbols = ReadWithCompanion(ReadSymbols, m_dir, "symbols.txt", "symbol");
        RegisterCodeModels(Companions(m_dir, "codemodels.txt"));
        // Collects the cards' text only. MakeCard parses a card when a behavior that is being
        // built names it, so one that nothing names is stored nowhere and not parsed.
        m_cards = ReadWithCompanion(ReadCards, m_dir, "models.lib", "model");
        m_macros = ReadWithCompanion(ReadMacros, m_dir, "macros.lib", "subcircuit");
        m_behaviors = ReadWithCompanion(ReadBehaviors, m_dir, "behaviors.txt", "behavior");
        m_digital = ReadWithCompanion(ReadDigital, m_dir, "digital.txt", "digital model");
        // A part names its model by name alone, so one name is one model.
        for (const auto& [key, macro] : m_macros) {
            if (m_behaviors.count(key) != 0 || m_digital.count(key) != 0)
                Fail(macro.at, "\"" + macro.name + "\" also names another model");
        }
        // With the loop above, this covers all three pairs of maps. Cards are left out, since
        // behaviors name them and parts do not, so a card may share its name with a behavior.
        for (const auto& [key, digital] : m_digital) {
            if (m_behaviors.count(key) != 0)
                Fail(digital.at, "\"" + digital.name + "\" also names another model");
        }
        m_categories.clear();
        // Read back from the table rather than from the file, so the set holds exactly the stored
        // names, the root's included.
        for (const std::string& name : db.QueryTexts("SELECT [name] FROM [categories]"))
            m_categories.insert(ToLower(name));
        std::vector<PartSource> parts = ReadParts(m_dir / "parts.txt");
        // ReadParts finds doubles within one file; this set carries the check over to the
        // companions.
        std::set<std::string> names;
        for (const PartSource& part : parts) names.insert(ToUpper(part.device));
        for (const fs::path& companion : Companions(m_dir, "parts.txt")) {
            for (PartSource& part : ReadParts(companion)) {
                if (!names.insert(ToUpper(part.device)).second)
                    Fail(part.at, "part \"" + part.device + "\" is defined twice");
                parts.push_back(std::move(part));
            }
        }
        for (const PartSource& part : parts) StorePart(part);
        // Has to follow the parts, because StorePart records which symbols it has stored.
        StoreUnusedSymbols();
    }

private:
    // A new model of that name, held: a primitive behavior, a subcircuit
    // or a digital model.
    Held<CBehavior> MakeModel(const SourceLine& at, const std::string& name) {
        // The order of the three lookups does not matter, since Run has refused names that two of
        // the maps share. A new object is built on each call, so a caller may change its pins
        // without touching another part's model.
        const std::string key = ToUpper(name);
        if (auto it = m_behaviors.find(key); it != m_behaviors.end())
            return MakePrimitive(it->second);
        if (auto it = m_macros.find(key); it != m_macros.end()) {
            auto macro = Hold(new CMacroBehavior);
            macro->SetModelName(it->second.name);
            macro->m_savedModelName = it->second.name;
            macro->SetSubcktText(it->second.text);
            // The pins come from the subcircuit's text, so the text is set before this, and
            // MarkDigitalPins can only run after it.
            macro->RebuildPins();
            if (macro->GetPinCount() == 0) Fail(it->second.at, "subcircuit without pins");
            MarkDigitalPins(it->second, *macro);
            // Hands the reference on as it is; Hold would count a second one that nothing gives
            // back. The digital models below come without a reference and do need Hold.
            return Held<CBehavior>(macro.release());
        }
        if (auto it = m_digital.find(key); it != m_digital.end()) {
            const DigitalSource& d = it->second;
            auto made = CreateDigitalModelByClass(d.type);
            made->SetModelName(d.name);
            made->m_savedModelName = d.name;
            made->libraryName = d.library;
            // A programmable device's pins come from its compiled
            // description.
            if (!d.description.empty()) {
                auto* pld = dynamic_cast<TPLDmodel*>(made.get());
                if (pld == nullptr) Fail(d.at, "only a programmable device takes a description");
                pld->formatCode = d.format;
                pld->text = d.description;
                ScriptedUi quiet;
                // A message counts as a failure even when the compile answers true. The first one
                // is passed on as the reason.
                if (!pld->CompileText() || !quiet.Texts().empty())
                    Fail(d.at,
                         "the description does not compile" +
                             (quiet.Texts().empty() ? std::string() : ": " + quiet.Texts()[0]));
            }
            // A class that names its own terminal (the clock's "CLOCK")
            // keeps it rather than gaining the type table's second one.
            if (made->GetModelPinCount() > 0) return Hold<CBehavior>(made.release());
            for (const auto& [pin, kind] : d.pins) {
                TModelPin* added = made->AddModelPin(pin, kind);
                added->isInverted = d.inverted.count(ToUpper(pin)) != 0 ? 1 : 0;
                added->isOpenCollector = d.openCollector.count(ToUpper(pin)) != 0 ? 1 : 0;
                added->isTriState = d.triState.count(ToUpper(pin)) != 0 ? 1 : 0;
                // Bidirectional pins get the delay as well, since they can drive. Without a delay
                // setting the pins keep the model's own.
                if (kind != kDirectionInput && !d.delay.empty())
                    added->SetTypicalDelays(d.delay, d.delay);
            }
            return Hold<CBehavior>(made.release());
        }
        Fail(at, "no behavior, subcircuit or digital model is named \"" + name + "\"");
    }

    // A subcircuit of code models has digital ports: its comment line
    // "* digital in=PIN,... out=PIN,..." names them with their directions,
    // so that a wire to an analog pin gets its converter.
    static void MarkDigitalPins(const MacroSource& m, CBehavior& macro) {
        for (const std::string& raw : SplitOn(m.text, '\n')) {
            const std::vector<std::string> w = Words(raw);
            // The star and the word must stand apart: "* digital in=A out=Y" is read, while
            // "*digital" is a comment like any other. Several such lines add up.
            if (w.size() < 2 || w[0] != "*" || w[1] != "digital") continue;
            for (const auto& [key, value] : KeyValues(m.at, w, 2)) {
                if (key != "in" && key != "out")
                    Fail(m.at, "\"* digital\" takes in=PIN,... and out=PIN,...");
                for (const std::string& name : SplitOn(value, ',')) {
                    CBehPin* pin = nullptr;
                    for (CBehPin* p : macro.Pins())
                        if (p != nullptr && EqualsNoCase(p->m_name, name)) pin = p;
                    if (pin == nullptr)
                        Fail(m.at, "digital pin \"" + name + "\" is not a port of the subcircuit");
                    // Only the named pins change; the others keep the domain that RebuildPins gave
                    // them.
                    pin->m_domain = kDomainDigital;
                    pin->m_direction = key == "in" ? kDirectionInput : kDirectionOutput;
                }
            }
        }
    }

    // A code-model behavior's pins, all digital: "in=" and "out=" name them
    // in the order the code model takes them; "vector=" gives a digital
    // source's time-value table, its lines parted by ";" and the time and
    // the value of a line by ":". The model keeps the table converted as the
    // source's dialog converts it, one digit per output pin, so a placed
    // source reads its table back from it and its dialog's OK unchanged
    // gives the same vector.
    static void TakeCodeModelSetting(const BehaviorSource& b, CBehavior& behavior,
                                     const std::string& key, const std::string& value) {
        if (key == "vector") {
            auto* primitive = dynamic_cast<CPrimitiveBehavior*>(&behavior);
            CPrimitiveModel* model = primitive != nullptr ? primitive->GetProcessModel() : nullptr;
            // The table goes into value 0 of the card's model, so "model=" must stand before
            // "vector=" on the behavior's line.
            CValue* first = model != nullptr ? model->GetValue(0) : nullptr;
            if (first == nullptr) Fail(b.at, "\"vector\" needs a code model card before it");
            // Counts the pins adopted so far, so "out=" must stand before "vector=" too; the table
            // is converted to this many bits.
            const int bits = behavior.GetPinCount();
            if (bits < 1 || bits > CInputVectorDlg::kMaxBits)
                Fail(b.at, "\"vector\" needs the source's out= pins before it, 1 to 64");
            std::string table = "* time value\r\n";
            // "0:1;10:0" becomes the lines "0 1" and "10 0" below the heading, each ended by a
            // carriage return and a line feed.
            for (std::string line : SplitOn(value, ';')) {
                std::replace(line.begin(), line.end(), ':', ' ');
                table += line + "\r\n";
            }
            ScriptedUi quiet;
            const ExpandedVector converted = ExpandInputVectorStrength(table, false, bits);
            if (converted.failed)
                Fail(b.at, "\"vector\" takes TIME:VALUE lines parted by \";\": " +
                               (quiet.Texts().empty() ? std::string() : quiet.Texts().front()));
            const std::string text = ToLower(converted.text);
            // The type is saved and put back around the assignment, so the value keeps the kind
            // that its code model declares for it.
            const uint16_t type = first->GetType();
            first->AssignString(text);
            first->SetType(type);
            first->SetSpecified(true);
            return;
        }
        for (const std::string& name : SplitOn(value, ',')) {
            // The count before adoption numbers the pin and runs on across settings: "in=A,B"
            // followed by "out=Y" gives 0, 1 and 2. The order of the two settings on the line
            // therefore decides the numbers.
            const int k = behavior.GetPinCount();
            auto* pin = new CBehPin(name, k, 0, k);
            pin->m_domain = kDomainDigital;
            pin->m_direction = key == "in" ? kDirectionInput : kDirectionOutput;
            behavior.AdoptPin(pin);
        }
    }

    Held<CBehavior> MakePrimitive(const BehaviorSource& b) {
        CBehavior* made = CreateBehavior(b.code, b.name);
        if (made == nullptr) Fail(b.at, "this build has no behavior of that class");
        auto behavior = Hold(made);
        // Class, parameters and default pins are set up before any setting is applied, since the
        // settings look up parameters and may add pins.
        behavior->InitDevInfo(b.code);
        behavior->InitParams();
        if (auto pins = CreateDefaultPins(*behavior)) behavior->AdoptPins(*pins);
        behavior->SetModelName(b.name);
        behavior->m_savedModelName = b.name;
        auto* primitive = dynamic_cast<CPrimitiveBehavior*>(behavior.get());
        // Applied in the order written. A key that none of the special branches claims must be a
        // parameter of the class, or it is refused.
        for (const auto& [key, value] : b.values) {
            if (key == "model") {
                auto card = m_cards.find(ToUpper(value));
                if (card == m_cards.end()) Fail(b.at, "no card is named \"" + value + "\"");
                if (primitive == nullptr || !primitive->IsModelAllowed())
                    Fail(b.at, "this class takes no process model");
                // Parsed anew for this behavior and given its class code. The local hold lasts to
                // the end of the branch, after the behavior has been handed the model.
                auto model = Hold(MakeCard(card->second, b.code));
                primitive->SetProcessModel(model.get());
            } else if (key == "tran") {
                static const std::map<std::string, int16_t> kinds = {
                    {"dc", kTranConst}, {"pulse", kTranPulse}, {"sin", kTranSin},
                    {"exp", kTranExp},  {"pwl", kTranPWL},     {"sffm", kTranSFFM}};
                auto* source = dynamic_cast<CSourceBehavior*>(behavior.get());
                // Matched as written, so the waveform words must be in lower case.
                auto kind = kinds.find(value);
                if (source == nullptr || kind == kinds.end())
                    Fail(b.at, "\"tran\" names a waveform of a source");
                source->SelectTransientKind(kind->second);
            } else if (key == "dc" && dynamic_cast<CSourceBehavior*>(behavior.get())) {
                // On a source the key fills this value directly; on any other class it goes on to
                // the parameter lookup.
                dynamic_cast<CSourceBehavior*>(behavior.get())->m_dc.Parse(value.c_str());
            } else if (key == "ac") {
                auto* source = dynamic_cast<CSourceBehavior*>(behavior.get());
                if (source == nullptr) Fail(b.at, "\"ac\" is a source's");
                // Giving a magnitude also switches the source's AC part on.
                source->m_acOn = 1;
                source->m_acMag.Parse(value.c_str());
                source->MirrorInstanceValues();
            } else if (b.code == kClassXRezer && (key == "in" || key == "out" || key == "vector")) {
                // For other classes the same three keys go on to the parameter lookup.
                TakeCodeModelSetting(b, *behavior, key, value);
            } else {
                if (behavior->FindParam(key) == nullptr)
                    Fail(b.at, "class has no parameter \"" + key + "\"");
                behavior->SetParamByName(key, value);
            }
        }
        // Checked after the loop, because "model=" may stand anywhere among the settings.
        if (primitive != nullptr && primitive->IsModelRequired() &&
            primitive->GetProcessModel() == nullptr)
            Fail(b.at, "this class needs a process model (model=NAME)");
        // Done after the last setting, since a "dc" value parsed above has not been mirrored yet.
        if (auto* source = dynamic_cast<CSourceBehavior*>(behavior.get()))
            source->MirrorInstanceValues();
        return behavior;
    }

    // The symbols no part shows: the other drawing styles of a part's symbol.
    void StoreUnusedSymbols() {
        for (const auto& [key, source] : m_symbols) {
            if (m_usedSymbols.count(key) != 0) continue;
            if (source.pins.empty()) Fail(source.at, "symbol without pins");
            ScriptedUi ui;
            auto symbol = MakeSymbol(source.name, source);
            // A message shown while storing counts as a refusal even when the store answers true,
            // since nobody is there to read it during a build. The part and partner stores are
            // judged the same way.
            if (!symbol->StoreInDatabase(m_parts, kStoreModeOverwrite) || !ui.Texts().empty())
                Fail(source.at, "the symbol store refused \"" + source.name + "\"");
            m_parts.ClearStoreConflicts();
        }
    }

    void CheckPins(const PartSource& p, const SymbolSource& symbol, const CBehavior& model) {
        // Each match is taken out of the set, so a symbol that draws a pin twice is refused at the
        // second. Model pins left over are allowed. For a model with A, B and Y, a symbol with A
        // and Y passes and one with A and Z fails.
        std::set<std::string> modelPins;
        for (int i = 0; i < model.GetPinCount(); ++i)
            modelPins.insert(ToUpper(model.GetPinName(i)));
        for (const std::string& pin : symbol.pins) {
            if (modelPins.erase(ToUpper(pin)) == 0) {
                std::string have;
                for (int i = 0; i < model.GetPinCount(); ++i) have += " " + model.GetPinName(i);
                Fail(p.LineOf("symbol"), "symbol pin \"" + pin + "\" is not a pin of model \"" +
                                             p.Get("model") + "\" (its pins:" + have + ")");
            }
        }
    }

    void StorePart(const PartSource& p) {
        // Symbol and category are looked up before the model is built, so a wrong name is reported
        // at its own line with nothing made yet.
        auto symbolSource = m_symbols.find(ToUpper(p.Get("symbol")));
        if (symbolSource == m_symbols.end())
            Fail(p.LineOf("symbol"), "no symbol is named \"" + p.Get("symbol") + "\"");
        if (m_categories.count(ToLower(p.Get("category"))) == 0)
            Fail(p.LineOf("category"), "no category is named \"" + p.Get("category") + "\"");
        // "model none": a wiring part (a bus splitter) that simulates
        // nothing of its own.
        Held<CBehavior> model;
        if (!EqualsNoCase(p.Get("model"), "none"))
            model = MakeModel(p.LineOf("model"), p.Get("model"));
        // Only a model without pins (a coupling that names the inductors it
        // couples) has a symbol without pins.
        if (symbolSource->second.pins.empty() && (!model || model->GetPinCount() > 0))
            Fail(symbolSource->second.at, "symbol without pins");
        if (model) {
            CheckPins(p, symbolSource->second, *model);
            // A terminal the symbol does not show (a transistor's substrate)
            // is not in use, so the engine gets its default node.
            std::set<std::string> shown;
            for (const std::string& pin : symbolSource->second.pins) shown.insert(ToUpper(pin));
            for (CBehPin* pin : model->Pins()) {
                // Touches this part's model only, which MakeModel has just built for it. It must
                // happen before the store, so that the stored pins carry the flag.
                if (pin != nullptr && shown.count(ToUpper(pin->m_name)) == 0) pin->m_active = 0;
            }
        }

        // Made after the model, whose building collects its own messages, so a text found here
        // comes from making or storing the part.
        ScriptedUi ui;
        // Recorded by its key, so that StoreUnusedSymbols does not store the symbol again.
        m_usedSymbols.insert(symbolSource->first);
        auto part = std::make_unique<CPart>(
            MakeSymbol(symbolSource->second.name, symbolSource->second), model.get(), nullptr);
        if (p.Has("partner")) StorePartner(p, *part);
        part->m_deviceName = part->m_origDeviceName = p.device;
        part->m_namePrefix = p.Get("prefix");
        part->m_category = p.Get("category");
        part->m_manufacturer = p.Has("manufacturer") ? p.Get("manufacturer") : "Generic";
        part->m_description = p.Get("description");
        part->m_keywords = p.Get("keywords");
        // The key alone clears the flag; any text after it is not looked at.
        part->m_isDevice = p.Has("notdevice") ? 0 : 1;
        if (!part->StoreToDatabase(m_parts, kStoreModeOverwrite) || !ui.Texts().empty()) {
            Fail(p.at, "the part store refused \"" + p.device + "\"" +
                           (ui.Texts().empty() ? std::string() : ": " + ui.Texts()[0]));
        }
        m_parts.ClearStoreConflicts();
        // The calls from here on find the part's rows by m_partId, so they can only follow the
        // store.
        WriteRowExtras(p, part->m_partId);
        if (p.Has("sections")) WriteSections(p, part->m_partId, symbolSource->second);
    }

    void StorePartner(const PartSource& p, CPart& part) {
        // The partner model goes into the database by a store call of its own and is then tied to
        // the part, which StorePart stores afterwards.
        Held<CBehavior> partner = MakeModel(p.LineOf("partner"), p.Get("partner"));
        ScriptedUi ui;
        if (!partner->StoreDB(m_parts, kStoreModeOverwrite) || !ui.Texts().empty())
            Fail(p.LineOf("partner"), "the model store refused \"" + p.Get("partner") + "\"");
        m_parts.ClearStoreConflicts();
        part.SetAltBehavior(partner.get());
        if (!p.Has("map")) Fail(p.at, "a partner needs its pin map (map analog=digital ...)");
        // "map A=IN1 Y=OUT1" puts two entries into the part's table, the analog name as key and
        // the digital one as value. Nothing is skipped, since the word "map" has already been
        // taken off.
        const SourceLine& at = p.LineOf("map");
        for (const auto& [analog, digital] : KeyValues(at, Words(p.Get("map")), 0))
            part.AnalogToDigitalPins()[analog] = digital;
    }

    void WriteRowExtras(const PartSource& p, int32_t id) {
        Database& db = *m_parts.GetDatabase();
        // One statement writes both columns, so when only one of the two is given the other is set
        // to an empty text.
        if (p.Has("value") || p.Has("family")) {
            db.Execute("UPDATE [Parts] SET [Value] = ?, [Family Name] = ? WHERE [id] = ?",
                       {FieldValue(p.Get("value")), FieldValue(p.Get("family")), FieldValue(id)});
        }
        if (p.Has("package")) {
            // The row holds the package by name, so a misspelt one is caught here against the
            // names StorePackages gathered, case aside.
            if (m_packages.count(ToUpper(p.Get("package"))) == 0)
                Fail(p.LineOf("package"), "no package is named \"" + p.Get("package") + "\"");
            db.Execute("UPDATE [Parts] SET [Package] = ? WHERE [id] = ?",
                       {FieldValue(p.Get("package")), FieldValue(id)});
        }
    }

    // Section A keeps the rows the store wrote, with its pads; the other
    // sections are copies of them; the supply pads belong to every section.
    void WriteSections(const PartSource& p, int32_t id, const SymbolSource& symbol) {
        Database& db = *m_parts.GetDatabase();
        const SourceLine& at = p.LineOf("sections");
        if (!p.Has("package")) Fail(at, "sections need a package");
        const std::vector<std::string> sections = Words(p.Get("sections"));
        // Pins of a digital model get IN or OUT, and any direction but input gives OUT, so a
        // bidirectional pin is OUT as well. For a pin that is not in the map the lookup below
        // yields an empty type, as with a subcircuit or a primitive behavior.
        std::map<std::string, std::string> pinType;
        if (auto d = m_digital.find(ToUpper(p.Get("model"))); d != m_digital.end()) {
            for (const auto& [pin, kind] : d->second.pins)
                pinType[ToUpper(pin)] = kind ? "OUT" : "IN";
        }
        // For the symbol pins A, B and Y, "A:1,2,3 B:4,5,6" puts the first section on pads 1, 2
        // and 3 and the second on 4, 5 and 6. The first must be written before the others, which
        // copy its rows.
        for (size_t s = 0; s < sections.size(); ++s) {
            const size_t colon = sections[s].find(':');
            if (colon == std::string::npos) Fail(at, "a section is NAME:PAD,PAD,...");
            const std::string group = sections[s].substr(0, colon);
            const std::vector<std::string> pads = SplitOn(sections[s].substr(colon + 1), ',');
            // Pads go to pins by position alone, so a differing count would leave a pin without
            // its pad or a pad without its pin.
            if (pads.size() != symbol.pins.size())
                Fail(at, "section " + group + " gives " + std::to_string(pads.size()) +
                             " pads for " + std::to_string(symbol.pins.size()) + " pins");
            for (size_t k = 0; k < pads.size(); ++k) {
                const std::string& pin = symbol.pins[k];
                const std::vector<FieldValue> args = {
                    FieldValue(group), FieldValue(pads[k]), FieldValue(pinType[ToUpper(pin)]),
                    FieldValue(pin),   FieldValue(id),      FieldValue(pin)};
                if (s == 0) {
                    // The row is found through the symbol's pin of that name. This update gives it
                    // the group and the name by which the later sections find it in turn.
                    db.Execute(
                        "UPDATE [partPins] SET [group] = ?, [packagePins] = ?, [type] = ?, "
                        "[name] = ? WHERE [partID] = ? AND [symbolPinID] IN "
                        "(SELECT [ID] FROM [Sym_Pins] WHERE [PinName] = ? AND [Symbol Name] = ?)",
                        {args[0], args[1], args[2], args[3], args[4], args[5],
                         FieldValue(symbol.name)});
                } else {
                    // Copies the first section's row for this pin, found by group and name, and
                    // changes only the pad and the group. The type and both pin ids stay those of
                    // the first section.
                    db.Execute(
                        "INSERT INTO [partPins] ([modelPinID], [symbolPinID], [packagePins], "
                        "[partID], [SymbolBitNum], [type], [group], [name]) "
                        "SELECT [modelPinID], [symbolPinID], ?, [partID], [SymbolBitNum], [type], "
                        "?, [name] FROM [partPins] WHERE [partID] = ? AND [group] = ? AND "
                        "[name] = ?",
                        {FieldValue(pads[k]), FieldValue(group), FieldValue(id),
                         FieldValue(sections[0].substr(0, sections[0].find(':'))),
                         FieldValue(pin)});
                }
            }
        }
        for (const std::string& pad : Words(p.Get("pads"))) {
            const std::vector<std::string> f = SplitOn(pad, ':');
            if (f.size() != 3) Fail(p.LineOf("pads"), "a supply pad is NAME:PAD:NET");
            // The type of a supply pad is its power net: a board export
            // writes the pad into that net, and a pad of any other type
            // into none.
            static const std::set<std::string> kPowerNets = {"VCC", "VDD", "VSS", "GND", "VEE"};
            if (kPowerNets.count(ToUpper(f[2])) == 0)
                Fail(p.LineOf("pads"), "supply pad \"" + f[0] + "\" is typed \"" + f[2] +
                                           "\", not a power net (VCC, VDD, VSS, GND or VEE)");
            // "VCC:14:VCC" becomes a row with pad 14, type VCC and name VCC. Both pin ids are -1,
            // since such a pad belongs to no pin of the model or the symbol.
            db.Execute(
                "INSERT INTO [partPins] ([modelPinID], [symbolPinID], [packagePins], [partID], "
                "[SymbolBitNum], [type], [group], [name]) VALUES (-1, -1, ?, ?, 0, ?, 'COM', ?)",
                {FieldValue(f[1]), FieldValue(id), FieldValue(f[2]), FieldValue(f[0])});
        }
        // The supply pads are not counted; their group is shared and no section of its own.
        db.Execute("UPDATE [Parts] SET [PartsPerPkg] = ? WHERE [id] = ?",
                   {FieldValue(static_cast<int32_t>(sections.size())), FieldValue(id)});
    }

    PartsDatabase& m_parts;
    fs::path m_dir;
    // Released with the Compiler, while the registry is still filled, because
    // CompileStarterDatabase keeps the built-in types longer.
    ExtraModelTypes m_types;
    std::set<std::string> m_packages;
    // Lower case, unlike the package and symbol names, so a lookup must lower the name first.
    std::set<std::string> m_categories;
    // Keys of m_symbols, in upper case, for the symbols that parts have shown.
    std::set<std::string> m_usedSymbols;
    // This map and the four after it are keyed by upper-case name; the entries keep the names as
    // written, which are the ones stored.
    std::map<std::string, SymbolSource> m_symbols;
    std::map<std::string, CardSource> m_cards;
    std::map<std::string, MacroSource> m_macros;
    std::map<std::string, BehaviorSource> m_behaviors;
    std::map<std::string, DigitalSource> m_digital;
};

// The built-in model types for the cards; a registry already filled (a
// test's) is used as it is and left so.
class BuiltInTypes {
public:
    explicit BuiltInTypes(const std::string& tablesPath) {
        CPrimitiveModelTypeRegistry& registry = CPrimitiveModelTypeRegistry::App();
        // One type stands for all: where "R" is found, the registry counts as filled, nothing is
        // loaded, and m_built stays false so that the destructor leaves it alone.
        if (registry.FindByName("R") != nullptr) return;
        std::string error;
        // A throw here comes before the registry is filled, so nothing has to be undone; the
        // destructor does not run when the constructor throws.
        if (!m_tables.LoadFile(tablesPath, error))
            throw StarterSourceError(tablesPath + ": " + error);
        registry.BuildBuiltIn(m_tables);
        m_built = true;
    }
    ~BuiltInTypes() {
        if (m_built) CPrimitiveModelTypeRegistry::App().Clear();
    }

private:
    ModelParamTables m_tables;
    bool m_built = false;
};

}  // namespace

void CompileStarterDatabase(const std::string& output, const StarterDatabaseInputs& inputs) {
    // Declared first and outside the try block, so the built-in types outlast the Compiler, the
    // models it makes and the PartsDatabase.
    BuiltInTypes types(inputs.typeTables);
    PartsDbSchema::CreateDatabase(output, inputs.schema);
    try {
        ScriptedUi ui;
        PartsDatabase parts;
        parts.CreateRecordsets();
        if (!parts.OpenDatabaseFile(output))
            throw StarterSourceError(output + ": cannot be opened");
        Database& db = *parts.GetDatabase();
        // All the rows go in under one transaction, which is committed only after Run has returned
        // and the recordsets are closed.
        db.BeginTrans();
        Compiler(parts, inputs.sourceDir).Run();
        parts.CloseRecordsets();
        db.CommitTrans();
    } catch (...) {
        // The PartsDatabase of the try block is destroyed before this handler runs, so it is gone
        // when the file is removed. The error_code form keeps a failed removal from replacing the
        // exception that is passed on.
        std::error_code ignored;
        fs::remove(output, ignored);
        throw;
    }
}
