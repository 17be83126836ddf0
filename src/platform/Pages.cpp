/*
 * Keeps one process-wide opener, which Install swaps and Open calls, answering false while there
 * is none.
 */
#include "platform/Pages.h"

namespace Pages {

namespace {
Opener& Current() {
    static Opener opener;
    return opener;
}
}  // namespace

Opener Install(Opener opener) {
    Opener previous = std::move(Current());
    Current() = std::move(opener);
    return previous;
}

bool Open(const std::string& path) { return Current() ? Current()(path) : false; }

}  // namespace Pages
