/*
 * Registers both line behaviors for serialization under their common primitive base.
 */
#include "behaviors/LineBehaviors.h"

Z9_IMPLEMENT_SERIAL(CLossyTlineBehavior, CPrimitiveBehavior, 0x80000003u)
Z9_IMPLEMENT_SERIAL(CURCBehavior, CPrimitiveBehavior, 0x80000003u)
