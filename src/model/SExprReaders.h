#pragma once
// Readers of the parenthesised texts of digital subcircuits (defined in
// TextUtil.cpp). Each reads from `pos` on and leaves `pos` after what it
// took; the text itself is never cut, so a long text costs one pass.
// Blanks, tabs, carriage returns and line feeds separate tokens; "(" and
// ")" are tokens of their own. `last` receives the character that ended
// the read (0 at the end).
#include <cstddef>
#include <string>
#include <string_view>

inline constexpr size_t kSExprWordLimit = 2000;
// The next token: "(", ")" or a word of at most kSExprWordLimit characters
// (the rest of a longer run is the next word); empty at the end.
std::string ReadSExprToken(std::string_view text, size_t& pos, char& last);
// A name: a bare word, or "(string <text>)" giving the text up to the
// balancing ")" (which is taken). A list of another first word gives an
// empty name with the rest of the list left; a ")" met first is taken and
// gives an empty name.
std::string ReadSExprBlock(std::string_view text, size_t& pos, char& last);
// The rest of the current list up to, not including, the ")" that closes
// it; a first "(" is dropped and counted as open. A ")" met first is taken
// and answered as ")".
std::string ReadSExprList(std::string_view text, size_t& pos, char& last);
// Past the ")" that closes the list the position stands in.
void SkipSExprList(std::string_view text, size_t& pos);
