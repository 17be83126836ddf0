// How ngspice's printed lines are sorted into error, warning, note and
// comment lines of the engine protocol.

#include "EngineMessage.h"

#include <gtest/gtest.h>

namespace {

TEST(EngineMessage, LinesAreSortedByWhatTheySay) {
    const struct {
        const char* lower;
        EngineMessageClass expected;
    } cases[] = {
        {"error on line 4 or its substitute:", EngineMessageClass::Error},
        {"error: circuit not parsed.", EngineMessageClass::Error},
        {"error: transient op failed, timestep too small", EngineMessageClass::Error},
        {"run simulation(s) aborted", EngineMessageClass::Error},
        {"could not find a valid modelname error", EngineMessageClass::Error},
        // Warnings stay warnings even when they speak of an error.
        {"warning: singular matrix:  check node v1#branch", EngineMessageClass::Warning},
        {"warning: error in parameter, default used", EngineMessageClass::Warning},
        {"trying gmin =   1.0000e-03 warning: further gmin increment", EngineMessageClass::Warning},
        {"get error: no such parameter", EngineMessageClass::Warning},
        {"note: starting dynamic gmin stepping", EngineMessageClass::Note},
        {"error: couldn't stop ngspice", EngineMessageClass::Note},
        {"doing analysis at temp = 27.000000 and tnom = 27.000000", EngineMessageClass::Chatter},
        {"no. of data rows : 4", EngineMessageClass::Chatter},
        {"", EngineMessageClass::Chatter},
    };
    for (const auto& c : cases) EXPECT_EQ(ClassifyEngineMessage(c.lower), c.expected) << c.lower;
}

}  // namespace
