#pragma once
// The design file a user-language program of the Eagle schematic editor
// writes (".zdf"): a tree of parenthesised elements, each starting with its
// name. A point holds two numbers, a property a name and one value; every
// other element holds child elements. The tree is read whole from one text
// and then built into a circuit (DesignImport.h).
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "model/Value.h"
#include "platform/Geometry.h"
#include "symbols/GraphicObject.h"

class CCktDoc;
class CIntPin;
class CPackage;
class CPart;
class CWire;
class TGraphicObject;
class CParseTree;
struct DesignImport;

// What a property element builds: its name, its value read as an integer
// value, and the point it may hold instead.
class CProperty {
public:
    std::string name;
    // The value as written; the value keeps it too, but hides it when the
    // text does not count as given.
    std::string text;
    CValue value;
    int32_t x = 0;
    int32_t y = 0;
    bool hasPoint = false;

    bool Is(std::string_view other) const;
    const std::string& Text() const { return text; }
    int64_t Integer() const { return value.GetInteger(); }
};

// What an element's build hands to its parent. At most one of the owned
// pointers is set; a part is handed over with no reference taken.
struct BuiltItem {
    enum Kind {
        kNothing,
        kDocument,
        kPart,
        kWire,
        kProperty,
        kGraphic,
        kPin,
        kPlaceholder,
        kPackage,
        kPoint
    };
    Kind kind = kNothing;
    CPart* part = nullptr;
    CWire* wire = nullptr;
    CIntPin* pin = nullptr;
    CPackage* package = nullptr;
    std::unique_ptr<CProperty> property;
    std::unique_ptr<TGraphicObject> graphic;
    CPoint point;
    // A pin reference that names no known part or pin: what it was for.
    std::string placeholder;

    BuiltItem() = default;
    BuiltItem(BuiltItem&&) noexcept;
    BuiltItem& operator=(BuiltItem&&) noexcept;
    ~BuiltItem();
    // A part or package nobody took is let go.
    void Discard();
};

class CParseElement {
public:
    explicit CParseElement(CParseTree* tree) : m_tree(tree) {}
    virtual ~CParseElement();
    CParseElement(const CParseElement&) = delete;
    CParseElement& operator=(const CParseElement&) = delete;

    // Reads the element's content up to and past its closing parenthesis.
    virtual void Parse(std::string_view text, size_t& pos);
    virtual BuiltItem Build(DesignImport& import);

    CParseElement* FirstChild() const { return m_firstChild.get(); }
    CParseElement* Next() const { return m_next.get(); }
    CParseTree* Tree() const { return m_tree; }
    // Links a child after the last one read.
    void AppendChild(std::unique_ptr<CParseElement> child);

protected:
    // Skips blanks and words up to and past the closing parenthesis; a
    // nested element there is read and dropped.
    void SkipToClose(std::string_view text, size_t& pos);

private:
    // Parse and SkipToClose: each nested element read is kept as a child or
    // dropped; words are noted as skipped.
    void ReadToClose(std::string_view text, size_t& pos, bool keepChildren);
    // Siblings are released one after the other, so a long list of them
    // never deepens the stack.
    std::unique_ptr<CParseElement> m_next;
    std::unique_ptr<CParseElement> m_firstChild;
    CParseElement* m_lastChild = nullptr;
    CParseTree* m_tree;
};

