#include "behaviors/NetworkAnalyzerBeh.h"

Z9_IMPLEMENT_SERIAL(CNetworkAnalyzerBeh, CBehavior, 0x80000003u)
