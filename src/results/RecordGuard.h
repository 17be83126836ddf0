#pragma once
// Archiving of result values, expression nodes and calculator functions:
// a failure shows the record's message once, at the innermost record that
// met it, and then fails the whole load, so nothing is read on from the
// middle of a record.
#include <exception>
#include <new>
#include <string>

#include "platform/Archive.h"
#include "platform/Ui.h"

// An archive failure whose message the user has already seen.
class ReportedArchiveError : public ArchiveError {
public:
    using ArchiveError::ArchiveError;
};

template <class Body>
void GuardRecord(const char* message, Body&& body) {
    try {
        body();
    } catch (const ReportedArchiveError&) {
        throw;
    } catch (const std::exception& e) {
        ShowMessage(message);
        throw ReportedArchiveError(std::string(message) + ": " + e.what());
    }
}
