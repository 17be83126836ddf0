#pragma once
// Cuts the engine's output byte stream back into the units of its line
// protocol. A pipe keeps no message boundaries, and a value record may hold
// any byte (LF included), so records cannot be found by splitting at LF:
// the framer follows the blocks that carry records (a data point from
// ">DATAB"/">DATA_MC" to ">ENDDATA", a numeric property list from ">PROP"
// to ">ENDPROP") and takes a record by its length byte there.

#include <cstddef>
#include <string>
#include <string_view>

struct EngineUnit {
    enum class Kind { Line, Record };
    Kind kind = Kind::Line;
    // A line without its LF, or a whole record: length byte, L bytes and
    // the terminator.
    std::string bytes;
};

class EngineStreamFramer {
public:
    // Adds bytes as read from the pipe, in any sizes.
    void Feed(std::string_view bytes);
    // The stream has ended: what it ended in the middle of (a line without
    // its LF, a record shorter than its length) is no unit, as its end may
    // have held anything; its bytes are dropped. Only a last line that is a
    // whole tag without fields (">ENDSESSION") needs no LF to be a unit.
    void Finish();
    // Takes the next complete unit; false when more bytes are needed.
    bool Next(EngineUnit& unit);

    bool InRecordBlock() const { return m_recordBlock; }
    size_t Buffered() const { return m_buffer.size() - m_offset; }
    // The stream ended inside a unit, whose bytes were dropped.
    bool EndedInsideUnit() const { return m_endedInside; }

private:
    bool TakeLine(EngineUnit& unit);
    void FollowTag(std::string_view line);
    // At the stream's end: the rest is a unit cut short.
    bool DropRest();

    std::string m_buffer;
    size_t m_offset = 0;
    bool m_recordBlock = false;
    bool m_finished = false;
    bool m_endedInside = false;
};
