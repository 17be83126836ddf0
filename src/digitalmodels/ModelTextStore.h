#pragma once
// A digital model whose contents are a text (a ROM's data, a PLD's table)
// stores the model, then the text in its own row, and points the model's
// row at the text.
#include <cstdint>
#include <string>

#include "platform/Filter.h"
#include "platform/Recordset.h"

class CDigitalModel;
class PartsDatabase;

// In one transaction; `textRowId` takes the text row's id and is put back
// when the store fails. `who` names the caller in the messages.
bool StoreModelWithText(CDigitalModel& model, PartsDatabase& parts, int mode, int32_t& textRowId,
                        const std::string& contents, const std::string& who);
