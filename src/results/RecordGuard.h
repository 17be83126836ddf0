#pragma once
// Archiving of result values, expression nodes and calculator functions:
// a failure shows the record's message once, at the innermost record that
// met it, and then fails the whole load, so nothing is read on from the
// middle of a record.
#include <algorithm>
#include <exception>
#include <functional>
#include <new>
#include <string>
#include <vector>

#include "platform/Archive.h"
#include "platform/Ui.h"
#include "results/RefCounted.h"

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
// to it fails the load, unless the link is one that can make no ring and
// lets go again when the record's read fails (ReadSharedLinkInto).
class RecordBeingRead {
public:
    explicit RecordBeingRead(const Persistent* record) : m_exceptions(std::uncaught_exceptions()) {
        Stack().push_back({record, {}});
    }
    ~RecordBeingRead() {
        std::vector<std::function<void()>> dropLinks = std::move(Stack().back().dropLinks);
        Stack().pop_back();
        // The load frees a record whose read failed: the links taken on it
        // while it was read let go of it first.
        if (std::uncaught_exceptions() > m_exceptions)
            for (const std::function<void()>& drop : dropLinks) drop();
    }
    RecordBeingRead(const RecordBeingRead&) = delete;
    RecordBeingRead& operator=(const RecordBeingRead&) = delete;

    static bool Contains(const Persistent* record) {
        return std::ranges::any_of(Stack(), [&](const Entry& e) { return e.record == record; });
    }
    // `drop` runs when the read of `record`, which is being read, fails.
    static void OnFailedRead(const Persistent* record, std::function<void()> drop) {
        for (Entry& e : Stack())
            if (e.record == record) {
                e.dropLinks.push_back(std::move(drop));
                return;
            }
    }

private:
    struct Entry {
        const Persistent* record;
        std::vector<std::function<void()>> dropLinks;
    };
    static std::vector<Entry>& Stack() {
        static thread_local std::vector<Entry> stack;
        return stack;
    }
    int m_exceptions;
};

// Reads an object that the caller will hold with a count.
template <class T>
T* ReadCountedLink(Archive& ar) {
    T* object = ar.ReadObjectAs<T>();
    if (object != nullptr && RecordBeingRead::Contains(object))
        ar.Fail(std::string(T::StaticClassRecord()->name) + " record that contains itself");
    return object;
}

// Reads the expression a signal holds with a count. A vector's expression
// names its result, whose signals share that expression: a graph file that
// meets the expression first reads the result, and its signals, inside the
// expression's own record. Such a signal holds the expression at once (no
// ring: an expression holds no signal); when the expression's read fails,
// the signal lets go of it again, without freeing it, before the load does.
template <class T>
void ReadSharedLinkInto(Archive& ar, Ref<T>& slot) {
    T* object = ar.ReadObjectAs<T>();
    slot.Reset(object);
    if (object == nullptr || !RecordBeingRead::Contains(object)) return;
    RecordBeingRead::OnFailedRead(object, [&slot, object] {
        // The slot's count goes without freeing: the load frees the record.
        if (object->GetRefCount() <= 1) object->AddRef();
        slot.Reset();
    });
}
