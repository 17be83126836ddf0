#pragma once
// The tags of the engine's tagged lines, matched as the session matches
// them: on the upper-cased line, as a prefix, in a fixed order (the order
// matters: ">ENDDATA" must win over ">END..." tags tested later, ">PROP"
// is tested after ">MODELPROP").

#include <string_view>

enum class EngineLineTag {
    None,
    DataB,
    DataMC,
    EndDevices,
    EndModels,
    EndProp,
    EndModelProp,
    EndDeviceType,
    EndData,
    EvtDict,
    DbName,
    TableName,
    RezerDict,
    EndRezerDict,
    EndDict,
    EvtData,
    DeviceType,
    Devices,
    Models,
    ModelProp,
    ModelType,
    Prop,
    StringProp,
    BeginAnal,
    EndDcop,
    EndAnal,
    EndSession,
    Aborted,
    Error,    // ">ERR", "#ERR", ">FATAL"
    Warning,  // ">NOTE", ">***", ">WARNING"
};

// The tag a line carries, or None for comment, plain and untagged lines.
EngineLineTag MatchEngineLineTag(std::string_view line);

// Whether the line is the whole of a tag that carries no fields (">ENDDATA",
// ">ENDSESSION", ">ABORTED"), blanks and CR after it aside: such a line says
// all it has to say even where the stream ends right after it, while a cut
// line of any other kind may have lost part of its field (">DATAB 3.8225e-0")
// or of its tag (">ENDDEVICE" for ">ENDDEVICETYPE").
bool IsWholeFieldlessTag(std::string_view line);

// The text of the tag as it is sent (">BEGINANAL_", ">DATAB", ...); the
// first of its spellings for Error and Warning.
std::string_view EngineLineTagText(EngineLineTag tag);
