/*
 * Plays the user: each question asked through Ui is answered from a queue filled in advance and
 * kept as a Record. A question fills its Record, calls Take, which removes the head of the queue
 * if it has the right type, and then stores the Record with the answer. A missing or unfitting
 * answer is noted as a problem and a default is used, so nothing waits. The constructor replaces
 * process-wide state that the destructor restores, so nested instances must end in the reverse
 * order of their creation.
 */
#include "platform/ScriptedUi.h"

#include <cstring>
#include <utility>

#include "platform/ChooserFailure.h"
#include "platform/SaveFolders.h"

namespace {

const char* KindName(ScriptedUi::Kind kind) {
    switch (kind) {
        case ScriptedUi::Kind::Message:
            return "message box";
        case ScriptedUi::Kind::OpenFile:
            return "open-file chooser";
        case ScriptedUi::Kind::SaveFile:
            return "save-file chooser";
        case ScriptedUi::Kind::Color:
            return "colour picker";
        case ScriptedUi::Kind::Font:
            return "font picker";
        case ScriptedUi::Kind::Menu:
            return "popup menu";
    }
    return "question";
}

}  // namespace

// The initialisers read the suppressed kinds and the save folder before the body resets them;
// otherwise the destructor would put back the reset values.
ScriptedUi::ScriptedUi()
    : m_previous(Ui::Install(this)),
      m_previousSuppressed(RepeatingMessages::SuppressedKinds()),
      m_previousSaveFolder(SaveFolders::LastFolder()) {
    RepeatingMessages::ResumeAll();
    SaveFolders::SetLastFolder({});
}

ScriptedUi::~ScriptedUi() {
    SaveFolders::SetLastFolder(m_previousSaveFolder);
    RepeatingMessages::SetSuppressedKinds(m_previousSuppressed);
    Ui::Install(m_previous);
}

ScriptedUi& ScriptedUi::Answer(MsgAnswer answer) {
    m_queue.emplace_back(answer);
    return *this;
}

ScriptedUi& ScriptedUi::AnswerFile(std::string path, int filter) {
    m_queue.emplace_back(FileAnswer{std::move(path), filter});
    return *this;
}

// An answer without a value is still an answer: Take removes it and notes no problem, unlike an
// empty queue, although the chooser returns nothing in both cases.
ScriptedUi& ScriptedUi::CancelFile() {
    m_queue.emplace_back(FileAnswer{});
    return *this;
}

ScriptedUi& ScriptedUi::AnswerColor(COLORREF color) {
    m_queue.emplace_back(ColorAnswer{color});
    return *this;
}

ScriptedUi& ScriptedUi::CancelColor() {
    m_queue.emplace_back(ColorAnswer{});
    return *this;
}

// Carries no colour, just as a cancel does; the flag alone makes ChooseColor report a failure.
ScriptedUi& ScriptedUi::FailColor() {
    m_queue.emplace_back(ColorAnswer{std::nullopt, true});
    return *this;
}

ScriptedUi& ScriptedUi::AnswerFont(const FontChoice& font) {
    m_queue.emplace_back(FontAnswer{font});
    return *this;
}

ScriptedUi& ScriptedUi::CancelFont() {
    m_queue.emplace_back(FontAnswer{});
    return *this;
}

ScriptedUi& ScriptedUi::AnswerMenu(int command) {
    m_queue.emplace_back(MenuAnswer{command});
    return *this;
}

// Differs from AnswerMenu(0), which is a menu shown and dismissed: without a value TrackPopupMenu
// answers that the menu was not tracked.
ScriptedUi& ScriptedUi::FailMenu() {
    m_queue.emplace_back(MenuAnswer{});
    return *this;
}

std::vector<std::string> ScriptedUi::Texts() const {
    std::vector<std::string> texts;
    for (const Record& r : m_records) {
        if (r.kind == Kind::Message) texts.push_back(r.text);
    }
    return texts;
}

// Works on a copy and counts the leftovers at the moment of the call, so ask after the code under
// test has run. The numbers refer to what is left: with three answers queued and one taken, the
// first leftover is "answer 1 of 2".
std::vector<std::string> ScriptedUi::Problems() const {
    std::vector<std::string> problems = m_problems;
    for (size_t i = 0; i < m_queue.size(); ++i) {
        problems.push_back("answer " + std::to_string(i + 1) + " of " +
                           std::to_string(m_queue.size()) +
                           " left in the queue was never asked for");
    }
    return problems;
}

void ScriptedUi::OnProblem(std::function<void(const std::string&)> handler) {
    m_onProblem = std::move(handler);
}

// The problem handler and the clipboard text are kept.
void ScriptedUi::Clear() {
    m_queue.clear();
    m_records.clear();
    m_problems.clear();
}

void ScriptedUi::Problem(std::string text) {
    m_problems.push_back(text);
    if (m_onProblem) m_onProblem(m_problems.back());
}

