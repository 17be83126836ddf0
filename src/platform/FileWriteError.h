#pragma once
// A document file the system would not let us write, and the box that
// tells the user so.
#include <string>
#include <utility>

#include "platform/Archive.h"

// Reason() is the system's own word for why ("No such file or directory").
class FileWriteError : public ArchiveError {
public:
    FileWriteError(const std::string& what, std::string reason)
        : ArchiveError(what + ": " + reason), m_reason(std::move(reason)) {}
    const std::string& Reason() const { return m_reason; }

private:
    std::string m_reason;
};

// The box of a save that failed: the framework's words and, on a second
// line as a failed open names its file, the file and the system's reason.
std::string FailedToSaveMessage(const std::string& path, const ArchiveError& error);
