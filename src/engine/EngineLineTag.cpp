/*
 * Classifies engine lines by comparing their start, case folded, with one table of tag texts.
 * MatchEngineLineTag turns a line into a tag and EngineLineTagText turns a tag back into text.
 * IsWholeFieldlessTag uses both, in that order, to tell whether a line is nothing but its tag. The
 * table is constant, so calls share no changing state.
 */
#include "engine/EngineLineTag.h"

namespace {

struct TagEntry {
    std::string_view text;
    EngineLineTag tag;
};

// Texts must be upper case, since only the line is folded before comparing. Where several texts
// share a tag, the first is the one EngineLineTagText returns: ">ERR" for Error, ">NOTE" for
// Warning.
constexpr TagEntry kTags[] = {
    {">DATAB", EngineLineTag::DataB},
    {">DATA_MC", EngineLineTag::DataMC},
    {">ENDDEVICES", EngineLineTag::EndDevices},
    {">ENDMODELS", EngineLineTag::EndModels},
    {">ENDPROP", EngineLineTag::EndProp},
    {">ENDMODELPROP", EngineLineTag::EndModelProp},
    {">ENDDEVICETYPE", EngineLineTag::EndDeviceType},
    {">ENDDATA", EngineLineTag::EndData},
    {">EVTDICT", EngineLineTag::EvtDict},
    {">DBNAME", EngineLineTag::DbName},
    {">TABLENAME", EngineLineTag::TableName},
    {">REZERDICT", EngineLineTag::RezerDict},
    {">ENDREZERDICT", EngineLineTag::EndRezerDict},
    {">ENDDICT", EngineLineTag::EndDict},
    {">EVTDATA", EngineLineTag::EvtData},
    {">DEVICETYPE", EngineLineTag::DeviceType},
    {">DEVICES", EngineLineTag::Devices},
    {">MODELS", EngineLineTag::Models},
    {">MODELPROP", EngineLineTag::ModelProp},
    {">MODELTYPE", EngineLineTag::ModelType},
    {">PROP", EngineLineTag::Prop},
    {">STRINGPROP", EngineLineTag::StringProp},
    {">BEGINANAL_", EngineLineTag::BeginAnal},
    {">ENDDCOP", EngineLineTag::EndDcop},
    {">ENDANAL", EngineLineTag::EndAnal},
    {">ENDSESSION", EngineLineTag::EndSession},
    {">ABORTED", EngineLineTag::Aborted},
    {">ERR", EngineLineTag::Error},
    {"#ERR", EngineLineTag::Error},
    {">FATAL", EngineLineTag::Error},
    {">NOTE", EngineLineTag::Warning},
    {">***", EngineLineTag::Warning},
    {">WARNING", EngineLineTag::Warning},
};

// Tags are ASCII: folding a-z is all the upper-casing they need, without a
// library call per character (every line of a run is matched several times).
bool StartsWithUpper(std::string_view line, std::string_view tag) {
    // Keeps line[i] in range below; a cut ">DAT" matches nothing.
    if (line.size() < tag.size()) return false;
    for (size_t i = 0; i < tag.size(); ++i) {
        const char c = line[i];
        if ((c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c) != tag[i]) return false;
    }
    return true;
}

}  // namespace

EngineLineTag MatchEngineLineTag(std::string_view line) {
    // Every tag begins with '>' or '#'.
    if (line.empty() || (line[0] != '>' && line[0] != '#')) return EngineLineTag::None;
    // Text after the tag is ignored, so ">error 5" gives Error through ">ERR".
    for (const TagEntry& entry : kTags)
        if (StartsWithUpper(line, entry.text)) return entry.tag;
    return EngineLineTag::None;
}

bool IsWholeFieldlessTag(std::string_view line) {
    // Only the local view shrinks. Leading blanks stay, and such a line matches no tag.
    while (!line.empty() && (line.back() == ' ' || line.back() == '\t' || line.back() == '\r'))
        line.remove_suffix(1);
    switch (const EngineLineTag tag = MatchEngineLineTag(line)) {
        case EngineLineTag::EndDevices:
        case EngineLineTag::EndModels:
        case EngineLineTag::EndProp:
        case EngineLineTag::EndModelProp:
        case EngineLineTag::EndDeviceType:
        case EngineLineTag::EndData:
        case EngineLineTag::EvtDict:
        case EngineLineTag::RezerDict:
        case EngineLineTag::EndRezerDict:
        case EngineLineTag::EndDict:
        case EngineLineTag::EvtData:
        case EngineLineTag::Devices:
        case EngineLineTag::Models:
        case EngineLineTag::ModelProp:
        case EngineLineTag::Prop:
        case EngineLineTag::StringProp:
        case EngineLineTag::EndDcop:
        case EngineLineTag::EndAnal:
        case EngineLineTag::EndSession:
        case EngineLineTag::Aborted:
            // The prefix already matched, so equal length means nothing follows: ">ENDDATA" with a
            // CR trims to 8 characters and passes, ">ENDDATA1" has 9 and fails. This needs tags
            // with a single spelling, as those listed here have.
            return line.size() == EngineLineTagText(tag).size();
        default:
            return false;
    }
}

std::string_view EngineLineTagText(EngineLineTag tag) {
    for (const TagEntry& entry : kTags)
        if (entry.tag == tag) return entry.text;
    // None has no table entry and gives an empty view.
    return {};
}
