// Writing and deleting a circuit's autosave file.
#include "document/Autosave.h"

#include <cstdio>
#include <exception>
#include <filesystem>
#include <system_error>
#include <vector>

#include "document/CktDoc.h"
#include "document/CktDocHooks.h"
#include "parts/Part.h"
#include "platform/Archive.h"
#include "platform/DocTemplate.h"
#include "platform/SaveFolders.h"

namespace {

// Used when the document has no template to name its files.
constexpr const char* kCircuitExt = ".ckt";

std::string TildeExtension(std::string ext) {
    if (ext.size() >= 4) {
        ext[3] = '~';
    } else {
        ext += '~';
    }
    return ext;
}

// Writes the image whole, or answers false having written what it could.
bool WriteImage(const std::string& path, const std::vector<uint8_t>& image, bool& created) {
    created = false;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    created = true;
    bool ok = image.empty() || std::fwrite(image.data(), 1, image.size(), file) == image.size();
    ok = std::fflush(file) == 0 && ok;
    ok = std::fclose(file) == 0 && ok;
    return ok;
}

// The path the autosave file is named after: the circuit's own, except
// for an example opened from the folder installed with the program, whose
// backup goes where the user saves (that folder is the program's, and an
// installed copy cannot be written).
std::string AutosaveBasePath(const std::string& path) {
    if (!SaveFolders::IsInExamplesFolder(path)) return path;
    return SaveFolders::StartFolder() + "/" + path.substr(path.find_last_of('/') + 1);
}

// Only a file of the autosave form is ever deleted for an entry, and never
// the circuit's own file (a user may have saved the circuit under that very
// name).
bool IsAutosaveCopy(const std::string& path, const std::string& circuitPath) {
    if (path.empty() || path.back() != '~') return false;
    std::error_code error;
    if (!std::filesystem::is_regular_file(std::filesystem::symlink_status(path, error)))
        return false;
    return circuitPath.empty() || !std::filesystem::equivalent(path, circuitPath, error);
}

}  // namespace

std::string AutosaveFileName(const std::string& path, const std::string& title,
                             const std::string& filterExt, const std::string& currentDir) {
    const std::string ext = TildeExtension(filterExt);
    if (path.empty()) {
        std::string dir = currentDir;
        if (dir.empty() || dir.back() != '/') dir += '/';
        return dir + "~" + title + ext;
    }
    const size_t nameStart = path.find_last_of('/') + 1;  // npos + 1 == 0
    const size_t dot = path.find_last_of('.');
    // A leading dot names a hidden file; it is no extension.
    const bool hasExt = dot != std::string::npos && dot > nameStart;
    return (hasExt ? path.substr(0, dot) : path) + ext;
}

bool CCktDoc::IsAnyPartOpenForProbing() const {
    const CktDocHooks& hooks = CktDocHooks::Get();
    for (CElementInList* element : m_parts) {
        auto* part = dynamic_cast<CPart*>(element);
        if (part != nullptr && hooks.IsOpenForProbing(*part)) return true;
    }
    return false;
}

void CCktDoc::StartAutosave() {
    if (m_loading != 0 || IsSubcircuitDocument() || IsAnyPartOpenForProbing()) return;
    m_autosaveSerializing = true;
    m_autosaveDue = false;
    const bool modified = IsModified();
    std::vector<uint8_t> image;
    if (modified) {
        try {
            Archive ar;
            // The autosave form leaves the wiring as it is: no update runs
            // under the user's feet.
            if (!SerializeCircuit(ar, true)) {
                m_autosaveSerializing = false;
                return;
            }
            image = ar.Bytes();
        } catch (const std::exception&) {
            // Nothing reaches the user: the next autosave tries again.
            m_autosaveSerializing = false;
            return;
        }
    }
    m_autosaveSerializing = false;
    WriteAutosave(modified, image);
}

void CCktDoc::WriteAutosave(bool modified, const std::vector<uint8_t>& image) {
    CktDocHooks& hooks = CktDocHooks::Get();
    if (!modified) {
        // Nothing left to recover: the saved file is the circuit.
        if (m_autosavePath.empty()) return;
        std::remove(m_autosavePath.c_str());
        hooks.RemoveAutosaveEntry(m_autosavePath);
        m_autosavePath.clear();
        return;
    }
    if (m_autosavePath.empty()) {
        const CDocTemplate* docTemplate = GetDocTemplate();
        std::string ext = kCircuitExt;
        if (docTemplate != nullptr) {
            const std::vector<std::string> extensions = docTemplate->GetExtensions();
            if (!extensions.empty()) ext = extensions.front();
        }
        std::error_code error;
        const std::string currentDir = std::filesystem::current_path(error).string();
        m_autosavePath =
            AutosaveFileName(AutosaveBasePath(GetPathName()),
                             GetTitle().empty() ? m_defaultTitle : GetTitle(), ext, currentDir);
    }
    bool created = false;
    if (WriteImage(m_autosavePath, image, created)) {
        hooks.AddAutosaveEntry(m_autosavePath);
        return;
    }
    // A part-written file would be recovered as a broken circuit.
    if (created) std::remove(m_autosavePath.c_str());
    hooks.RemoveAutosaveEntry(m_autosavePath);
    m_autosavePath.clear();
}

void CCktDoc::DropAutosave() {
    if (m_autosavePath.empty()) return;
    if (!CktDocHooks::Get().RemoveAutosaveEntry(m_autosavePath)) return;
    if (IsAutosaveCopy(m_autosavePath, GetPathName())) {
        std::error_code error;
        std::filesystem::remove(m_autosavePath, error);
    }
    // The next autosave names its file after the circuit as it is now.
    m_autosavePath.clear();
}
