/*
 * Checks how a text document's contents move between a file, the document's own text and the
 * control of an attached window. Reading turns line ends into CR LF and passes the text on to the
 * window, whose control holds single line feeds. Saving takes the text back from the window when
 * there is one, else uses m_text, and ends the file with a zero byte.
 */
#include "app/TextDoc.h"

#include <gtest/gtest.h>

#include <string>

#include "AppTestSupport.h"
#include "platform/ScriptedUi.h"
#include "platform/View.h"

namespace {

// Blank lines at the end collapse into one line end, and a missing one is added. The explicit
// length 12 (6 + 1 + 5) keeps the zero byte and what follows it in the string.
TEST(TextDoc, ReadingNormalisesLineEndsAndStopsAtAZeroByte) {
    const struct {
        std::string file;
        std::string text;
    } cases[] = {
        {"a\nb", "a\r\nb\r\n"},
        {"a\r\nb\r\n", "a\r\nb\r\n"},
        {"last\r\n\r\n\n  \t\n", "last\r\n"},
        {std::string("before\0after", 12), "before\r\n"},
        {"", "\r\n"},
        {"no end", "no end\r\n"},
    };
    TempFolderForTest temp;
    ScriptedUi ui;
    for (const auto& c : cases) {
        CTextDoc doc;
        ASSERT_TRUE(doc.OnOpenDocument(temp.Write("t.txt", c.file))) << c.file;
        EXPECT_EQ(doc.m_text, c.text) << c.file;
    }
    EXPECT_TRUE(ui.Texts().empty());
}

// A lone CR counts as a line end too, so "a\rb" comes back as "a\r\nb" and not as it was.
TEST(TextDoc, ControlTextHasOneLineFeedPerLineEnd) {
    const struct {
        std::string crlf;
        std::string control;
        std::string back;
    } cases[] = {
        {"a\r\nb\r\n", "a\nb\n", "a\r\nb\r\n"},
        {"a\rb", "a\nb", "a\r\nb"},
        {"\r\n\r\n", "\n\n", "\r\n\r\n"},
        {"plain", "plain", "plain"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ControlTextOf(c.crlf), c.control) << c.crlf;
        EXPECT_EQ(CrLfTextOf(c.control), c.back) << c.control;
    }
}

// A window's control that holds its text the way a text box does.
class FakeTextView : public CView, public TextControl {
public:
    const char* ClassName() const override { return "CTextView"; }
    // Out appends to the caller's string; the other direction consumes it, so the size is taken
    // before the clear.
    size_t StreamText(std::string& text, Stream direction) override {
        if (direction == Stream::Out) {
            const std::string out = CrLfTextOf(shown);
            text += out;
            return out.size();
        }
        const size_t count = text.size();
        shown = ControlTextOf(text);
        text.clear();
        modified = false;
        return count;
    }
    void EmptyUndoBuffer() override { ++undoEmptied; }
    bool GetModify() const override { return modified; }
    void SetModify(bool m) override { modified = m; }
    std::string shown;
    bool modified = false;
    int undoEmptied = 0;
};

TEST(TextDoc, AWindowShowsTheTextReadAndGivesItsEditsToTheSave) {
    TempFolderForTest temp;
    ScriptedUi ui;
    CTextDoc doc;
    FakeTextView view;
    view.AttachDocument(&doc);
    ASSERT_TRUE(doc.OnOpenDocument(temp.Write("n.txt", "one\ntwo")));
    EXPECT_EQ(view.shown, "one\ntwo\n");
    EXPECT_FALSE(doc.IsModified());

    view.shown += "three";
    view.modified = true;
    EXPECT_TRUE(doc.IsModified()) << "the control keeps the mark";
    ASSERT_TRUE(doc.OnSaveDocument(temp.Path("n.txt")));
    // Saving adds no line end after "three", unlike reading; only the zero byte follows.
    EXPECT_EQ(ReadBytes(temp.Path("n.txt")), std::string("one\r\ntwo\r\nthree") + '\0');
    EXPECT_EQ(view.undoEmptied, 1);
    EXPECT_FALSE(view.modified) << "the save clears the control's mark";
    EXPECT_EQ(doc.m_text, "one\r\ntwo\r\nthree");
}

TEST(TextDoc, WithoutAWindowTheDocumentsOwnTextIsSaved) {
    TempFolderForTest temp;
    ScriptedUi ui;
    CTextDoc doc;
    doc.m_text = "report\r\n";
    ASSERT_TRUE(doc.OnSaveDocument(temp.Path("r.txt")));
    EXPECT_EQ(ReadBytes(temp.Path("r.txt")), std::string("report\r\n") + '\0');
}

}  // namespace
