/*
 * Routes requests for boxes, choosers and the clipboard to the installed service, or to a headless
 * one when there is none. Calls made on a deep-stack worker go through a forwarding service that
 * repeats them on the thread that started the work. The base class supplies a clipboard held in
 * the process, and save choosers pass through one shared step that places them and notes the
 * result. Further down are the button rules, the filter string parser and the set of silenced
 * message kinds, which RepeatingMessages consults before it shows a box.
 */
#include "platform/Ui.h"

#include <algorithm>
#include <cstdio>
#include <set>
#include <utility>

#include "platform/DeepStack.h"
#include "platform/SaveFolders.h"

namespace {

// Used until a real or scripted service is installed: nothing can be asked,
// so the text goes to stderr, the first button is the answer and every
// chooser is cancelled.
class HeadlessUi : public Ui {
public:
    MsgAnswer MessageBox(const std::string& text, MsgButtons buttons, MsgIcon) override {
        std::fprintf(stderr, "%s\n", text.c_str());
        return FirstButton(buttons);
    }
    std::optional<std::string> ChooseOpenFile(const FileChooserRequest&) override {
        return std::nullopt;
    }
    std::optional<std::string> ShowSaveChooser(const FileChooserRequest&) override {
        return std::nullopt;
    }
    std::optional<COLORREF> ChooseColor(COLORREF) override { return std::nullopt; }
    std::optional<FontChoice> ChooseFont(const FontChoice&) override { return std::nullopt; }
};

HeadlessUi g_headless;
Ui* g_currentUi = &g_headless;

// The transparent comparison lets a string_view be looked up without building a string.
std::set<std::string, std::less<>>& SuppressedSet() {
    static std::set<std::string, std::less<>> kinds;
    return kinds;
}

std::string_view TrimUi(std::string_view s) {
    const auto first = s.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    const auto last = s.find_last_not_of(" \t");
    return s.substr(first, last - first + 1);
}

std::vector<std::string> SplitPatterns(std::string_view field) {
    std::vector<std::string> patterns;
    while (!field.empty()) {
        const auto semi = field.find(';');
        // With no ';' left, `semi` is npos and substr takes the whole remainder. Blank pieces are
        // dropped, so "*.a; ;*.b" gives two patterns.
        const std::string_view one = TrimUi(field.substr(0, semi));
        if (!one.empty()) patterns.emplace_back(one);
        if (semi == std::string_view::npos) break;
        field.remove_prefix(semi + 1);
    }
    return patterns;
}

bool EndsWith(std::string_view text, std::string_view tail) {
    // The size test comes first because the unsigned subtraction would wrap for a tail longer than
    // the text.
    return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

}  // namespace

namespace {

// What deep-stack work (a file being read) asks of the user is asked on the
// thread that started the work: a window system shows boxes on its own
// thread only, and that thread is waiting for the work meanwhile.
template <class F>
auto OnCaller(F&& f) {
    // The answer is built inside the callback and read right after, so this relies on
    // RunOnDeepStackCaller having run the callback by the time it returns. The optional also
    // spares the result type a default constructor.
    std::optional<decltype(f())> answer;
    RunOnDeepStackCaller([&] { answer.emplace(f()); });
    return std::move(*answer);
}

// Each forwarded call asks Ui::Get() again inside the callback, where the caller's thread gets the
// installed service instead of this one. Functions with a base version are forwarded as well: a
// new virtual left out here would, on a worker, run the base version and bypass the installed
// service.
class CallerThreadUi : public Ui {
public:
    MsgAnswer MessageBox(const std::string& text, MsgButtons buttons, MsgIcon icon) override {
        return OnCaller([&] { return Ui::Get().MessageBox(text, buttons, icon); });
    }
    std::optional<std::string> ChooseOpenFile(const FileChooserRequest& request) override {
        return OnCaller([&] { return Ui::Get().ChooseOpenFile(request); });
    }
    std::optional<std::string> ShowSaveChooser(const FileChooserRequest& request) override {
        return OnCaller([&] { return Ui::Get().ShowSaveChooser(request); });
    }
    std::optional<COLORREF> ChooseColor(COLORREF initial) override {
        return OnCaller([&] { return Ui::Get().ChooseColor(initial); });
    }
    std::optional<FontChoice> ChooseFont(const FontChoice& initial) override {
        return OnCaller([&] { return Ui::Get().ChooseFont(initial); });
    }
    void SetClipboardText(const std::string& text) override {
        OnCaller([&] {
            Ui::Get().SetClipboardText(text);
            // OnCaller stores a result, and an optional cannot hold void, so calls without one
            // return a dummy value.
            return 0;
        });
    }
    std::optional<std::string> GetClipboardText() override {
        return OnCaller([&] { return Ui::Get().GetClipboardText(); });
    }
    void Beep() override {
        OnCaller([&] {
            Ui::Get().Beep();
            return 0;
        });
    }
    bool SetClipboardPicture(const std::string& svg, CSize pixels) override {
        return OnCaller([&] { return Ui::Get().SetClipboardPicture(svg, pixels); });
    }
    bool SetClipboardPaintedPicture(const std::string& svg, CSize pixels,
                                    const PicturePainter& paint) override {
        return OnCaller([&] { return Ui::Get().SetClipboardPaintedPicture(svg, pixels, paint); });
    }
    PopupMenuAnswer TrackPopupMenu(const std::vector<PopupMenuItem>& items,
                                   CPoint screenPoint) override {
        return OnCaller([&] { return Ui::Get().TrackPopupMenu(items, screenPoint); });
    }
};

CallerThreadUi g_callerThread;

}  // namespace

// The choice is made per call, so a reference obtained on a worker should not be kept for use on
// another thread.
Ui& Ui::Get() { return OnDeepStackWorker() ? g_callerThread : *g_currentUi; }

// The request is taken by value because placing it changes it. On a worker only ShowSaveChooser
// crosses to the caller's thread; the SaveFolders calls run where this function was called. A
// cancelled chooser notes nothing.
std::optional<std::string> Ui::ChooseSaveFile(FileChooserRequest request) {
    SaveFolders::PlaceRequest(request);
    std::optional<std::string> chosen = ShowSaveChooser(request);
    if (chosen) SaveFolders::NoteSaved(*chosen);
    return chosen;
}

namespace {
// Stays empty until the first text is set, which keeps "nothing copied" apart from a copied empty
// string.
std::optional<std::string>& ProcessClipboard() {
    static std::optional<std::string> text;
    return text;
}
}  // namespace

void Ui::SetClipboardText(const std::string& text) { ProcessClipboard() = text; }

std::optional<std::string> Ui::GetClipboardText() { return ProcessClipboard(); }

namespace {
std::string& ProcessPicture() {
    static std::string svg;
    return svg;
}
}  // namespace

bool Ui::SetClipboardPicture(const std::string& svg, CSize) {
    ProcessPicture() = svg;
    return true;
}

bool Ui::SetClipboardPaintedPicture(const std::string& svg, CSize pixels, const PicturePainter&) {
    // This call is virtual, so a service that overrides only SetClipboardPicture receives painted
    // pictures as well.
    return SetClipboardPicture(svg, pixels);
}

const std::string& Ui::LastClipboardPicture() { return ProcessPicture(); }

PopupMenuAnswer Ui::TrackPopupMenu(const std::vector<PopupMenuItem>&, CPoint) { return {false, 0}; }

Ui* Ui::Install(Ui* ui) {
    // The headless default is reported as null, so handing the result back to Install restores
    // whichever was current.
    Ui* previous = g_currentUi == &g_headless ? nullptr : g_currentUi;
    g_currentUi = ui != nullptr ? ui : &g_headless;
    return previous;
}

MsgAnswer FirstButton(MsgButtons buttons) {
    switch (buttons) {
        case MsgButtons::Ok:
        case MsgButtons::OkCancel:
            return MsgAnswer::Ok;
        case MsgButtons::YesNo:
        case MsgButtons::YesNoCancel:
            return MsgAnswer::Yes;
        case MsgButtons::RetryCancel:
            return MsgAnswer::Retry;
        case MsgButtons::AbortRetryIgnore:
            return MsgAnswer::Abort;
    }
    // Reached only for a value outside the enumeration.
    return MsgAnswer::Ok;
}

bool HasButton(MsgButtons buttons, MsgAnswer answer) {
    using A = MsgAnswer;
    switch (buttons) {
        case MsgButtons::Ok:
            return answer == A::Ok;
        case MsgButtons::OkCancel:
            return answer == A::Ok || answer == A::Cancel;
        case MsgButtons::YesNo:
            return answer == A::Yes || answer == A::No;
        case MsgButtons::YesNoCancel:
            return answer == A::Yes || answer == A::No || answer == A::Cancel;
        case MsgButtons::RetryCancel:
            return answer == A::Retry || answer == A::Cancel;
        case MsgButtons::AbortRetryIgnore:
            return answer == A::Abort || answer == A::Retry || answer == A::Ignore;
    }
    return false;
}

std::vector<FileFilter> ParseFileFilters(std::string_view filter) {
    // The string ends at the first empty field ("||"); what follows is not
    // part of the list.
    std::vector<std::string_view> fields;
    // "A|*.a; *.b|All|*.*||" yields four fields and then an empty one that ends the loop, giving
    // two filters, the first with patterns "*.a" and "*.b".
    while (!filter.empty()) {
        const auto bar = filter.find('|');
        const std::string_view field = filter.substr(0, bar);
        if (field.empty()) break;
        fields.push_back(field);
        if (bar == std::string_view::npos) break;
        filter.remove_prefix(bar + 1);
    }
    std::vector<FileFilter> filters;
    // Fields are taken in pairs; a last label with no pattern field after it is left out.
    for (size_t i = 0; i + 1 < fields.size(); i += 2) {
        FileFilter entry{std::string(TrimUi(fields[i])), SplitPatterns(fields[i + 1])};
        if (!entry.patterns.empty()) filters.push_back(std::move(entry));
    }
    return filters;
}

namespace RepeatingMessages {

// A silenced kind is answered No before any text is built. Otherwise "Bad value." is shown as "Bad
// value.  Continue showing this message?", while text already ending in a space or line break gets
// no extra gap. Trailing blanks are ignored only when looking for the question. The headless
// service answers Yes here, its first button, so it silences nothing.
MsgAnswer Show(std::string_view kind, const std::string& text, MsgIcon icon) {
    if (IsSuppressed(kind)) return MsgAnswer::No;
    std::string shown = text;
    if (!EndsWith(TrimUi(shown), kQuestion)) {
        if (!shown.empty() && shown.back() != ' ' && shown.back() != '\n') shown += "  ";
        shown += kQuestion;
    }
    const MsgAnswer answer = Ui::Get().MessageBox(shown, MsgButtons::YesNo, icon);
    if (answer == MsgAnswer::No) Suppress(kind);
    return answer;
}

bool IsSuppressed(std::string_view kind) { return SuppressedSet().contains(kind); }

void Suppress(std::string_view kind) { SuppressedSet().emplace(kind); }

void Resume(std::string_view kind) {
    auto& kinds = SuppressedSet();
    // Erasing through the iterator avoids building a string for the key; a kind that is not
    // silenced is left alone.
    if (auto it = kinds.find(kind); it != kinds.end()) kinds.erase(it);
}

void ResumeAll() { SuppressedSet().clear(); }

std::vector<std::string> SuppressedKinds() {
    return {SuppressedSet().begin(), SuppressedSet().end()};
}

void SetSuppressedKinds(const std::vector<std::string>& kinds) {
    // Replaces the whole set, so kinds missing from the list are resumed and duplicates collapse
    // into one.
    SuppressedSet() = {kinds.begin(), kinds.end()};
}

}  // namespace RepeatingMessages
