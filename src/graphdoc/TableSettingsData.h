#pragma once
// The "Table Settings" dialog's data: the table's title, digits, x
// compress, number format and font. The table view fills it and writes it
// back; RunDialog shows it.
#include <cstdint>
#include <string>

#include "platform/Geometry.h"

struct CTableSettingsDlgData {
    std::string m_title;
    int32_t m_digits = 3;
    // Kept and written back; the dialog does not offer it.
    int32_t m_xCompress = 1;
    // 0 "Use Scientific Notation", 1 "Use Engineering Notation".
    int32_t m_numberFormat = 1;
    LogFont m_font;
    COLORREF m_fontColor = 0;
    // -1 until a font is chosen.
    int32_t m_pointSize = -1;

    // The class library's range message for the first value out of range
    // (digits 0 to 50, x compress 1 to 100000); empty when all are in range.
    std::string CheckRanges() const;
    // What the hidden "Edit Signal List" button says.
    static const char* EditSignalListText() {
        return "Change the way this works... send in a list of signals.";
    }
};
