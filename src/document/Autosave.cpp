// Writing and deleting a circuit's autosave file.
#include "document/Autosave.h"

#include <cstdio>
#include <exception>
#include <filesystem>
#include <span>
#include <system_error>
#include <utility>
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

AutosaveFileWriter& InstalledWriter() {
    static AutosaveFileWriter writer = WriteAutosaveFile;
    return writer;
}

}  // namespace

bool WriteAutosaveFile(const std::string& path, const std::vector<uint8_t>& image) {
    try {
        Archive::WriteBytesToFile(path, image);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

ScopedAutosaveFileWriter::ScopedAutosaveFileWriter(AutosaveFileWriter writer)
    : m_previous(std::exchange(InstalledWriter(), std::move(writer))) {}

ScopedAutosaveFileWriter::~ScopedAutosaveFileWriter() { InstalledWriter() = std::move(m_previous); }

AutosaveJob::AutosaveJob(std::string path, std::vector<uint8_t> image)
    : m_path(std::move(path)), m_image(std::move(image)), m_writer(InstalledWriter()) {
    // Started last: the thread reads what the members above hold.
    m_thread = std::thread(&AutosaveJob::Write, this);
}

AutosaveJob::~AutosaveJob() { Finish(); }

bool AutosaveJob::Finish() {
    if (m_thread.joinable()) m_thread.join();
    return m_written;
}

void AutosaveJob::Write() {
    try {
        m_written = m_writer(m_path, m_image);
    } catch (...) {
        // The window's thread hears of the failure through the outcome.
        m_written = false;
    }
    m_done.store(true, std::memory_order_release);
}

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
    // One write per circuit at a time; the window never waits for one: the
    // next period tries again.
    if (m_autosaveJob != nullptr) {
        if (!m_autosaveJob->Done()) return;
        TakeAutosaveOutcome();
    }
    m_autosaveSerializing = true;
    m_autosaveDue = false;
    if (!IsModified()) {
        m_autosaveSerializing = false;
        DeleteAutosaveFile();
        return;
    }
    std::vector<uint8_t> image;
    try {
        Archive ar;
        // The autosave form leaves the wiring as it is: no update runs
        // under the user's feet.
        if (!SerializeCircuit(ar, true)) {
            m_autosaveSerializing = false;
            return;
        }
        image = ar.TakeBytes();
    } catch (const std::exception&) {
        // Nothing reaches the user: the next autosave tries again.
        m_autosaveSerializing = false;
        return;
    }
    m_autosaveSerializing = false;
    if (m_autosavePath.empty()) m_autosavePath = NewAutosavePath();
    try {
        m_autosaveJob = std::make_unique<AutosaveJob>(m_autosavePath, std::move(image));
    } catch (const std::system_error&) {
        // No thread to write with: the next period tries again.
        return;
    }
    // Listed as the write starts: until the new image is in place the file
    // holds the last one whole, or is not there and nothing is offered.
    CktDocHooks::Get().AddAutosaveEntry(m_autosavePath);
}

bool CCktDoc::IsAutosaveWriting() const {
    return m_autosaveJob != nullptr && !m_autosaveJob->Done();
}

void CCktDoc::FinishAutosave() {
    if (m_autosaveJob != nullptr) TakeAutosaveOutcome();
}

void CCktDoc::TakeAutosaveOutcome() {
    const bool written = m_autosaveJob->Finish();
    const std::string path = m_autosaveJob->Path();
    m_autosaveJob.reset();
    if (written || path != m_autosavePath) return;
    // A copy the last write could not renew is no longer the circuit.
    CktDocHooks& hooks = CktDocHooks::Get();
    if (hooks.RemoveAutosaveEntry(path) && IsAutosaveCopy(path, GetPathName())) {
        std::error_code error;
        std::filesystem::remove(path, error);
    }
    m_autosavePath.clear();
}

void CCktDoc::DeleteAutosaveFile() {
    // Nothing left to recover: the saved file is the circuit.
    if (m_autosavePath.empty()) return;
    std::remove(m_autosavePath.c_str());
    CktDocHooks::Get().RemoveAutosaveEntry(m_autosavePath);
    m_autosavePath.clear();
}

std::string CCktDoc::NewAutosavePath() const {
    const CDocTemplate* docTemplate = GetDocTemplate();
    std::string ext = kCircuitExt;
    if (docTemplate != nullptr) {
        const std::vector<std::string> extensions = docTemplate->GetExtensions();
        if (!extensions.empty()) ext = extensions.front();
    }
    std::error_code error;
    const std::string currentDir = std::filesystem::current_path(error).string();
    return AutosaveFileName(AutosaveBasePath(GetPathName()),
                            GetTitle().empty() ? m_defaultTitle : GetTitle(), ext, currentDir);
}

void CCktDoc::DropAutosave() {
    // A write still under way would put the file back after it went.
    FinishAutosave();
    if (m_autosavePath.empty()) return;
    if (!CktDocHooks::Get().RemoveAutosaveEntry(m_autosavePath)) return;
    if (IsAutosaveCopy(m_autosavePath, GetPathName())) {
        std::error_code error;
        std::filesystem::remove(m_autosavePath, error);
    }
    // The next autosave names its file after the circuit as it is now.
    m_autosavePath.clear();
}
