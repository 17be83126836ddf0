/*
 * Feeds a table of sample engine lines to MatchEngineLineTag and compares the tag that comes back,
 * then reads the text of one tag with EngineLineTagText. The samples mix letter case, add
 * arguments behind the tag, and include lines that look close to a tag but yield None.
 */
#include "engine/EngineLineTag.h"

namespace {

TEST(EngineLineTag, MatchesUpperCasedPrefixesInOrder) {
    // Prefixes that begin alike show where the match ends: ">DATAB 1e-3" is DataB although an
    // argument follows, but ">DATA" alone is None, being shorter than both ">DATAB" and
    // ">DATA_MC". "#err x" counts as an error while "#NOTE" gives None.
    const struct {
        const char* line;
        EngineLineTag tag;
    } cases[] = {
        {">DATAB 1e-3", EngineLineTag::DataB},
        {">datab", EngineLineTag::DataB},
        {">DATA_MC 2", EngineLineTag::DataMC},
        {">ENDDATA", EngineLineTag::EndData},
        {">EndDevices", EngineLineTag::EndDevices},
        {">ENDMODELPROP", EngineLineTag::EndModelProp},
        {">ENDPROP", EngineLineTag::EndProp},
        {">ENDDEVICETYPE", EngineLineTag::EndDeviceType},
        {">ENDDICT", EngineLineTag::EndDict},
        {">EVTDICT", EngineLineTag::EvtDict},
        {">EVTDATA", EngineLineTag::EvtData},
        {">DEVICETYPE Resistor", EngineLineTag::DeviceType},
        {">DEVICES", EngineLineTag::Devices},
        {">MODELS", EngineLineTag::Models},
        {">MODELPROP", EngineLineTag::ModelProp},
        {">MODELTYPE BJT", EngineLineTag::ModelType},
        {">PROP", EngineLineTag::Prop},
        {">STRINGPROP", EngineLineTag::StringProp},
        {">BeginAnal_tran", EngineLineTag::BeginAnal},
        {">ENDDCOP", EngineLineTag::EndDcop},
        {">ENDANAL", EngineLineTag::EndAnal},
        {">ENDSESSION", EngineLineTag::EndSession},
        {">ABORTED 0.0000", EngineLineTag::Aborted},
        {">ERR singular", EngineLineTag::Error},
        {"#err x", EngineLineTag::Error},
        {">FATAL", EngineLineTag::Error},
        {">NOTE", EngineLineTag::Warning},
        {">*** x", EngineLineTag::Warning},
        {">WARNING", EngineLineTag::Warning},
        {">REZERDICT", EngineLineTag::RezerDict},
        {">ENDREZERDICT", EngineLineTag::EndRezerDict},
        {">DBNAME x", EngineLineTag::DbName},
        {">TABLENAME", EngineLineTag::TableName},
        {">MESSAGE: aborting", EngineLineTag::None},
        {"* comment", EngineLineTag::None},
        {"#NOTE", EngineLineTag::None},
        {"", EngineLineTag::None},
        {">DATA", EngineLineTag::None},
    };
    for (const auto& c : cases) EXPECT_EQ(MatchEngineLineTag(c.line), c.tag) << c.line;
    // The text ends in an underscore, so in ">BeginAnal_tran" the part left behind the tag is
    // "tran".
    EXPECT_EQ(EngineLineTagText(EngineLineTag::BeginAnal), ">BEGINANAL_");
}

}  // namespace
