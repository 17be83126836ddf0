#pragma once
// What an open dialog does with a name the user typed without extension:
// a file of that name plus one of the selected filter's extensions is taken
// in its place, so "amp" opens amp.net when the filter lists *.ckt;*.net.
#include <string>
#include <vector>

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

// The extension a save dialog adds to a name typed without one: that of
// the chosen filter, whose first pattern without a wildcard after its
// "*" names it ("*.scr" gives "scr"), so a file saved as a chosen type
// keeps that type; `fallback` (the dialog's default extension) for a
// filter of every file or of none.
std::string SavedFileExtension(const std::vector<std::string>& patterns,
                               const std::string& fallback);
