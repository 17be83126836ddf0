#pragma once
// "Edit Text Field" (dialog 603): the text of a free text field, a model
// or subcircuit text. A caption, when given, replaces the dialog's own.
#include <cstdint>
#include <string>

struct CEditTextFieldDlg {
    int32_t readOnly = 0;
    std::string caption;
    std::string text;
};
