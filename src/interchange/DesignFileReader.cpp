/*
 * Reads the parenthesised text into a tree of elements in one pass, with a shared position that
 * each reader moves past what it took. CParseTree makes an element from its name, then the element
 * parses its own content and calls back into the tree for nested ones. The tree also keeps the
 * state common to them: the nesting depth, the flag that ends a too deep read, and the names
 * passed over. Points and properties keep their raw text and turn it into numbers when they are
 * built. BuiltItem carries the result of a build to the parent and releases a part or package that
 * was not taken.
 */
#include "interchange/DesignFileReader.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <utility>

#include "model/ElementInList.h"
#include "parts/Package.h"
#include "parts/Part.h"
#include "platform/NameCompare.h"
#include "symbols/GraphicObject.h"

namespace {

// isspace is undefined for negative values, which a plain char above 127 can have, hence the cast.
bool IsBlank(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

// A quote is not among the enders, so a quote inside a bare word stays part of it.
bool EndsWord(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '(' || c == ')';
}

}  // namespace

void SkipDesignBlanks(std::string_view text, size_t& pos) {
    while (pos < text.size() && IsBlank(text[pos])) ++pos;
}

std::string ReadDesignWord(std::string_view text, size_t& pos) {
    const size_t start = pos;
    while (pos < text.size() && !EndsWord(text[pos])) ++pos;
    std::string word(text.substr(start, pos - start));
    // The position has already moved past the whole word, so the cut characters are dropped and
    // not read as a second word.
    if (word.size() > CParseTree::kMaxWord) word.resize(CParseTree::kMaxWord);
    return word;
}

// Reading stops at the first character that is no digit: "12.7" gives 12 and "abc" gives 0.
// strtoll saturates on overflow, so a huge number ends at the limit below with its sign kept.
int32_t DesignTextToInt(const std::string& text) {
    errno = 0;
    const long long v = std::strtoll(text.c_str(), nullptr, 10);
    // Nearly four thousand inches either way: any two coordinates, and a
    // coordinate and a radius, still add up within 32 bits.
    constexpr long long kLimit = 1000000000;
    return static_cast<int32_t>(std::clamp(v, -kLimit, kLimit));
}

// ---- built items -----------------------------------------------------------------

BuiltItem::BuiltItem(BuiltItem&& other) noexcept { *this = std::move(other); }

BuiltItem& BuiltItem::operator=(BuiltItem&& other) noexcept {
    if (this == &other) return *this;
    // What this item still holds is let go first, or it would leak. The exchanges then leave null
    // in the source, so its destructor cannot release the same part or package again.
    Discard();
    kind = other.kind;
    part = std::exchange(other.part, nullptr);
    wire = std::exchange(other.wire, nullptr);
    pin = std::exchange(other.pin, nullptr);
    package = std::exchange(other.package, nullptr);
    property = std::move(other.property);
    graphic = std::move(other.graphic);
    point = other.point;
    placeholder = std::move(other.placeholder);
    return *this;
}

BuiltItem::~BuiltItem() { Discard(); }

// The wire and pin pointers are not released here, so whoever sets them must leave their ownership
// elsewhere. Clearing the part and package makes a second call harmless.
void BuiltItem::Discard() {
    if (part != nullptr) {
        // A part made for the build and never added holds no reference.
        part->AddRef();
        part->Release();
        part = nullptr;
    }
    if (package != nullptr) {
        package->Release();
        package = nullptr;
    }
}

bool CProperty::Is(std::string_view other) const { return SameNameNoCase(name, other); }

// ---- elements ----------------------------------------------------------------------

CParseElement::~CParseElement() {
    // Unlink the sibling chain first and free it link by link.
    std::unique_ptr<CParseElement> next = std::move(m_next);
    while (next) next = std::move(next->m_next);
}

void CParseElement::AppendChild(std::unique_ptr<CParseElement> child) {
    // The raw pointer is taken before the move empties the child. Keeping the last child makes
    // appending independent of the length of the list.
    CParseElement* raw = child.get();
    if (m_lastChild == nullptr)
        m_firstChild = std::move(child);
    else
        m_lastChild->m_next = std::move(child);
    m_lastChild = raw;
}

void CParseElement::Parse(std::string_view text, size_t& pos) { ReadToClose(text, pos, true); }

void CParseElement::SkipToClose(std::string_view text, size_t& pos) {
    ReadToClose(text, pos, false);
}

void CParseElement::ReadToClose(std::string_view text, size_t& pos, bool keepChildren) {
    while (true) {
        SkipDesignBlanks(text, pos);
        // Text that ends before the closing parenthesis closes the element as well, so a cut-off
        // file keeps what was read.
        if (pos >= text.size()) return;
        const char c = text[pos];
        if (c == ')') {
            ++pos;
            return;
        }
        if (c == '(') {
            std::unique_ptr<CParseElement> child = m_tree->ReadElement(text, pos);
            // A null child had an unknown name and its text has already been passed over, so
            // reading goes on behind it.
            if (child == nullptr) continue;
            if (!m_tree->Enter()) return;
            child->Parse(text, pos);
            m_tree->Leave();
            if (keepChildren)
                AppendChild(std::move(child));
            else
                m_tree->NoteSkipped("(...)");
            // Once the nesting limit was hit further down, each enclosing reader leaves here and
            // the whole read unwinds.
            if (m_tree->TooDeep()) return;
            continue;
        }
        // A word where only elements belong, or a quote or another
        // character that starts no word.
        std::string word = ReadDesignWord(text, pos);
        if (word.empty()) {
            ++pos;
            word = std::string(1, c);
        }
        m_tree->NoteSkipped(word);
    }
}

BuiltItem CParseElement::Build(DesignImport&) { return {}; }

// A missing number leaves its text empty and reads as 0: in (pos 100) the second word stops at the
// parenthesis, so the point is 100, 0.
void CPosPE::Parse(std::string_view text, size_t& pos) {
    SkipDesignBlanks(text, pos);
    xText = ReadDesignWord(text, pos);
    SkipDesignBlanks(text, pos);
    yText = ReadDesignWord(text, pos);
    SkipToClose(text, pos);
}

CPoint CPosPE::Point() const { return {DesignTextToInt(xText), DesignTextToInt(yText)}; }

BuiltItem CPosPE::Build(DesignImport&) {
    BuiltItem item;
    item.kind = BuiltItem::kPoint;
    item.point = Point();
    return item;
}

// The value may be absent, a nested point, a quoted string or a bare word; the first character
// after the name decides. Each case leaves the position before the element's closing parenthesis,
// which SkipToClose then consumes along with leftovers.
void CPropertyPE::Parse(std::string_view text, size_t& pos) {
    SkipDesignBlanks(text, pos);
    name = ReadDesignWord(text, pos);
    SkipDesignBlanks(text, pos);
    if (pos >= text.size()) return;
    const char c = text[pos];
    if (c == ')') {
        valueText = "NULL";
    } else if (c == '(') {
        std::unique_ptr<CParseElement> element = Tree()->ReadElement(text, pos);
        if (element != nullptr) {
            if (!Tree()->Enter()) return;
            element->Parse(text, pos);
            Tree()->Leave();
            if (Tree()->TooDeep()) return;
            if (auto* p = dynamic_cast<CPosPE*>(element.get())) {
                // Ownership passes from the general pointer to the typed one; without the release
                // both would delete the point.
                element.release();
                point.reset(p);
            } else {
                Tree()->NoteSkipped("(...)");
            }
        }
    } else if (c == '"') {
        const size_t open = pos + 1;
        size_t close = open;
        while (close < text.size() && text[close] != '"') ++close;
        // There are no escapes: the next quote ends the string, and without one it runs to the end
        // of the text. Parentheses inside are plain characters. Trailing blanks are trimmed after
        // the cut, while leading ones stay.
        valueText = std::string(text.substr(open, close - open));
        if (valueText.size() > CParseTree::kMaxWord) valueText.resize(CParseTree::kMaxWord);
        while (!valueText.empty() && IsBlank(valueText.back())) valueText.pop_back();
        pos = close < text.size() ? close + 1 : close;
    } else {
        valueText = ReadDesignWord(text, pos);
    }
    SkipToClose(text, pos);
}

BuiltItem CPropertyPE::Build(DesignImport&) {
    BuiltItem item;
    item.kind = BuiltItem::kProperty;
    item.property = MakeProperty();
    return item;
}

std::unique_ptr<CProperty> CPropertyPE::MakeProperty() const {
    auto made = std::make_unique<CProperty>();
    CProperty& property = *made;
    property.name = name;
    // Text wins over a point. A "NULL" set by the parser for a missing value counts as text here.
    if (!valueText.empty()) {
        property.text = valueText;
        property.value.ParseIntegerCString(valueText);
    } else if (point) {
        const CPoint p = point->Point();
        property.x = p.x;
        property.y = p.y;
        property.hasPoint = true;
    }
    // An empty quoted value stays an unspecified value of integer 0.
    return made;
}

// ---- the tree ------------------------------------------------------------------------

bool CParseTree::Enter() {
    // The root is level 1, so 256 nested elements pass and the 257th fails. A failed call takes
    // its own count back, so Leave belongs only after a call that returned true.
    if (++m_depth > kMaxDepth) {
        m_tooDeep = true;
        --m_depth;
        return false;
    }
    return true;
}

void CParseTree::NoteSkipped(const std::string& what) {
    // The set drops repeats and the string keeps the order met: a, b, a becomes "a, b".
    if (!m_skipped.insert(what).second) return;
    if (!m_skippedText.empty()) m_skippedText += ", ";
    m_skippedText += what;
}

// Expects a lower-case name, as ReadElement makes it. Null tells the caller to pass over the
// element's text.
std::unique_ptr<CParseElement> CParseTree::Create(const std::string& name) {
    if (name == "circuit") return std::make_unique<CCircuitPE>(this);
    if (name == "part" || name == "partinstance") return std::make_unique<CPartPE>(this);
    if (name == "net") return std::make_unique<CNetPE>(this);
    if (name == "wire") return std::make_unique<CWirePE>(this);
    if (name == "bus") {
        m_busesSeen = true;
        return std::make_unique<CBusPE>(this);
    }
    if (name == "pinref") return std::make_unique<CPinRefPE>(this);
    if (name == "package") return std::make_unique<CPackagePE>(this);
    if (name == "pad") return std::make_unique<CPadPE>(this);
    if (name == "pin") return std::make_unique<CPinPE>(this);
    if (name == "pos" || name == "point") return std::make_unique<CPosPE>(this);
    if (name == "text") return std::make_unique<CTextPE>(this);
    if (name == "line") return std::make_unique<CLinePE>(this);
    if (name == "segment") return std::make_unique<CSegmentPE>(this);
    if (name == "arc") return std::make_unique<CArcPE>(this);
    if (name == "circle") return std::make_unique<CCirclePE>(this);
    if (name == "rect") return std::make_unique<CRectPE>(this);
    if (name == "prop" || name == "property") return std::make_unique<CPropertyPE>(this);
    if (name == "sheet") return std::make_unique<CSheetPE>(this);
    if (name == "polygon") return std::make_unique<CPolygonPE>(this);
    return nullptr;
}

void CParseTree::SkipBalanced(std::string_view text, size_t& pos) {
    // The element's own parenthesis is already consumed, hence the start at 1. Parentheses inside
    // quotes do not count, or a text value holding one would upset the balance.
    int open = 1;
    while (pos < text.size() && open > 0) {
        const char c = text[pos++];
        if (c == '(') {
            if (++open > kMaxDepth) {
                m_tooDeep = true;
                return;
            }
        } else if (c == ')') {
            --open;
        } else if (c == '"') {
            while (pos < text.size() && text[pos] != '"') ++pos;
            if (pos < text.size()) ++pos;
        }
    }
}

std::unique_ptr<CParseElement> CParseTree::ReadElement(std::string_view text, size_t& pos) {
    const size_t open = text.find('(', pos);
    if (open == std::string_view::npos) {
        pos = text.size();
        return nullptr;
    }
    pos = open + 1;
    SkipDesignBlanks(text, pos);
    std::string name = ReadDesignWord(text, pos);
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    std::unique_ptr<CParseElement> element = Create(name);
    if (element == nullptr) {
        NoteSkipped("(" + name + ")");
        SkipBalanced(text, pos);
    }
    return element;
}

bool CParseTree::Read(std::string_view text) {
    size_t pos = 0;
    // Unknown elements before the first known one are passed over, so "(foo (bar)) (circuit)" has
    // the circuit as its root. Text behind the root's end is not read.
    while (m_root == nullptr && !m_tooDeep) {
        if (text.find('(', pos) == std::string_view::npos) return false;
        m_root = ReadElement(text, pos);
    }
    if (m_tooDeep) return false;
    Enter();
    m_root->Parse(text, pos);
    Leave();
    return !m_tooDeep;
}

int SheetNumber(const CProperty& property) {
    return static_cast<int>(std::clamp<int64_t>(property.Integer(), 0, 9999));
}

int Angle(const std::string& text) {
    const double v = std::atof(text.c_str());
    // Written as a negated range test so that NaN, which fails both comparisons, gives 0 too.
    // "-90.7" gives -90, while "360" is out of range and gives 0.
    if (!(v > -360.0 && v < 360.0)) return 0;
    return static_cast<int>(v);
}
