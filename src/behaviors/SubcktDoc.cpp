#include "behaviors/SubcktDoc.h"

Z9_IMPLEMENT_SERIAL(CSubcktDoc, CCktDoc, ClassRecord::kVersionable | 3)
