/*
 * Runs the text window through a whole workbench: files written to a temporary folder are opened
 * by path, edited with key events, then saved or closed, and the bytes on disk are compared. The
 * fixture builds a fresh workbench for each test, with scripted answers standing in for the user's
 * dialogs. Those answers must be queued before the action that asks for them, and the texts asked
 * are read back afterwards.
 */
#include "app/ui/TextView.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <fstream>
#include <string>

#include "QtTestArgs.h"
#include "app/CircuitProject.h"
#include "app/CommandIds.h"
#include "app/TextDoc.h"
#include "app/ui/ChildFrame.h"
#include "app/ui/MainFrame.h"
#include "app/ui/Workbench.h"
#include "platform/DocManager.h"
#include "platform/ScriptedUi.h"

namespace {

// Binary mode keeps line ends and NUL bytes exactly as stored; a file that cannot be opened reads
// as an empty string.
std::string FileBytes(const QString& path) {
    std::ifstream in(path.toStdString(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The unnamed stream is destroyed at the end of its statement, so the file is flushed and closed
// before the path is handed back.
QString Write(const QTemporaryDir& dir, const char* name, const std::string& bytes) {
    const QString path = dir.path() + "/" + name;
    std::ofstream(path.toStdString(), std::ios::binary) << bytes;
    return path;
}

// Each character goes as a key press with key code 0, carrying only its text. sendEvent delivers
// at once, so callers can check the document straight afterwards.
void TypeInView(QWidget* view, const QString& text) {
    for (QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(view, &press);
    }
}

// A workbench started in a fresh configuration folder, without a parts
// database, the way a user without one would see it.
class TextWindowTest : public ::testing::Test {
protected:
    // The folders must be in the environment, and the file dialog's cancel queued, before the
    // workbench is built and started. The final Clear keeps startup messages out of what a test
    // reads.
    TextWindowTest() : qapp(g_argc, g_argv) {
        qputenv("Z9_CONFIG_DIR", config.path().toLocal8Bit());
        qputenv("XDG_DATA_HOME", (config.path() + "/share").toLocal8Bit());
        ui.CancelFile();
        workbench = std::make_unique<Workbench>();
        EXPECT_TRUE(workbench->Start({}));
        workbench->Frame()->show();
        ui.Clear();
    }
    // Members are destroyed only after this body, so the explicit reset makes the workbench go
    // while its folders are still set in the environment.
    ~TextWindowTest() override {
        workbench.reset();
        qunsetenv("Z9_CONFIG_DIR");
        qunsetenv("XDG_DATA_HOME");
    }
    CTextDoc* Open(const QString& path) {
        auto* doc = dynamic_cast<CTextDoc*>(workbench->App().OpenDocumentFile(path.toStdString()));
        QApplication::processEvents();
        return doc;
    }
    static CTextView* ViewOf(CTextDoc* doc) {
        return doc ? dynamic_cast<CTextView*>(doc->GetTextView()) : nullptr;
    }
    int OpenCount() { return workbench->App().GetDocManager()->GetOpenDocumentCount(); }

    // Order matters: the application object is built first and outlives every widget. The
    // workbench is a pointer so that the constructor can set the environment before creating it.
    QApplication qapp;
    QTemporaryDir config;
    QTemporaryDir files;
    ScriptedUi ui;
    std::unique_ptr<Workbench> workbench;
};

TEST_F(TextWindowTest, AnOpenedFileShowsInItsWindowAndSavesItsEdits) {
    const QString path = Write(files, "notes.txt", "first line\nsecond line\n\n\n");
    CTextDoc* doc = Open(path);
    ASSERT_NE(doc, nullptr);
    CTextView* view = ViewOf(doc);
    ASSERT_NE(view, nullptr);
    // The three line ends closing the file show as one.
    EXPECT_EQ(view->toPlainText(), "first line\nsecond line\n");
    EXPECT_FALSE(doc->IsModified());

    // The window: in the MDI area, active, titled with the document.
    CMainFrame& frame = *workbench->Frame();
    QMdiSubWindow* window = frame.MdiArea()->activeSubWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->widget(), view);
    EXPECT_EQ(window->windowTitle(), "notes.txt");
    EXPECT_EQ(frame.GetActiveView(), view);
    EXPECT_EQ(view->GetParentFrame(), dynamic_cast<CChildFrame*>(window));
    EXPECT_EQ(ViewKindOf(view), ViewKind::Text);
    EXPECT_EQ(view->font().family(), "ARIAL");
    EXPECT_EQ(view->font().pointSize(), 10);
    EXPECT_EQ(view->PageMargins(), QMarginsF(1.25, 1, 1.25, 1));
    EXPECT_EQ(view->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    // The file joined a project of its own, as every opened text does.
    ASSERT_NE(doc->m_pProject, nullptr);
    EXPECT_EQ(doc->m_pProject->GetTitle(), "notes");

    // The text ends in a line break, so the typing lands on the empty last line.
    view->moveCursor(QTextCursor::End);
    TypeInView(view, "third");
    EXPECT_TRUE(doc->IsModified());
    frame.RunCommand(ID_FILE_SAVE);
    EXPECT_TRUE(ui.Texts().empty());
    // Saving turns each line feed into CR LF and ends the file with one NUL byte.
    EXPECT_EQ(FileBytes(path), std::string("first line\r\nsecond line\r\nthird") + '\0');
    EXPECT_FALSE(doc->IsModified());
    TypeInView(view, "!");
    EXPECT_TRUE(doc->IsModified()) << "an edit after a save marks it again";
    // Cleared so that closing asks nothing.
    doc->SetModifiedFlag(false);

    // Closing the unmodified window closes its document and its project.
    window->close();
    QApplication::processEvents();
    EXPECT_EQ(OpenCount(), 0);
    EXPECT_TRUE(frame.MdiArea()->subWindowList().isEmpty());
}

TEST_F(TextWindowTest, AFileThisProgramWroteComesBackByteForByte) {
    // 8-bit text: a no-break space, a tab and accented letters stay as
    // they are.
    const std::string bytes(
        "a\tb\xA0"
        "c\r\n\xE9t\xE9\r\n\0",
        13);
    // The explicit length of 13 counts the closing NUL, which a plain literal would lose. The
    // literal is split because the c after \xA0 would otherwise be read as another hex digit.
    const QString path = Write(files, "latin.txt", bytes);
    CTextDoc* doc = Open(path);
    ASSERT_NE(ViewOf(doc), nullptr);
    std::string shown;
    ViewOf(doc)->StreamText(shown, TextControl::Stream::Out);
    // The view gives 12 bytes, without the NUL; the save below must add it back exactly once.
    EXPECT_EQ(shown, std::string("a\tb\xA0"
                                 "c\r\n\xE9t\xE9\r\n"));
    ASSERT_TRUE(doc->DoFileSave());
    EXPECT_EQ(FileBytes(path), bytes);
}

TEST_F(TextWindowTest, ClosingAModifiedWindowAsksAndCancelKeepsIt) {
    const QString path = Write(files, "draft.txt", "draft\n");
    CTextDoc* doc = Open(path);
    CTextView* view = ViewOf(doc);
    ASSERT_NE(view, nullptr);
    TypeInView(view, "x");
    QMdiSubWindow* window = workbench->Frame()->MdiArea()->activeSubWindow();

    ui.Answer(MsgAnswer::Cancel);
    EXPECT_FALSE(window->close());
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Save changes to " + path.toStdString() + "?"});
    EXPECT_EQ(OpenCount(), 1);
    EXPECT_TRUE(doc->IsModified());

    // Drops the first question's text and answer before the second attempt.
    ui.Clear();
    ui.Answer(MsgAnswer::No);
    EXPECT_TRUE(window->close());
    QApplication::processEvents();
    EXPECT_EQ(OpenCount(), 0);
    EXPECT_EQ(FileBytes(path), "draft\n") << "No leaves the file as it was";
}

TEST_F(TextWindowTest, TheSameFileTwiceActivatesItsWindow) {
    const QString path = Write(files, "once.txt", "one\n");
    CTextDoc* first = Open(path);
    ASSERT_NE(first, nullptr);
    // Another window takes the front, so the last check holds only if reopening activates the
    // first one.
    Open(Write(files, "other.txt", "two\n"));
    EXPECT_EQ(Open(path), first);
    EXPECT_EQ(workbench->Frame()->MdiArea()->subWindowList().size(), 2);
    EXPECT_EQ(workbench->Frame()->GetActiveView(), first->GetTextView());
}

}  // namespace
