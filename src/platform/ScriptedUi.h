#pragma once
// A Ui for tests: installs itself while it lives, records every box and
// chooser it is asked to show, and answers from a queue the test fills
// beforehand, in the order the questions will come.
//
//     ScriptedUi ui;
//     ui.Answer(MsgAnswer::No);
//     ui.AnswerFile("/tmp/out.ckt");
//     RunTheCommand();
//     EXPECT_EQ(ui.Texts(), (std::vector<std::string>{"Save changes?"}));
//     EXPECT_TRUE(ui.Problems().empty());
//
// A question that finds no fitting answer at the head of the queue is still
// answered, as a user who presses Enter would (the first button; choosers
// cancel), and is written to Problems(), so a forgotten answer shows up as
// a failed expectation instead of a hang.
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/Ui.h"

class ScriptedUi : public Ui {
public:
    enum class Kind { Message, OpenFile, SaveFile, Color, Font, Menu };

    // One question the code under test asked, with the answer it got.
    struct Record {
        Kind kind = Kind::Message;
        std::string text;  // the box's text, the file chooser's title or the font's face
        MsgButtons buttons = MsgButtons::Ok;
        MsgIcon icon = MsgIcon::None;
        FileChooserRequest file;  // for the file choosers
        COLORREF initialColor = 0;
        FontChoice initialFont;
        MsgAnswer answer = MsgAnswer::Ok;
        std::optional<std::string> path;
        std::optional<COLORREF> color;
        std::optional<FontChoice> font;
        std::vector<PopupMenuItem> menu;  // the items of a popup menu
        CPoint point;                     // where the popup menu was asked for
        std::optional<int> command;       // the menu's choice; none: not tracked
        bool scripted = true;             // false: no fitting answer was queued
    };

    // Installs this Ui and starts with no kind of repeating box suppressed
    // and no folder saved into yet; the destructor puts back the previous
    // Ui, suppressed kinds and save folder.
    ScriptedUi();
    ~ScriptedUi() override;
    ScriptedUi(const ScriptedUi&) = delete;
    ScriptedUi& operator=(const ScriptedUi&) = delete;

    // Queue answers, in the order the questions will be asked.
    ScriptedUi& Answer(MsgAnswer answer);
    // For an open or a save chooser; `filter` (from 1) is the filter the
    // user picked, 0 leaving the one the chooser selected first.
    ScriptedUi& AnswerFile(std::string path, int filter = 0);
    ScriptedUi& CancelFile();
    ScriptedUi& AnswerColor(COLORREF color);
    ScriptedUi& CancelColor();
    // The next colour chooser cannot be shown (answers nothing and reports
    // the failure, as a chooser the system refuses does).
    ScriptedUi& FailColor();
    ScriptedUi& AnswerFont(const FontChoice& font);
    ScriptedUi& CancelFont();
    // A popup menu's answer: the command chosen (0: dismissed), or a menu
    // that cannot be shown.
    ScriptedUi& AnswerMenu(int command);
    ScriptedUi& FailMenu();
    // The clipboard's text: the process's own while this Ui is installed.
    const std::optional<std::string>& Clipboard() const { return m_clipboard; }

    const std::vector<Record>& Records() const { return m_records; }
    // The texts of the message boxes shown, in order.
    std::vector<std::string> Texts() const;
    // Questions that found no fitting answer and answers never asked for.
    std::vector<std::string> Problems() const;
    size_t PendingAnswers() const { return m_queue.size(); }
    // Called at once with each problem as it happens (e.g. a test's
    // ADD_FAILURE), besides recording it.
    void OnProblem(std::function<void(const std::string&)> handler);
    // Forgets the records, the problems and the queued answers.
    void Clear();

    MsgAnswer MessageBox(const std::string& text, MsgButtons buttons, MsgIcon icon) override;
    std::optional<std::string> ChooseOpenFile(const FileChooserRequest& request) override;
    std::optional<std::string> ShowSaveChooser(const FileChooserRequest& request) override;
    std::optional<COLORREF> ChooseColor(COLORREF initial) override;
    std::optional<FontChoice> ChooseFont(const FontChoice& initial) override;
    void SetClipboardText(const std::string& text) override { m_clipboard = text; }
    std::optional<std::string> GetClipboardText() override { return m_clipboard; }
    PopupMenuAnswer TrackPopupMenu(const std::vector<PopupMenuItem>& items,
                                   CPoint screenPoint) override;

private:
    // A chooser's queued answer; none: the user cancels.
    struct FileAnswer {
        std::optional<std::string> value;
        int filter = 0;
    };
    struct ColorAnswer {
        std::optional<COLORREF> value;
        bool failed = false;
    };
    struct FontAnswer {
        std::optional<FontChoice> value;
    };
    struct MenuAnswer {
        std::optional<int> value;
    };
    using QueuedAnswer = std::variant<MsgAnswer, FileAnswer, ColorAnswer, FontAnswer, MenuAnswer>;

    template <class T>
    std::optional<T> Take(const Record& asked);
    void Problem(std::string text);
    std::optional<std::string> ChooseFile(Kind kind, const FileChooserRequest& request);
    template <class T, class V>
    std::optional<V> Answered(Record r, std::optional<V> Record::*choice);

    Ui* m_previous;
    std::vector<std::string> m_previousSuppressed;
    std::string m_previousSaveFolder;
    std::deque<QueuedAnswer> m_queue;
    std::vector<Record> m_records;
    std::vector<std::string> m_problems;
    std::function<void(const std::string&)> m_onProblem;
    std::optional<std::string> m_clipboard;
};
