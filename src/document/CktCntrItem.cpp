/*
 * Registers the embedded item class for serialization, with schema number 0.
 */
#include "document/CktCntrItem.h"

Z9_IMPLEMENT_SERIAL(CCktCntrItem, Persistent, 0)
