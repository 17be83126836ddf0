#pragma once
// The circuit's password guard on protected device contents: the one gate
// of the defects editors, asked once, then the circuit stays unlocked.
#include "behaviors/DeviceDefects.h"

class CCktDoc;

// "Get Password" is the defects editors' prompt.
using CGetPasswordDlgData = CGetPasswordDlg;

// True when the model may be edited: no circuit, protection off, unlocked
// already, or the password typed now matches (without regard to case).
inline bool UnlockProtectedContents(CCktDoc* doc) { return doc == nullptr || UnlockContents(*doc); }
