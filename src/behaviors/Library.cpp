// External library lists and library documents. A library file is outside
// input: it is read as plain text, scanned line by line in one pass, and
// any card the scan does not know ends it with a message naming the line.
#include "behaviors/Library.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string_view>

#include "behaviors/SubTextModel.h"
#include "document/CktDoc.h"
#include "document/CktDocHooks.h"
#include "model/TextUtil.h"
#include "platform/DialogRegistry.h"
#include "platform/Ui.h"

Z9_IMPLEMENT_SERIAL(CLibrary, CDocument, ClassRecord::kVersionable | 0)

namespace {

constexpr const char* kLineEnd = "\r\n";
constexpr const char* kLibraryFilter =
    "library (*.lib)|*.lib|textfile (*.txt)|*.txt|All Files (*.*)|*.*||";

// Space and tab only. Line breaks must not count, or a skip over blanks could run on into the next
// line.
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// A ';' or an apostrophe ends the scan even in the middle of a word: "amp in;note" gives "amp" and
// "in". A line that is blank or all comment gives no words.
std::vector<std::string> Words(const std::string& line) {
    std::vector<std::string> words;
    size_t p = 0;
    while (p < line.size()) {
        while (p < line.size() && IsBlank(line[p])) ++p;
        if (p >= line.size() || line[p] == ';' || line[p] == '\'') break;
        const size_t start = p;
        while (p < line.size() && !IsBlank(line[p]) && line[p] != ';' && line[p] != '\'') ++p;
        words.push_back(line.substr(start, p - start));
    }
    return words;
}

// The lines of a text, cut at CR LF, LF or CR, with their numbers from 1.
class LineCursor {
public:
    // Keeps a reference, so the text must outlive the cursor.
    explicit LineCursor(const std::string& text) : m_text(text) {}
    bool Next(std::string& line) {
        // A line break at the very end of the text yields no extra empty line.
        if (m_pos >= m_text.size()) return false;
        const size_t start = m_pos;
        while (m_pos < m_text.size() && m_text[m_pos] != '\r' && m_text[m_pos] != '\n') ++m_pos;
        line.assign(m_text, start, m_pos - start);
        if (m_pos < m_text.size() && m_text[m_pos] == '\r') ++m_pos;
        if (m_pos < m_text.size() && m_text[m_pos] == '\n') ++m_pos;
        ++m_number;
        return true;
    }
    // The next line starts with "+" after blanks.
    bool NextContinues() const {
        size_t p = m_pos;
        while (p < m_text.size() && IsBlank(m_text[p])) ++p;
        return p < m_text.size() && m_text[p] == '+';
    }
    int Number() const { return m_number; }

private:
    const std::string& m_text;
    size_t m_pos = 0;
    int m_number = 0;
};

void ShowLineError(const std::string& what, int line) {
    ShowMessage(what + " at (or above) line " + std::to_string(line));
}

std::string LeftTrimmed(const std::string& line) {
    size_t p = 0;
    while (p < line.size() && IsBlank(line[p])) ++p;
    return line.substr(p);
}

// Whether the line's first word is `keyword` (lower case), ignoring case.
bool FirstWordIs(std::string_view line, std::string_view keyword) {
    if (line.size() < keyword.size()) return false;
    for (size_t i = 0; i < keyword.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(line[i])) != keyword[i]) return false;
    // The word has to end here: ".ends x" and ".ends;" match ".ends", but ".endsx" does not.
    return line.size() == keyword.size() || IsBlank(line[keyword.size()]) ||
           line[keyword.size()] == ';' || line[keyword.size()] == '\'';
}

}  // namespace

// ---- the circuit's list ------------------------------------------------------------

std::vector<std::string> CLibraryFilesDlgData::ListBoxLines() const {
    // Sorts a copy. The paths keep their own order, so a position in these lines is no index into
    // them. Entries that differ only in letter case stay in list order.
    std::vector<std::string> lines = paths;
    std::stable_sort(lines.begin(), lines.end(), [](const std::string& a, const std::string& b) {
        return ToLower(a) < ToLower(b);
    });
    return lines;
}

