#pragma once
// A chooser of the user interface service that answers nothing was either
// cancelled by the user or could not be shown at all. The service reports
// the second here, as a pending error that a caller which must tell the two
// apart takes after the empty answer.
namespace ChooserFailure {

// By a service, before it shows a chooser: what an earlier one left goes.
void Clear();
// By a service: the chooser could not be shown.
void Report();
// By a caller after an empty answer: whether the chooser failed. Clears it.
bool Take();

}  // namespace ChooserFailure
