#pragma once
// The rows of "ParamValues2" that hold one owner's specified values: a
// primitive behavior's instance values (owner kind 0) or a process model's
// values (owner kind 1).
#include <cstdint>
#include <memory>
#include <vector>

#include "model/Value.h"

class CParmValueSet;

enum ParamOwnerKind : int16_t { kParamOwnerBehavior = 0, kParamOwnerProcessModel = 1 };

// Replaces the owner's rows by one row per specified value, in list order.
// Database failures are thrown.
void StoreParamValueRows(CParmValueSet& rs, int16_t ownerKind, int32_t ownerId, int16_t modelType,
                         const std::vector<std::unique_ptr<CValue>>& values);

// Sets the values the owner's rows name: the value at the row's position
// when it has the row's parameter number, else every value of that
// number. A row with a negative position is skipped. Database failures are
// thrown.
void RestoreParamValueRows(CParmValueSet& rs, int16_t ownerKind, int32_t ownerId,
                           std::vector<std::unique_ptr<CValue>>& values);
