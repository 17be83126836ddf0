/*
 * Decides what a log window does, apart from drawing it: its caption, which updates concern it,
 * how its text is saved and what a Run starts. Callers pass in what is open or visible and act on
 * the answer. Both saves go through one routine and differ only in the writer they hand it. The
 * run number filters updates, and the toolbar wish carries over between toolbar calls.
 */
#include "app/LogWindow.h"

#include <cstdio>
#include <cstring>

#include "app/CircuitProject.h"
#include "app/LogText.h"
#include "graphview/ViewTitle.h"
#include "platform/Ui.h"
#include "results/ChangingString.h"

RunLogView::~RunLogView() {
    // The project may by now point at another log view. Clearing the link then would cut that one
    // off, so only a link to this very object is undone.
    if (m_project != nullptr && m_project->GetLogView() == this) m_project->SetLogView(nullptr);
}

void RunLogView::ShowLog(const CChangingString& log) { SetTextChars(log.ToString()); }

LogFont DefaultLogWindowFont() {
    LogFont font;
    // Twelve points at the screen's 96 dots per inch, as a character height.
    font.height = -16;
    std::strcpy(font.faceName, "Arial");
    return font;
}

std::string LogWindow::InitialCaption(const std::string& pendingTitle, bool runSimIF,
                                      const std::optional<std::string>& sourceTitle,
                                      int runNumber) {
    if (!runSimIF) return {};
    // A pending title wins; the source title steps in only when the pending one is empty.
    const std::string& base = pendingTitle.empty() && sourceTitle ? *sourceTitle : pendingTitle;
    // The log window of a run names no analysis kind.
    return BuildViewTitle(base, runNumber, -1) + "-Log";
}

std::string LogWindow::ProjectTitle(const std::optional<std::string>& openCircuitTitle,
                                    const std::optional<std::string>& openNetlistTitle) {
    if (openCircuitTitle) return *openCircuitTitle + "-Log";
    if (openNetlistTitle) return *openNetlistTitle + "-Log";
    return {};
}

LogUpdate LogWindow::FilterUpdate(bool hasHintObject, int hintRunNumber, int hintNumber,
                                  bool hasRunResult) const {
    // With m_nRunNumber 2, a hint for run 3 is ignored, while -1 or a missing hint object goes on
    // to the hint number.
    if (hasHintObject && hintRunNumber >= 0 && hintRunNumber != m_nRunNumber)
        return LogUpdate::Ignore;
    if (hintNumber == 0) return LogUpdate::Repaint;
    if (hintNumber == 1) return hasRunResult ? LogUpdate::ReloadText : LogUpdate::Repaint;
    return LogUpdate::Ignore;
}

bool LogWindow::Save(const std::string& text) {
    return SaveWith([&](std::FILE* file) {
        // The copy is taken only once the file is open, so a cancelled dialog or a failed open
        // leaves the former text here.
        m_strSaveText = text;
        return std::fwrite(m_strSaveText.data(), 1, m_strSaveText.size(), file) ==
               m_strSaveText.size();
    });
}

bool LogWindow::Save(const LogText& text) {
    return SaveWith([&](std::FILE* file) { return text.WriteJoined(file); });
}

bool LogWindow::SaveWith(const std::function<bool(std::FILE*)>& write) {
    FileChooserRequest request;
    request.defaultExt = std::string(kLogFileDefaultExt);
    request.filter = std::string(kLogFileFilter);
    const std::optional<std::string> path = Ui::Get().ChooseSaveFile(request);
    if (!path) return false;
    std::FILE* file = std::fopen(path->c_str(), "w");
    if (!file) {
        ShowMessage(std::string(kLogFileOpenFailed), MsgButtons::Ok);
        return false;
    }
    // The file is closed whatever the writer returned, so a failed write leaves no open handle;
    // success needs both results.
    const bool written = write(file);
    // A full disk shows only when the buffered text is flushed.
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed) {
        ShowMessage(std::string(kLogFileOpenFailed), MsgButtons::Ok);
        return false;
    }
    return true;
}

bool LogWindow::ChooseFont(LogFont& sharedFont) {
    const std::optional<FontChoice> choice = Ui::Get().ChooseFont(FontChoice{sharedFont});
    if (!choice) return false;
    sharedFont = choice->font;
    return true;
}

bool LogWindow::ToggleToolBar(bool mainToolBarVisible) {
    m_bShowToolBar = !mainToolBarVisible;
    return m_bShowToolBar;
}

CommandState LogWindow::UpdateToolBar(bool isBarOwner, bool mainToolBarVisible) {
    // Only the bar's owner takes over the real state; another window keeps and reports its own
    // wish.
    if (isBarOwner) m_bShowToolBar = mainToolBarVisible;
    return {true, m_bShowToolBar};
}

LogRunTarget LogWindow::RunTarget(bool hasOpenCircuit, bool hasOpenNetlist) {
    // A circuit goes before a netlist when both are open, the order ProjectTitle follows too.
    if (hasOpenCircuit) return LogRunTarget::Circuit;
    if (hasOpenNetlist) return LogRunTarget::Netlist;
    return LogRunTarget::None;
}
