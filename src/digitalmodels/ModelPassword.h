#pragma once
// The circuit's password guard on protected device contents: asked once,
// then the circuit stays unlocked.
#include <string>

class CCktDoc;

// "Get Password": one masked field.
struct CGetPasswordDlgData {
    std::string password;
};

// True when the model may be edited: the circuit has no password, is
// unlocked already, or the password typed now matches (without regard to
// case), which unlocks it. A wrong one says "Password is incorrect.".
bool UnlockProtectedContents(CCktDoc* doc);
