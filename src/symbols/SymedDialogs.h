#pragma once
// The small dialogs of the symbol editor as data: what each shows and what
// the user changed. The Qt forms bind their controls to these.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/DrawContext.h"

// "Pin Name" (template 519).
struct CPinNameDlgData {
    std::string name;
};

// "Thickness" (template 528): 0 to 100.
struct CThicknessDlgData {
    int32_t thickness = 1;
    // The message for an entry outside 0..100, or nothing when it fits.
    static std::optional<std::string> Check(const std::string& text);
};

// "Fill the Graphic Object" (template 530).
struct CFillDlgData {
    bool fill = false;
    // Set when the user chose a colour through "Fill Color...".
    std::optional<COLORREF> color;
};

// "Operation" (template 631).
struct COperationDlgData {
    std::string pinName;
    std::string operationText;
    uint32_t value = 0;
    static const std::vector<std::string>& Names();
    // The operation the text names (any case), or nothing.
    static std::optional<int32_t> Parse(const std::string& text);
};

// "Condition" (template 743).
struct CConditionDlgData {
    std::string pinName;
    std::string conditionText;
    uint32_t value = 0;
    bool visibleTrue = true, visibleFalse = true;
    COLORREF trueFill = 0, falseFill = 0, trueBorder = 0, falseBorder = 0;
    static const std::vector<std::string>& Names();
    static std::optional<int32_t> Parse(const std::string& text);
};

// "Symbol Editor Grid Options" (template 3215).
struct CSymedGridDlgData {
    bool showGrid = false;
    bool snapAll = false;
    bool snapPins = false;
    std::string gridResolution = "1";
    std::string pinGridResolution = "1";
    // The message for a resolution other than 1, 2 or 4, or nothing.
    std::optional<std::string> Check() const;
};
