// The bus part's archive record.
#include <memory>

#include "parts/Bus.h"
#include "platform/Archive.h"
#include "platform/FileVersion.h"

// The framework's serializable array of 16-bit words, the form each of the
// bus's per-bit lists takes in the file.
class CWordArray : public Persistent {
    Z9_DECLARE_SERIAL(CWordArray)

public:
    // Held by the load until the bus has copied it out.
    bool HoldForLoad() override { return true; }
    void Serialize(Archive& ar) override {
        if (ar.IsStoring())
            ar.WriteWordArray(words);
        else
            words = ar.ReadWordArray();
    }
    std::vector<uint16_t> words;
};

Z9_IMPLEMENT_SERIAL(CWordArray, Persistent, 0)

namespace {

// Each item takes at least one byte: a larger count is a damaged file.
uint32_t ReadBoundedCount(Archive& ar, const char* what) {
    const uint32_t count = ar.ReadDWord();
    if (count > ar.Bytes().size() - ar.Position()) ar.Fail(std::string("bus ") + what + " count");
    return count;
}

}  // namespace

void TBus::Serialize(Archive& ar) {
    CPart::Serialize(ar);
    if (ar.IsStoring()) {
        ar << m_mainBitCount << m_tapBitCount;
        for (const TapList& taps : m_tapConnections) {
            ar.WriteDWord(static_cast<uint32_t>(taps.size()));
            for (const auto& tap : taps) ar << tap->GetIndex() << tap->count << tap->start;
        }
        ar << m_plainMode << m_boundPinCount;
        ar.WriteDWord(static_cast<uint32_t>(m_bitConnections.size()));
        m_archivedBitLists.clear();
        for (const std::vector<uint16_t>& bits : m_bitConnections) {
            auto list = std::make_shared<CWordArray>();
            list->words = bits;
            m_archivedBitLists.push_back(list);
            ar.WriteObject(list.get());
        }
        if (FileVersionWritten > 100) ar << m_hideConnectionLabels;
        return;
    }
    ar >> m_mainBitCount >> m_tapBitCount;
    for (TapList& taps : m_tapConnections) {
        taps.clear();
        const uint32_t count = ReadBoundedCount(ar, "tap");
        for (uint32_t i = 0; i < count; ++i) {
            auto tap = std::make_unique<TConnect>();
            int32_t index = 0;
            ar >> index >> tap->count >> tap->start;
            tap->SetIndex(index);
            taps.push_back(std::move(tap));
        }
    }
    ar >> m_plainMode >> m_boundPinCount;
    m_bitConnections.clear();
    const uint32_t lists = ReadBoundedCount(ar, "bit list");
    for (uint32_t i = 0; i < lists; ++i) {
        auto* list = ar.ReadObjectAs<CWordArray>();
        m_bitConnections.push_back(list != nullptr ? list->words : std::vector<uint16_t>{});
        if (list != nullptr && ar.IsHeldByLoad(list)) ar.Discard(list);
    }
    if (FileVersionRead > 100) ar >> m_hideConnectionLabels;
    CreatePins();
}
