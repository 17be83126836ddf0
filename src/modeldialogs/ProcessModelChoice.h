#pragma once
// A behavior's request for another process model ("Select Model") answered
// by the "Select Process Model" dialog on the application's parts database.
#include "platform/DialogRegistry.h"

struct CSelectProcessModelData;

// Runs the dialog for the request's device class, present model and
// circuit; on OK `chosen` is the model picked (null when nothing was
// previewed). A model the circuit does not hold yet comes back with a count
// of 0 for the caller to take; one of the circuit's keeps its count.
DialogResult RunSelectProcessModel(CSelectProcessModelData& data);

// Makes RunSelectProcessModel the answer to every such request.
void RegisterProcessModelChoice();
