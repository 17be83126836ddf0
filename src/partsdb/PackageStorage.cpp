/*
 * Cuts an alias's language text in two; "A // B // C" gives "A" and "B // C".
 */
#include "partsdb/PackageStorage.h"

#include "model/TextUtil.h"

void SplitPcbLanguage(std::string_view text, std::string& language, std::string& library) {
    const size_t split = text.find("//");
    if (split == std::string_view::npos) {
        language = Trim(text);
        library.clear();
        return;
    }
    language = Trim(text.substr(0, split));
    library = Trim(text.substr(split + 2));
}
