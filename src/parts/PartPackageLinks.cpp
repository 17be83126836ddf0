// What a placed part asks of the package section it occupies. The section
// records are kept with the device instances; until a part belongs to one
// there is nothing to ask.
#include "parts/Part.h"

void CPart::LeavePackageSection() { m_pPartPackage = nullptr; }

void CPart::RefreshPackagePinMap() {}
