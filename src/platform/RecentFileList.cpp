/*
 * Moves paths between memory and a profile section: Add edits m_files, while ReadList and
 * WriteList replace one side wholesale with the other.
 */
#include "platform/RecentFileList.h"

#include "platform/FilePaths.h"
#include "platform/Profile.h"

namespace {
constexpr const char* kSection = "Recent File List";
std::string EntryName(size_t i) { return "File" + std::to_string(i + 1); }
}  // namespace

void CRecentFileList::Add(const std::string& path) {
    if (m_size == 0 || path.empty()) return;
    const std::string full = FullPath(path);
    // Old entries go before the insert, so a file already listed moves to the front and the length
    // stays the same.
    std::erase_if(m_files, [&](const std::string& f) { return SameFile(f, full); });
    m_files.insert(m_files.begin(), full);
    if (m_files.size() > static_cast<size_t>(m_size)) m_files.resize(m_size);
}

void CRecentFileList::Remove(size_t index) {
    if (index < m_files.size()) m_files.erase(m_files.begin() + static_cast<long>(index));
}

void CRecentFileList::ReadList(const Profile& profile) {
    m_files.clear();
    for (int i = 0; i < m_size; ++i) {
        std::string path = profile.GetProfileString(kSection, EntryName(i));
        if (!path.empty()) m_files.push_back(std::move(path));
    }
}

bool CRecentFileList::WriteList(Profile& profile) const {
    // Clearing the section first drops higher-numbered entries left by a longer list.
    bool ok = profile.DeleteProfileSection(kSection);
    for (size_t i = 0; i < m_files.size(); ++i)
        ok = profile.WriteProfileString(kSection, EntryName(i), m_files[i]) && ok;
    return ok;
}
