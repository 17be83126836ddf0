#pragma once
// Scripted answers for the set-up dialogs and a set-up's value by name.
#include <functional>
#include <string>

#include "analysis/Simulation.h"
#include "model/Value.h"
#include "platform/DialogRegistry.h"

// A handler that fills the dialog as the user would and answers `result`.
template <class Data>
ScopedDialogHandler<Data> Answer(std::function<void(Data&)> user,
                                 DialogResult result = DialogResult::Ok) {
    return ScopedDialogHandler<Data>([user, result](Data& d) {
        user(d);
        return result;
    });
}

// The text of the set-up's value named `name`; "?" when it has none.
inline std::string ParamText(const CSimulation& a, const std::string& name) {
    for (size_t k = 0; k < a.GetValues().size(); ++k)
        if (a.GetInfo()->rows[a.RowOfValue(static_cast<int>(k))].name == name)
            return a.GetValues()[k]->GetText();
    return "?";
}
