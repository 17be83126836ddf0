#pragma once
// Text as a person reads it. Names of files and folders are UTF-8 on this
// system, and so are the titles and names made of them; text written by
// older programs and text typed into the dialogs holds 8-bit Latin-1. Both
// stay in the core as their bytes; what shows them reads each valid UTF-8
// sequence as its character and any other byte as the Latin-1 character of
// that value, so either kind of text reads right.
#include <string>
#include <string_view>

// The text in UTF-8, read as above.
std::string ShownUtf8(std::string_view bytes);