void CLibraryFilesDlgData::OnAddFile() {
    FileChooserRequest request;
    request.filter = kLibraryFilter;
    request.flags = kOfnFileMustExist | kOfnHideReadOnly;
    const std::optional<std::string> path = Ui::Get().ChooseOpenFile(request);
    // A cancelled chooser leaves the list as it was.
    if (!path) return;
    if (path->find(' ') != std::string::npos) {
        ShowMessage(
            "Spaces in library path names are not allowed by the rezer engine.  Please change "
            "the path name for the library file so that it has no spaces, then add it again");
        return;
    }
    // The path goes in even when the list already holds it; OnRemoveFile takes out one such entry
    // at a time.
    paths.push_back(*path);
}

void CLibraryFilesDlgData::OnRemoveFile() {
    if (selected.empty()) return;
    // Found by text, because the sorted list box does not show the entries in the order they are
    // stored.
    auto it = std::find_if(paths.begin(), paths.end(),
                           [this](const std::string& p) { return EqualsNoCase(p, selected); });
    if (it != paths.end()) paths.erase(it);
    // Cleared even when nothing matched, so a second call without a new selection does nothing.
    selected.clear();
}

bool EditExternalLibraries(CCktDoc& doc) {
    CLibraryFilesDlgData data;
    data.paths = doc.m_includeFiles;
    if (RunDialog(data) != DialogResult::Ok) return false;
    // Compared before the copy below, which would make both lists equal. OK without a change
    // leaves the modified flag alone.
    if (data.paths != doc.m_includeFiles) doc.SetModifiedFlag(true);
    doc.m_includeFiles = data.paths;
    return true;
}

// ---- library documents -----------------------------------------------------------------

CLibrary::CLibrary() = default;

CLibrary::~CLibrary() = default;

CSubTextModel* CLibrary::GetModel(int i) const {
    // Null when the element is not a CSubTextModel.
    return dynamic_cast<CSubTextModel*>(m_models.GetElement(i));
}

// Models are added as their blocks close, so those found before the scan stops stay in the
// library, whatever stopped it.
void CLibrary::ScanText(const std::string& text) {
    LineCursor cursor(text);
    std::string raw;
    while (cursor.Next(raw)) {
        const std::string line = LeftTrimmed(raw);
        if (line.empty()) continue;
        const char first = line[0];
        // Comments, and continuations of cards the scan passes over.
        if (first == '*' || first == '\'' || first == ';' || first == '+') continue;
        if (first != '.') {
            ShowLineError(std::string("Illegal character ") + first, cursor.Number());
            return;
        }
        const std::vector<std::string> words = Words(line);
        // The line starts with a dot here, so there is at least one word and front() is valid.
        const std::string card = ToLower(words.front());
        if (card == ".model") continue;
        if (card != ".subckt") return;

        auto* model = new CSubTextModel();
        model->name = words.size() > 1 ? words[1] : std::string();
        // Words after the name are pins: ".subckt amp in out" gives the name "amp" and the pins
        // "in" and "out".
        for (size_t i = 2; i < words.size(); ++i) model->m_pinNames.push_back(words[i]);
        model->linkKind = CSubTextModel::kOriginLibrary;
        model->secondText = GetPathName();
        // The body is rebuilt with CR LF after each line and without leading blanks, whatever line
        // ends the file uses.
        std::string body = line + kLineEnd;
        // Kept for the message below: when ".ends" is missing, the cursor has already run to the
        // end of the text.
        const int startLine = cursor.Number();
        int depth = 1;
        bool pinsOpen = true;
        // Depth is tested first, so the line after the closing ".ends" is left for the outer loop.
        while (depth > 0 && cursor.Next(raw)) {
            const std::string inner = LeftTrimmed(raw);
            body += inner + kLineEnd;
            // Continuation lines add pins only directly under the header: "+ vcc vee" there adds
            // two. The first line of another kind closes the pin list, and later "+" lines belong
            // to the elements they continue.
            if (!inner.empty() && inner[0] == '+' && pinsOpen) {
                for (const std::string& w : Words(inner.substr(1))) model->m_pinNames.push_back(w);
                continue;
            }
            pinsOpen = false;
            if (inner.empty() || inner[0] != '.') continue;
            // A nested definition raises the depth, so its ".ends" does not close the block. It
            // stays inside this body and gets no model of its own.
            if (FirstWordIs(inner, ".subckt")) ++depth;
            if (FirstWordIs(inner, ".ends")) --depth;
        }
        if (depth > 0) {
            // The model is in no list yet and has no reference taken, so it is deleted directly.
            delete model;
            ShowLineError("Missing .ends for subcircuit " + (words.size() > 1 ? words[1] : ""),
                          startLine);
            return;
        }
        model->m_subcktText = body;
        int slot = 0;
        model->AddRef();
        m_models.AddElement(model, slot);
    }
}

