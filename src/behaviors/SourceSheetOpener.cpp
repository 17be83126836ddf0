// Independent sources edit their properties on the source sheet.
#include "behaviors/SourceBehaviors.h"
#include "modeldialogs/SourceSheet.h"

void CSourceBehavior::EditProperties(CCktDoc* doc, CPartBase* part, CBehavior**) {
    EditSourceProperties(*this, doc, part);
}
