#pragma once
// The process-wide file-format version pair that every record gates its
// fields on: writers test the version written, readers the version read.
#include <cstdint>

inline constexpr uint16_t kFileVersionCurrent = 156;
inline constexpr uint16_t kFileVersionOlderFormat = 80;

// 156, or 80 while a document is saved in the older format.
inline uint16_t FileVersionWritten = kFileVersionCurrent;
// The first 16-bit word of the file being read; a storing document sets it
// equal to the version written first.
inline uint16_t FileVersionRead = kFileVersionCurrent;
// Set while templates archive themselves: value records carry one extra byte.
inline bool TemplateArchiveFlag = false;

// Sets both versions for the lifetime of a scope and puts them back after,
// so a test or a nested load cannot leak its versions into the next one.
class FileVersionScope {
public:
    FileVersionScope(uint16_t read, uint16_t written)
        : m_read(FileVersionRead), m_written(FileVersionWritten) {
        FileVersionRead = read;
        FileVersionWritten = written;
    }
    ~FileVersionScope() {
        FileVersionRead = m_read;
        FileVersionWritten = m_written;
    }
    FileVersionScope(const FileVersionScope&) = delete;
    FileVersionScope& operator=(const FileVersionScope&) = delete;

private:
    uint16_t m_read, m_written;
};