bool CLibrary::ReadLibraryFile() {
    // Binary mode keeps CR and LF as they are in the file; LineCursor does the cutting.
    std::ifstream in(GetPathName(), std::ios::binary);
    if (!in) {
        ShowMessage("Can't open the library file " + GetPathName());
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    ScanText(text.str());
    // True says that the file was read. A scan that stopped early with a message still counts.
    return true;
}

CLibrary* CreateLibraryDocument(const std::string& path) {
    auto* library = new CLibrary();
    // The LibraryList that takes the document deletes it, so it must not delete itself.
    library->m_bAutoDelete = false;
    if (!path.empty()) library->SetPathName(path, true);
    return library;
}

void LibraryList::Add(CLibrary* library) {
    // Taken before the push, so the first library gets 0 and the third gets 2.
    library->m_listIndex = static_cast<int32_t>(m_libraries.size());
    m_libraries.push_back(library);
}

void LibraryList::Clear() {
    // Pointers handed out by OpenLibrary or Libraries() are dead after this.
    for (CLibrary* library : m_libraries) delete library;
    m_libraries.clear();
}

LibraryList& AppLibraries() {
    static LibraryList list;
    return list;
}

namespace {
// Keyed by the document's address. An entry left behind would be picked up by a later document at
// the same address, so ReleaseCircuitLibraries has to run when a circuit ends.
std::map<const CCktDoc*, std::unique_ptr<LibraryList>>& CircuitLists() {
    static std::map<const CCktDoc*, std::unique_ptr<LibraryList>> lists;
    return lists;
}
}  // namespace

LibraryList& CircuitLibraries(const CCktDoc& doc) {
    auto& list = CircuitLists()[&doc];
    if (!list) list = std::make_unique<LibraryList>();
    return *list;
}

// Erasing the entry destroys its list, which deletes the libraries in it. A circuit that never had
// a list is no problem.
void ReleaseCircuitLibraries(const CCktDoc& doc) { CircuitLists().erase(&doc); }

CLibrary* OpenLibrary(LibraryList& list, const char* filter) {
    // The mode holds until the next ordinary open, whatever the chooser
    // answers.
    CktDocHooks::Get().SetLoadMode(0x4000);
    FileChooserRequest request;
    request.defaultExt = "txt";
    request.filter = filter;
    // No rule that the file exists: a name that cannot be read is refused
    // by the library's own message.
    request.flags = kOfnHideReadOnly | kOfnOverwritePrompt;
    const std::optional<std::string> path = Ui::Get().ChooseOpenFile(request);
    if (!path) return nullptr;
    CLibrary* library = CreateLibraryDocument(*path);
    if (library == nullptr) {
        ShowMessage("Failed to create empty document.");
        return nullptr;
    }
    library->m_loadMode = CLibrary::kLoadFile;
    // The list has not taken the library yet, so a failed read has to delete it here.
    if (!library->ReadLibraryFile()) {
        delete library;
        return nullptr;
    }
    list.Add(library);
    return library;
}
