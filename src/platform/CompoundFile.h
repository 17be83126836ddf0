#pragma once
// Read-only access to a compound (structured storage) file: the storages
// and streams at its root and the bytes of a stream. Older documents keep
// their archive in such a file; the workbench only ever reads them.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CompoundFile {
public:
    // Opens the file; null with `error` set when it is no compound file or
    // its structure is damaged.
    static std::unique_ptr<CompoundFile> Open(const std::string& path, std::string& error);
    ~CompoundFile();
    CompoundFile(const CompoundFile&) = delete;
    CompoundFile& operator=(const CompoundFile&) = delete;

    // The names of the storages and of the streams directly at the root.
    const std::vector<std::string>& Storages() const { return m_storages; }
    const std::vector<std::string>& Streams() const { return m_streams; }
    // The whole stream of that root name; false with `error` set when there
    // is none or it cannot be read to its stated size.
    bool ReadStream(const std::string& name, std::vector<uint8_t>& bytes, std::string& error) const;

    // True when the file starts with the compound file signature.
    static bool HasSignature(const std::string& path);

private:
    struct Handle;
    explicit CompoundFile(std::unique_ptr<Handle> handle);
    std::unique_ptr<Handle> m_handle;
    std::vector<std::string> m_storages;
    std::vector<std::string> m_streams;
};

// The stream in which the document framework keeps a document's archive.
inline constexpr const char* kDocumentStreamName = "Contents";
