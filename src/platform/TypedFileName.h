#pragma once
// What an open dialog does with a name the user typed without extension:
// a file of that name plus one of the selected filter's extensions is taken
// in its place, so "amp" opens amp.net when the filter lists *.ckt;*.net.
#include <string>

struct TypedFileNameCheck {
    enum class Verdict {
        Accept,           // the name as typed
        AcceptCompleted,  // `name` holds the completed path
        Reject,           // stays open without a message
        RejectNotFound,   // stays open with the missing-file message
    };
    Verdict verdict = Verdict::Accept;
    std::string name;
};

// `patterns` is the selected filter's pattern list ("*.ckt;*.net"); a
// pattern whose rest after its first character still holds a "*" is
// skipped.
TypedFileNameCheck CheckTypedFileName(const std::string& path, const std::string& patterns,
                                      bool fileMustExist);
