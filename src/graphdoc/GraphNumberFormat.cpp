#include <cstdio>

#include "graphdoc/GraphDoc.h"
#include "model/RezerNumber.h"

namespace {

// "%+W.De" or "%W.De" (conversion c) for D up to 20; wider digit counts
// take the 25-digit form.
std::string Scientific(double value, unsigned digits, bool withSign, char conversion) {
    const unsigned d = digits <= 20 ? digits : 25;
    const unsigned width = digits <= 20 ? d + 5 : 30;
    char format[16];
    std::snprintf(format, sizeof format, withSign ? "%%+%u.%u%c" : "%%%u.%u%c", width, d,
                  conversion);
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, value);
    return buffer;
}

}  // namespace

std::string CGraphDoc::FormatNumberE(double value, unsigned digits, bool withSign) const {
    if (value == -99999.0) return "Invalid";
    if (m_numberFormat == 1)
        return FormatWithScaleSuffixString(value, static_cast<int>(digits), withSign);
    return Scientific(value, digits, withSign, 'e');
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
