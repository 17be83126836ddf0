/*
 * Implements serialization for the diode and the four transistor classes, each directly under
 * CPrimitiveBehavior and with the same number.
 */
#include "behaviors/SemiconductorBehaviors.h"

Z9_IMPLEMENT_SERIAL(CDiodeBehavior, CPrimitiveBehavior, 0x80000003u)
Z9_IMPLEMENT_SERIAL(CBJTBehavior, CPrimitiveBehavior, 0x80000003u)
Z9_IMPLEMENT_SERIAL(CJFETBehavior, CPrimitiveBehavior, 0x80000003u)
Z9_IMPLEMENT_SERIAL(CMESFETBehavior, CPrimitiveBehavior, 0x80000003u)
Z9_IMPLEMENT_SERIAL(CMOSBehavior, CPrimitiveBehavior, 0x80000003u)
