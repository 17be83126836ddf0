// The design-file reader: element names, points, properties, words where
// none belong, nesting and texts cut short.
#include "interchange/DesignFileReader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "interchange/DesignImport.h"

namespace {

// The children of an element as "name" lines: the class and, for
// properties and points, their texts.
std::string Describe(const CParseElement* e) {
    // The casts are tried in turn and the first match names the element. A class that no cast
    // matches comes out as "?", so an element type left out of this list shows up as a difference
    // in the expected tree.
    if (auto* p = dynamic_cast<const CPropertyPE*>(e)) {
        std::string s = "prop " + p->name + "=" + p->valueText;
        // With a point as value the text itself stays empty, so topLeft with (point -254000
        // 508000) prints as "prop topLeft= (-254000,508000)", with a blank after the equals sign.
        if (p->point) s += " (" + p->point->xText + "," + p->point->yText + ")";
        return s;
    }
    if (auto* p = dynamic_cast<const CPosPE*>(e)) return "pos " + p->xText + "," + p->yText;
    if (dynamic_cast<const CCircuitPE*>(e)) return "circuit";
    if (dynamic_cast<const CPartPE*>(e)) return "part";
    if (dynamic_cast<const CNetPE*>(e)) return "net";
    if (dynamic_cast<const CWirePE*>(e)) return "wire";
    if (dynamic_cast<const CBusPE*>(e)) return "bus";
    if (dynamic_cast<const CPinRefPE*>(e)) return "pinref";
    if (dynamic_cast<const CPackagePE*>(e)) return "package";
    if (dynamic_cast<const CPadPE*>(e)) return "pad";
    if (dynamic_cast<const CPinPE*>(e)) return "pin";
    if (dynamic_cast<const CTextPE*>(e)) return "text";
    if (dynamic_cast<const CLinePE*>(e)) return "line";
    if (dynamic_cast<const CSegmentPE*>(e)) return "segment";
    if (dynamic_cast<const CArcPE*>(e)) return "arc";
    if (dynamic_cast<const CCirclePE*>(e)) return "circle";
    if (dynamic_cast<const CRectPE*>(e)) return "rect";
    if (dynamic_cast<const CSheetPE*>(e)) return "sheet";
    if (dynamic_cast<const CPolygonPE*>(e)) return "polygon";
    return "?";
}

// Siblings are followed by the loop and children by recursion, so a parent comes before its
// children and the lines keep the order of the file. Two blanks per level carry the nesting. A
// null element, as under a childless parent, adds nothing.
void Flatten(const CParseElement* e, int depth, std::vector<std::string>& out) {
    for (; e != nullptr; e = e->Next()) {
        out.push_back(std::string(static_cast<size_t>(depth) * 2, ' ') + Describe(e));
        Flatten(e->FirstChild(), depth + 1, out);
    }
}

// The caller owns the tree and can ask it for skipped names or buses afterwards. A refused text
// gives an empty list.
std::vector<std::string> Read(const std::string& text, CParseTree& tree) {
    std::vector<std::string> out;
    if (tree.Read(text)) Flatten(tree.Root(), 0, out);
    return out;
}

std::vector<std::string> Read(const std::string& text) {
    CParseTree tree;
    return Read(text, tree);
}

using Lines = std::vector<std::string>;

TEST(DesignFileReader, ElementsPropertiesAndPoints) {
    struct Case {
        const char* name;
        std::string text;
        Lines tree;
    } cases[] = {
        {"text before the first parenthesis is ignored; names in any case",
         "junk (CIRCUIT (Part (PROP refName R1)))",
         {"circuit", "  part", "    prop refName=R1"}},
        {"the second names of part and property",
         "(circuit (partinstance (property value 1k)))",
         {"circuit", "  part", "    prop value=1k"}},
        {"a property closed after its name holds NULL",
         "(circuit (prop gateName))",
         {"circuit", "  prop gateName=NULL"}},
        {"a quoted value keeps blanks and parentheses; trailing blanks go",
         "(circuit (prop value \" a (b) c  \"))",
         {"circuit", "  prop value= a (b) c"}},
        {"a point value, negative coordinates kept",
         "(circuit (prop topLeft (point -254000 508000)))",
         {"circuit", "  prop topLeft= (-254000,508000)"}},
        {"pos and point elements with two words",
         "(circuit (pos 10 20) (point 3a x))",
         {"circuit", "  pos 10,20", "  pos 3a,x"}},
        {"a point without coordinates", "(circuit (pos))", {"circuit", "  pos ,"}},
        {"every element name",
         "(circuit (net (wire (segment) (pinref))) (bus) (package (pad)) "
         "(pin) (text) (line) (arc) (circle) (rect) (sheet) (polygon))",
         {"circuit", "  net", "    wire", "      segment", "      pinref", "  bus", "  package",
          "    pad", "  pin", "  text", "  line", "  arc", "  circle", "  rect", "  sheet",
          "  polygon"}},
        {"\"string\" is a word like any other",
         "(circuit (prop string string))",
         {"circuit", "  prop string=string"}},
        {"a text ending inside an element keeps what was read",
         "(circuit (part (prop refName R1) (prop value",
         {"circuit", "  part", "    prop refName=R1", "    prop value="}},
        {"an unknown element is passed over whole",
         "(circuit (frob (part (prop a b)) \")\") (net))",
         {"circuit", "  net"}},
        {"an empty element name is unknown", "(circuit () (net))", {"circuit", "  net"}},
        {"stray words and further values are passed over",
         "(circuit stray (prop a b c d) (pos 1 2 3) \"q\" (net))",
         {"circuit", "  prop a=b", "  pos 1,2", "  net"}},
    };
    // Each row expects at least one line, so a text that the reader refuses fails here too. In the
    // frob row the quoted ")" must not count as a closing parenthesis: it would end frob early and
    // leave a stray quotation mark in front of the net.
    for (const Case& c : cases) EXPECT_EQ(Read(c.text), c.tree) << c.name;
}

TEST(DesignFileReader, SkippedItemsAreNamedOnce) {
    CParseTree tree;
    // The list of lines is not needed here. Skipped elements are named with parentheses and words
    // bare, in order of first appearance. The c is among them because a property takes a name and
    // one value, and b was that value.
    Read("(circuit (frob) (frob) x x (prop a b c) (bus))", tree);
    EXPECT_EQ(tree.SkippedNames(), "(frob), x, c");
    EXPECT_TRUE(tree.BusesSeen());
}

TEST(DesignFileReader, NestingPastTheLimitRefusesTheFile) {
    // The limit itself must pass and one level more must fail. The depth of 100000 checks that the
    // reader gives up early, since a recursion that went on to the end could exhaust the stack.
    for (int depth : {CParseTree::kMaxDepth, CParseTree::kMaxDepth + 1, 100000}) {
        std::string text;
        // The parentheses balance, so depth is the one thing that can make this read fail.
        for (int i = 0; i < depth; ++i) text += "(net ";
        text += std::string(static_cast<size_t>(depth), ')');
        CParseTree tree;
        EXPECT_EQ(tree.Read(text), depth <= CParseTree::kMaxDepth) << depth;
        EXPECT_EQ(tree.TooDeep(), depth > CParseTree::kMaxDepth) << depth;
    }
    // Unknown elements count too.
    CParseTree tree;
    // This text also ends before its parentheses are closed, but a text cut short is accepted by
    // itself; the refusal comes from the 300 levels inside the unknown x.
    EXPECT_FALSE(tree.Read("(circuit (x" + std::string(300, '(') + "))"));
}

TEST(DesignFileReader, WordsAndStringsAreCut) {
    const std::string longWord(5000, 'w');
    CParseTree tree;
    // Cutting a word does not make the read fail. The 5000 letters are given bare and in quotes
    // because both forms have to stop at kMaxWord, which must stay below 5000 for this test to
    // mean anything.
    ASSERT_TRUE(tree.Read("(circuit (prop " + longWord + " \"" + longWord + "\"))"));
    auto* prop = dynamic_cast<CPropertyPE*>(tree.Root()->FirstChild());
    ASSERT_NE(prop, nullptr);
    EXPECT_EQ(prop->name.size(), CParseTree::kMaxWord);
    EXPECT_EQ(prop->valueText.size(), CParseTree::kMaxWord);
}

TEST(DesignFileReader, NoElementIsNoFile) {
    // A closing parenthesis without an opening one starts no element, so it counts as little as
    // plain words.
    for (const char* text : {"", "no parenthesis", ") only"}) {
        CParseTree tree;
        EXPECT_FALSE(tree.Read(text)) << text;
    }
}

TEST(DesignFileReader, PropertyAndPointBuilds) {
    struct Case {
        const char* text;
        const char* valueText;
        // A text with leading digits counts as specified, xyz and X1 do not. The NULL of a
        // property without a value does, although its integer is 0.
        bool specified;
        // Leading digits are taken and the rest is dropped: 12kohm gives 12, and a text without
        // them gives 0.
        int64_t integer;
        bool hasPoint;
        // Coordinates are read the same way: -5 and 7abc give (-5, 7), abc and +12 give (0, 12).
        CPoint point;
    } cases[] = {
        {"(prop a 12)", "12", true, 12, false, {}},
        {"(prop a 12kohm)", "12kohm", true, 12, false, {}},
        {"(prop a xyz)", "xyz", false, 0, false, {}},
        {"(prop a X1)", "X1", false, 0, false, {}},
        {"(prop a)", "NULL", true, 0, false, {}},
        {"(prop a (pos -5 7abc))", "", false, 0, true, {-5, 7}},
        {"(prop a (pos abc  +12))", "", false, 0, true, {0, 12}},
    };
    for (const Case& c : cases) {
        CParseTree tree;
        ASSERT_TRUE(tree.Read(c.text)) << c.text;
        // The property is the root here: the reader asks for no circuit around it.
        auto* prop = dynamic_cast<CPropertyPE*>(tree.Root());
        ASSERT_NE(prop, nullptr) << c.text;
        BuiltItem built;
        built.property = prop->MakeProperty();
        EXPECT_EQ(built.property->Text(), c.valueText) << c.text;
        EXPECT_EQ(built.property->value.IsSpecified(), c.specified) << c.text;
        EXPECT_EQ(built.property->Integer(), c.integer) << c.text;
        EXPECT_EQ(built.property->hasPoint, c.hasPoint) << c.text;
        if (c.hasPoint) EXPECT_EQ(CPoint(built.property->x, built.property->y), c.point) << c.text;
    }
}

}  // namespace