class CCircuitPE : public CParseElement {
public:
    using CParseElement::CParseElement;
    BuiltItem Build(DesignImport& import) override;
};
class CPartPE : public CParseElement {
public:
    using CParseElement::CParseElement;
    BuiltItem Build(DesignImport& import) override;
    // Sets the extents and the page margins when the part is a drawing frame.
    void ApplyFrame(DesignImport& import);

private:
    BuiltItem BuildPart(DesignImport& import);
};
class CNetPE : public CParseElement {
public:
    using CParseElement::CParseElement;
    BuiltItem Build(DesignImport& import) override;
};
class CWirePE : public CParseElement {
public:
    using CParseElement::CParseElement;
    BuiltItem Build(DesignImport& import) override;
};
class CBusPE : public CParseElement {
public:
    using CParseElement::CParseElement;
};
class CPinRefPE : public CParseElement {
public:
    using CParseElement::CParseElement;
    BuiltItem Build(DesignImport& import) override;
};
class CPackagePE : public CParseElement {
public:
    using CParseElement::CParseElement;
    BuiltItem Build(DesignImport& import) override;
};
class CPadPE : public CParseElement {
public:
    using CParseElement::CParseElement;
};
class CPinPE : public CParseElement {
public:
    using CParseElement::CParseElement;
    BuiltItem Build(DesignImport& import) override;
};
class CTextPE : public CParseElement {
public:
    using CParseElement::CParseElement;
    BuiltItem Build(DesignImport& import) override;
};
class CLinePE : public CParseElement {
public:
    using CParseElement::CParseElement;
    BuiltItem Build(DesignImport& import) override;
};
class CSegmentPE : public CParseElement {
public:
    using CParseElement::CParseElement;
    BuiltItem Build(DesignImport& import) override;
};
class CArcPE : public CParseElement {
public:
    using CParseElement::CParseElement;
    BuiltItem Build(DesignImport& import) override;
};
class CCirclePE : public CParseElement {
public:
    using CParseElement::CParseElement;
    BuiltItem Build(DesignImport& import) override;
};
class CRectPE : public CParseElement {
public:
    using CParseElement::CParseElement;
    BuiltItem Build(DesignImport& import) override;
};
class CPolygonPE : public CParseElement {
public:
    using CParseElement::CParseElement;
    BuiltItem Build(DesignImport& import) override;
};
class CSheetPE : public CParseElement {
public:
    using CParseElement::CParseElement;
    BuiltItem Build(DesignImport& import) override;
};

class CPosPE : public CParseElement {
public:
    using CParseElement::CParseElement;
    void Parse(std::string_view text, size_t& pos) override;
    BuiltItem Build(DesignImport& import) override;
    // Each text read as the C library reads an integer.
    CPoint Point() const;

    std::string xText;
    std::string yText;
};

class CPropertyPE : public CParseElement {
public:
    using CParseElement::CParseElement;
    void Parse(std::string_view text, size_t& pos) override;
    BuiltItem Build(DesignImport& import) override;
    std::unique_ptr<CProperty> MakeProperty() const;

    std::string name;
    std::string valueText;
    std::unique_ptr<CPosPE> point;
};

class CParseTree {
public:
    // Deeper nesting refuses the file.
    static constexpr int kMaxDepth = 256;
    // Words and quoted strings keep at most this many characters.
    static constexpr size_t kMaxWord = 2000;

    // Reads the element at the first "(" at or after the position, without
    // its content; null for a name it does not know, whose text (up to the
    // balancing parenthesis) is then passed over.
    std::unique_ptr<CParseElement> ReadElement(std::string_view text, size_t& pos);
    // Reads the whole text: the first element becomes the root. False when
    // the text holds no element or nests too deeply.
    bool Read(std::string_view text);

    CParseElement* Root() const { return m_root.get(); }
    bool BusesSeen() const { return m_busesSeen; }
    bool TooDeep() const { return m_tooDeep; }
    // Names of elements the reader does not know and words it passed over,
    // each once, in the order met.
    const std::string& SkippedNames() const { return m_skippedText; }
    void NoteSkipped(const std::string& what);

    // Nesting bookkeeping for the element parsers.
    bool Enter();
    void Leave() { --m_depth; }

private:
    std::unique_ptr<CParseElement> Create(const std::string& lowerName);
    void SkipBalanced(std::string_view text, size_t& pos);

    std::unique_ptr<CParseElement> m_root;
    bool m_busesSeen = false;
    bool m_tooDeep = false;
    int m_depth = 0;
    std::set<std::string> m_skipped;
    std::string m_skippedText;
};

// The design file's word: it ends at a blank, "(" or ")", which is left
// unread; empty at "(", ")" or the end. Longer words are cut.
std::string ReadDesignWord(std::string_view text, size_t& pos);
// Blanks as the C library's white-space test knows them.
void SkipDesignBlanks(std::string_view text, size_t& pos);
// The C library's text-to-integer reading: blanks, a sign, digits; 0 when
// there are none. Values past a billion design units are held there.
int32_t DesignTextToInt(const std::string& text);
// A sheet number as the builds use it, held to 0 .. 9999.
int SheetNumber(const CProperty& property);
// An angle text read as a number and truncated, held to a full turn.
int Angle(const std::string& text);
