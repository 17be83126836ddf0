/*
 * Points a configuration variable and the working directory at a new temporary folder while an
 * object lives, then puts both back and deletes the folder. ScopedEnv handles the variable, and
 * TempFolderForTest owns one of these next to its folder. Both settings belong to the whole
 * process, so objects that overlap must end in the reverse order of their creation.
 */
#pragma once
// A fresh configuration folder and working folder for each test, with the
// environment put back afterwards.
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::string& value) : m_name(name) {
        if (const char* old = std::getenv(name)) m_old = old;
        setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv() {
        if (m_old) {
            setenv(m_name, m_old->c_str(), 1);
        } else {
            unsetenv(m_name);
        }
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    // Only the pointer is kept, so the name must outlive the object, as a string literal does.
    const char* m_name;
    std::optional<std::string> m_old;
};

class TempFolderForTest {
public:
    // The process id and a counter keep folders apart: process 4711 gets z9_app_4711_1, then
    // z9_app_4711_2.
    TempFolderForTest()
        : m_dir(std::filesystem::temp_directory_path() /
                ("z9_app_" + std::to_string(::getpid()) + "_" + std::to_string(++Counter()))),
          m_config((std::filesystem::create_directories(m_dir / "config"), "Z9_CONFIG_DIR"),
                   (m_dir / "config").string()),
          m_oldCwd(std::filesystem::current_path()) {
        std::filesystem::create_directories(m_dir / "work");
        std::filesystem::current_path(m_dir / "work");
    }
    ~TempFolderForTest() {
        std::error_code ec;
        // Leaves the folder before deleting it; the error code keeps file errors from throwing in
        // a destructor.
        std::filesystem::current_path(m_oldCwd, ec);
        std::filesystem::remove_all(m_dir, ec);
    }
    const std::filesystem::path& Dir() const { return m_dir; }
    std::string Path(const std::string& name) const { return (m_dir / "work" / name).string(); }
    std::string Write(const std::string& name, const std::string& bytes) const {
        const std::string path = Path(name);
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

private:
    static std::atomic<int>& Counter() {
        static std::atomic<int> n{0};
        return n;
    }
    std::filesystem::path m_dir;
    // Must follow m_dir, which its initialiser reads to create the config folder first.
    ScopedEnv m_config;
    std::filesystem::path m_oldCwd;
};

inline std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
