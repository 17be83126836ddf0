#pragma once
// Archiving of result values, expression nodes and calculator functions:
// a failure shows the record's message once, at the innermost record that
// met it, and then fails the whole load, so nothing is read on from the
// middle of a record.
#include <algorithm>
#include <exception>
#include <new>
#include <string>
#include <vector>

#include "platform/Archive.h"
#include "platform/Ui.h"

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

// A damaged file can make a record hold a counted link to a record that is
// still being read and contains it: a ring that is never freed, or a count
// on an object that a failed read then frees regardless. While such a record
// (an expression node, a token) is read it stands here, and a counted link
// to it fails the load.
class RecordBeingRead {
public:
    explicit RecordBeingRead(const Persistent* record) { Stack().push_back(record); }
    ~RecordBeingRead() { Stack().pop_back(); }
    RecordBeingRead(const RecordBeingRead&) = delete;
    RecordBeingRead& operator=(const RecordBeingRead&) = delete;

    static bool Contains(const Persistent* record) {
        return std::find(Stack().begin(), Stack().end(), record) != Stack().end();
    }

private:
    static std::vector<const Persistent*>& Stack() {
        static thread_local std::vector<const Persistent*> stack;
        return stack;
    }
};

// Reads an object that the caller will hold with a count.
template <class T>
T* ReadCountedLink(Archive& ar) {
    T* object = ar.ReadObjectAs<T>();
    if (object != nullptr && RecordBeingRead::Contains(object))
        ar.Fail(std::string(T::StaticClassRecord()->name) + " record that contains itself");
    return object;
}
