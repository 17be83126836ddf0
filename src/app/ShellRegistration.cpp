// Registration of the file types with the desktop: a desktop entry that
// opens a file with the program, and a shared-mime-info package with one
// type per template file type.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "app/DocTemplates.h"
#include "platform/NameCompare.h"
#include "platform/Process.h"
#include "platform/ProgramFiles.h"
#include "platform/SvgDrawContext.h"

namespace fs = std::filesystem;

namespace {

// XDG_DATA_HOME counts only when it is an absolute path; a relative or empty value falls through
// to .local/share under HOME. With HOME unset too, the result is relative to the current
// directory.
fs::path DataHome() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && *xdg == '/') return xdg;
    const char* home = std::getenv("HOME");
    return fs::path(home != nullptr ? home : ".") / ".local" / "share";
}

// A MIME subtype from a file type id ("Benchtop.Document" gives
// "x-benchtop-document").
std::string MimeType(const std::string& typeId) {
    // Each character that is not a letter or digit becomes one dash, so the result depends on
    // neither case nor the kind of punctuation: "A.B" and "a-b" both give "application/x-a-b".
    std::string sub = "x-";
    for (char c : typeId) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        sub += (std::isalnum(static_cast<unsigned char>(c)) != 0) ? c : '-';
    }
    return "application/" + sub;
}

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Writes the file only when its text changed; true when it did.
bool WriteIfChanged(const fs::path& path, const std::string& text) {
    // False means either that the text was already there or that writing failed, so a caller may
    // take true as proof that new text is in place.
    std::error_code ec;
    if (fs::exists(path, ec) && ReadAll(path) == text) return false;
    fs::create_directories(path.parent_path(), ec);
    // The text goes to a sibling first and is then renamed over the target, so a reader finds the
    // old file or the new one, not a half-written one. Staying in the same folder keeps the rename
    // within one file system.
    const fs::path temp = path.string() + ".new";
    {
        // The inner scope closes the stream, which flushes its buffer before the rename.
        std::ofstream out(temp, std::ios::binary);
        out << text;
        if (!out) return false;
    }
    fs::rename(temp, path, ec);
    return !ec;
}

// Extensions whose glob a type already on the system claims; those are
// left to it (".txt" stays text/plain).
bool ClaimedElsewhere(const std::string& ext) {
    static const std::set<std::string> kCommon = {".txt", ".log", ".net", ".sym", ".tbl"};
    std::string lower = ext;
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (kCommon.contains(lower)) return true;
    // A line of these lists ends in a colon and the glob, as in "50:application/pdf:*.pdf", so the
    // test for ".pdf" looks for ":*.pdf" at the end. A list that does not exist yields no lines
    // and claims nothing. The user's own list under DataHome is not consulted.
    for (const fs::path dir :
         {fs::path("/usr/share/mime/globs2"), fs::path("/usr/local/share/mime/globs2")}) {
        std::ifstream in(dir);
        std::string line;
        while (std::getline(in, line))
            if (line.size() > lower.size() + 1 && line.ends_with(":*" + lower)) return true;
    }
    return false;
}

}  // namespace

void CDocManagerEx::RegisterShellFileTypes(bool compatibility) {
    // type id -> name and globs, in template order.
    std::vector<std::string> order;
    // The map sorts by id, so `order` carries the template sequence. The same templates then give
    // the same text on each run, which WriteIfChanged relies on to skip the write.
    std::map<std::string, std::pair<std::string, std::vector<std::string>>> types;
    for (CDocTemplate* t : GetTemplates()) {
        const std::string id = t->GetDocString(CDocTemplate::regFileTypeId);
        if (id.empty()) continue;
        std::string name = t->GetDocString(CDocTemplate::regFileTypeName);
        if (name.empty()) name = id;
        // Several templates may share an id: the first one names the type, and later ones only add
        // their extensions to it.
        if (!types.contains(id)) {
            order.push_back(id);
            types[id].first = name;
        }
        for (const std::string& ext : t->GetExtensions()) {
            if (ClaimedElsewhere(ext)) continue;
            std::vector<std::string>& globs = types[id].second;
            const std::string glob = "*" + ext;
            // Globs are compared without case, so ".CKT" after ".ckt" adds nothing.
            if (std::ranges::none_of(globs,
                                     [&](const std::string& g) { return SameNameNoCase(g, glob); }))
                globs.push_back(glob);
        }
    }
    std::string xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n";
    std::string mimeList;
    for (const std::string& id : order) {
        const auto& [name, globs] = types[id];
        // A type whose extensions are all claimed elsewhere appears neither in the package nor in
        // the desktop entry's list.
        if (globs.empty()) continue;
        xml += "  <mime-type type=\"" + MimeType(id) + "\">\n    <comment>" + XmlText(name) +
               "</comment>\n";
        for (const std::string& g : globs) xml += "    <glob pattern=\"" + XmlText(g) + "\"/>\n";
        xml += "  </mime-type>\n";
        mimeList += MimeType(id) + ";";
    }
    xml += "</mime-info>\n";
    // The desktop replaces %f with the one file to open. The quotes keep a program folder with
    // spaces in its name a single argument.
    const std::string desktop =
        "[Desktop Entry]\nType=Application\nName=Benchtop\nComment=Circuit design and "
        "simulation\nExec=\"" +
        ProgramFolder() + "/z9workbench\" %f\nTerminal=false\nMimeType=" + mimeList +
        "\nCategories=Science;Electronics;\n";
    const fs::path home = DataHome();
    static_cast<void>(compatibility);
    const bool mimeChanged = WriteIfChanged(home / "mime" / "packages" / "z9workbench.xml", xml);
    WriteIfChanged(home / "applications" / "z9workbench.desktop", desktop);
    // Only a changed package needs the database rebuilt; the desktop entry plays no part in it.
    if (mimeChanged) {
        // The desktop reads the compiled database, not the package.
        Process update;
        if (update.Start("update-mime-database", {(home / "mime").string()})) {
            update.CloseStdin();
            update.Wait(30000);
        }
    }
}
