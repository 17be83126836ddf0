/*
 * Turns a byte stream that arrives in arbitrary pieces into lines and value records. Feed()
 * appends to one buffer, and Next() takes units from m_offset on until it returns false. Each line
 * taken passes through FollowTag(), which sets whether the bytes after it may be records, so units
 * have to be taken strictly in order.
 */
#include "engine/EngineStreamFramer.h"

#include "engine/EngineLineTag.h"
#include "engine/ValueRecord.h"

void EngineStreamFramer::Feed(std::string_view bytes) {
    // Taken bytes are erased only once they fill at least half the buffer, so an erase never moves
    // more bytes than it frees: at offset 50 of 100 it moves 50, at offset 49 it waits.
    if (m_offset > 0 && m_offset * 2 >= m_buffer.size()) {
        m_buffer.erase(0, m_offset);
        m_offset = 0;
    }
    m_buffer.append(bytes);
}

void EngineStreamFramer::Finish() { m_finished = true; }

void EngineStreamFramer::FollowTag(std::string_view line) {
    switch (MatchEngineLineTag(line)) {
        case EngineLineTag::DataB:
        case EngineLineTag::DataMC:
        case EngineLineTag::Prop:
            m_recordBlock = true;
            break;
        case EngineLineTag::EndData:
        case EngineLineTag::EndProp:
        case EngineLineTag::StringProp:
        case EngineLineTag::EndSession:
        case EngineLineTag::Aborted:
            m_recordBlock = false;
            break;
        default:
            break;
    }
}

bool EngineStreamFramer::DropRest() {
    // Nothing stays buffered after this, so later calls of Next() return false at once.
    m_offset = m_buffer.size();
    m_recordBlock = false;
    m_endedInside = true;
    return false;
}

bool EngineStreamFramer::TakeLine(EngineUnit& unit) {
    size_t lf = m_buffer.find('\n', m_offset);
    size_t end = lf;
    if (lf == std::string::npos) {
        if (!m_finished) return false;
        end = m_buffer.size();
        if (!IsWholeFieldlessTag(std::string_view(m_buffer).substr(m_offset))) return DropRest();
    }
    unit.kind = EngineUnit::Kind::Line;
    unit.bytes.assign(m_buffer, m_offset, end - m_offset);
    m_offset = lf == std::string::npos ? end : lf + 1;
    FollowTag(unit.bytes);
    return true;
}

bool EngineStreamFramer::Next(EngineUnit& unit) {
    if (m_offset >= m_buffer.size()) return false;
    const unsigned char first = static_cast<unsigned char>(m_buffer[m_offset]);
    // These four characters start a line even inside a block, although their codes (62, 35, 42 and
    // 10) could also be read as length bytes.
    const bool mayBeRecord = m_recordBlock && first != '>' && first != '#' && first != '*' &&
                             first != '\n' && ValueRecordSize(first) != 0;
    if (!mayBeRecord) {
        if (m_recordBlock && first != '>' && first != '#' && first != '*' && first != '\n')
            m_recordBlock = false;  // no length byte: the block ends here, as the session reads it
        return TakeLine(unit);
    }
    const size_t size = ValueRecordSize(first);
    // Nothing has been taken yet, so the next call starts again at the same length byte with more
    // data behind it.
    if (Buffered() < size) return m_finished ? DropRest() : false;
    std::string_view bytes(m_buffer.data() + m_offset, size);
    if (!IsValueRecord(bytes)) {
        m_recordBlock = false;  // an impossible layout closes the block; read it as a line
        return TakeLine(unit);
    }
    unit.kind = EngineUnit::Kind::Record;
    unit.bytes.assign(bytes);
    m_offset += size;
    return true;
}
