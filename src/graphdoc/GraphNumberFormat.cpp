#include <cstdio>

#include "graphdoc/GraphDoc.h"
#include "model/RezerNumber.h"

namespace {

// "%+W.De" or "%W.De" (conversion c) for D up to 20; wider digit counts
// take the 25-digit form. The formats are made once: tables and text
// exports print millions of numbers.
struct FormatTable {
    explicit FormatTable(char conversion) {
        for (unsigned d = 0; d <= 21; ++d) {
            const unsigned digits = d <= 20 ? d : 25;
            const unsigned width = d <= 20 ? d + 5 : 30;
            std::snprintf(plain[d], sizeof plain[d], "%%%u.%u%c", width, digits, conversion);
            std::snprintf(sign[d], sizeof sign[d], "%%+%u.%u%c", width, digits, conversion);
        }
    }
    char plain[22][16];
    char sign[22][16];
};

std::string Scientific(double value, unsigned digits, bool withSign, char conversion) {
    static const FormatTable e('e');
    static const FormatTable g('g');
    const FormatTable& table = conversion == 'e' ? e : g;
    const unsigned row = digits <= 20 ? digits : 21;
    char buffer[64];
    const int n =
        std::snprintf(buffer, sizeof buffer, withSign ? table.sign[row] : table.plain[row], value);
    return std::string(buffer, n > 0 ? static_cast<size_t>(n) : 0);
}

}  // namespace

std::string CGraphDoc::FormatNumberE(double value, unsigned digits, bool withSign) const {
    if (value == -99999.0) return "Invalid";
    if (m_numberFormat == 1)
        return FormatWithScaleSuffixString(value, static_cast<int>(digits), withSign);
    return Scientific(value, digits, withSign, 'e');
}

std::string CGraphDoc::FormatAxisNumber(double value, unsigned digits) const {
    if (m_numberFormat == 1)
        return FormatWithScaleSuffixString(value, static_cast<int>(digits), false, false);
    return Scientific(value, digits, false, 'e');
}

std::string CGraphDoc::FormatNumberG(double value, unsigned digits, bool withSign) const {
    if (value == -999.0 || value == -99999.0) return "Invalid";
    if (m_numberFormat == 1) {
        // The shared printer keeps ten decimals for 11 and 12 digits, so that
        // small unscaled numbers keep their extra ones; a graph asking for
        // more than ten gets no mantissa in every range.
        const int asked = digits > 10 && digits < 13 ? 13 : static_cast<int>(digits);
        return FormatWithScaleSuffix(value, asked, withSign);
    }
    return Scientific(value, digits, withSign, 'g');
}