// Takes the head of the queue when it answers this kind of question; a head
// of another kind stays for the question it was meant for.
template <class T>
std::optional<T> ScriptedUi::Take(const Record& asked) {
    // If the queue holds No and then a path, a file chooser asked first finds the wrong type and
    // cancels, while a message box asked next still gets its No.
    if (m_queue.empty() || !std::holds_alternative<T>(m_queue.front())) {
        Problem(std::string("no answer queued for the ") + KindName(asked.kind) + " \"" +
                asked.text + "\"" +
                (m_queue.empty() ? "" : " (the next answer is for another kind)"));
        return std::nullopt;
    }
    T answer = std::get<T>(std::move(m_queue.front()));
    m_queue.pop_front();
    return answer;
}

// A chooser's question answered from the queue: the queued choice, or
// none (as if cancelled) when no answer of its kind waits.
template <class T, class V>
std::optional<V> ScriptedUi::Answered(Record r, std::optional<V> Record::*choice) {
    // `choice` names the Record field to fill. When nothing fits, that field keeps what the caller
    // put there, which is how an unscripted menu returns its preset 0; a queued answer without a
    // value overwrites the preset with none.
    if (const auto answer = Take<T>(r)) {
        r.*choice = answer->value;
    } else {
        r.scripted = false;
    }
    m_records.push_back(r);
    return r.*choice;
}

MsgAnswer ScriptedUi::MessageBox(const std::string& text, MsgButtons buttons, MsgIcon icon) {
    Record r;
    r.kind = Kind::Message;
    r.text = text;
    r.buttons = buttons;
    r.icon = icon;
    // Set before the queue is asked, so it holds both when no answer fits and when the queued one
    // names a button this box lacks. In the second case the answer has been used up all the same.
    r.answer = FirstButton(buttons);
    if (const auto answer = Take<MsgAnswer>(r)) {
        if (HasButton(buttons, *answer)) {
            r.answer = *answer;
        } else {
            r.scripted = false;
            Problem("the message box \"" + text + "\" has no button for the queued answer");
        }
    } else {
        r.scripted = false;
    }
    m_records.push_back(r);
    return r.answer;
}

std::optional<std::string> ScriptedUi::ChooseFile(Kind kind, const FileChooserRequest& request) {
    Record r;
    r.kind = kind;
    r.text = request.title;
    r.file = request;
    // The pointer leads to the caller's variable, which may be gone when a test reads the records.
    // The choice is written through the request itself.
    r.file.chosenFilter = nullptr;
    if (const auto answer = Take<FileAnswer>(r)) {
        r.path = answer->value;
        // Written only when a path was chosen, so a cancel leaves the caller's variable alone. A
        // queued filter of 0 reports the request's own filterIndex.
        if (r.path && request.chosenFilter != nullptr)
            *request.chosenFilter = answer->filter > 0 ? answer->filter : request.filterIndex;
    } else {
        r.scripted = false;
    }
    m_records.push_back(r);
    return r.path;
}

std::optional<std::string> ScriptedUi::ChooseOpenFile(const FileChooserRequest& request) {
    return ChooseFile(Kind::OpenFile, request);
}

std::optional<std::string> ScriptedUi::ShowSaveChooser(const FileChooserRequest& request) {
    return ChooseFile(Kind::SaveFile, request);
}

std::optional<COLORREF> ScriptedUi::ChooseColor(COLORREF initial) {
    Record r;
    r.kind = Kind::Color;
    r.initialColor = initial;
    // Comes before the answer, so that a failure left by an earlier chooser is not taken for one
    // of this question.
    ChooserFailure::Clear();
    if (const auto answer = Take<ColorAnswer>(r)) {
        r.color = answer->value;
        if (answer->failed) ChooserFailure::Report();
    } else {
        r.scripted = false;
    }
    m_records.push_back(r);
    return r.color;
}

std::optional<FontChoice> ScriptedUi::ChooseFont(const FontChoice& initial) {
    Record r;
    r.kind = Kind::Font;
    // The length is bounded by the array, since a face name that fills it has no terminating null.
    r.text.assign(initial.font.faceName,
                  strnlen(initial.font.faceName, sizeof initial.font.faceName));
    r.initialFont = initial;
    return Answered<FontAnswer>(std::move(r), &Record::font);
}

PopupMenuAnswer ScriptedUi::TrackPopupMenu(const std::vector<PopupMenuItem>& items,
                                           CPoint screenPoint) {
    Record r;
    r.kind = Kind::Menu;
    r.menu = items;
    r.point = screenPoint;
    // Unscripted, the user dismisses the menu.
    r.command = 0;
    const auto answer = Answered<MenuAnswer>(std::move(r), &Record::command);
    return answer ? PopupMenuAnswer{true, *answer} : PopupMenuAnswer{false, 0};
}
