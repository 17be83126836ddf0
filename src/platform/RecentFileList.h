#pragma once
// The recent-file list of the File menu: newest first, each file once, kept
// in the profile section "Recent File List" as File1, File2, ...
#include <string>
#include <vector>

class Profile;

class CRecentFileList {
public:
    explicit CRecentFileList(int size) : m_size(size < 0 ? 0 : size) {}

    int GetSize() const { return m_size; }
    const std::vector<std::string>& GetFiles() const { return m_files; }
    // Puts the path first; an entry naming the same file leaves.
    void Add(const std::string& path);
    void Remove(size_t index);
    void ReadList(const Profile& profile);
    bool WriteList(Profile& profile) const;

private:
    int m_size;
    std::vector<std::string> m_files;
};
