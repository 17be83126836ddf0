#pragma once
// A drawn circuit set by a stimulus file through Do Command File, read
// back trace by trace as the changes each one made.
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "digital/DigitalSignal.h"
#include "digital/port_support.h"
#include "starter_drawing_support.h"

class CommandFileRoadTest : public StarterDrawingTest {
protected:
    using TraceChanges = std::vector<std::pair<int64_t, int64_t>>;

    // Runs the stimulus from its file through the command (Reset first).
    std::map<std::string, TraceChanges> Run(CCktDoc& doc, const std::string& file) {
        ui.AnswerFile(file);
        doc.OnCommand(40212);
        std::map<std::string, TraceChanges> out;
        CDigitalSimResDoc* results = doc.GetDigitalResults();
        for (int i = 0; i < results->GetTraceCount(); ++i)
            if (TDigitalSignal* t = results->TraceAt(i)) out[t->GetName()] = ports::Edges(t);
        return out;
    }
};
