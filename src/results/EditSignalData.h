#pragma once
// The "Edit Signal" dialog's data: a signal's name, expression text (the
// dialog compiles it), colour, shown state, marks, units and index name,
// edited on a graph or a result. RunDialog shows it.
#include <cstdint>
#include <string>

#include "platform/Geometry.h"
#include "results/RefCounted.h"
#include "results/VirtualExpression.h"

class CGraphDoc;
class CSimulationResult;

struct CEditSignalDlgData {
    // What the dialog works on (either may be null).
    CGraphDoc* graph = nullptr;
    CSimulationResult* result = nullptr;

    std::string name;
    std::string expressionText;
    // The expression the dialog compiled from the text on OK; none when the
    // text did not compile or was left alone.
    Ref<CVirtualExpression> expression;
    COLORREF color = 0;
    bool shown = true;
    bool indexFlag = false;
    bool primitive = false;
    bool operand = false;
    std::string units;
    bool singleMark = false;
    std::string indexName;
    // Where the signal stands or will stand in its list.
    int position = 0;
};
