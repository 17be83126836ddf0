/*
 * Turns names into text the deck can hold by overwriting single characters in the caller's string.
 * Both functions return that same string, so a call can be used inside an expression.
 */
#include "analysis/RezerSafeName.h"

std::string& MakeRezerSafeName(std::string& name) {
    // One character replaces one, so the length never changes: "Vin+ (a)" becomes "Vinp_oac".
    // Characters without a case stay as they are.
    for (char& c : name) {
        switch (c) {
            case ' ':
                c = '_';
                break;
            case '+':
                c = 'p';
                break;
            case '-':
                c = 'm';
                break;
            case '/':
                c = 's';
                break;
            case '\'':
                c = 'a';
                break;
            case '\\':
                c = 'b';
                break;
            case '(':
                c = 'o';
                break;
            case ')':
                c = 'c';
                break;
            case '"':
                c = 'q';
                break;
            default:
                break;
        }
    }
    return name;
}

std::string& ReplaceSpacesWithUnderscores(std::string& name) {
    for (char& c : name)
        if (c == ' ') c = '_';
    return name;
}
