#include "document/CircuitFile.h"

#include "document/CktDoc.h"
#include "platform/Archive.h"
#include "platform/FileVersion.h"
#include "platform/Ui.h"

void WriteCircuitHeader(Archive& ar, uint16_t version) {
    ar.WriteDWord(0);
    ar.WriteWord(version);
    ar.WriteRaw(kCircuitSignature, sizeof(kCircuitSignature));
    uint8_t filler[kCircuitFillerSize];
    for (uint8_t& byte : filler) byte = 'z';
    filler[kCircuitFillerSize - 1] = 0;
    ar.WriteRaw(filler, sizeof(filler));
}

uint16_t ScanCircuitSignature(Archive& ar) {
    // The two bytes read just before the current one.
    uint8_t beforeLast = 0, last = 0;
    auto next = [&ar] {
        if (ar.AtEnd()) throw ArchiveError("end of file before the circuit signature");
        return ar.ReadByte();
    };
    for (;;) {
        const uint8_t byte = next();
        if (byte != static_cast<uint8_t>(kCircuitSignature[0])) {
            beforeLast = last;
            last = byte;
            continue;
        }
        const uint16_t version = static_cast<uint16_t>(beforeLast | (last << 8));
        uint8_t previous = byte;
        size_t matched = 1;
        for (; matched < sizeof(kCircuitSignature); ++matched) {
            const uint8_t current = next();
            if (current != static_cast<uint8_t>(kCircuitSignature[matched])) {
                // The byte that ended the attempt is not tried as a start.
                beforeLast = previous;
                last = current;
                break;
            }
            previous = current;
        }
        if (matched == sizeof(kCircuitSignature)) return version;
    }
}

void SkipCircuitFiller(Archive& ar) {
    uint8_t filler[kCircuitFillerSize];
    ar.ReadRaw(filler, sizeof(filler));
}

bool CCktDoc::ReadCircuitHeader(Archive& ar) {
    try {
        const uint16_t version = ScanCircuitSignature(ar);
        m_versionRead = static_cast<int16_t>(version);
        FileVersionRead = version;
        return true;
    } catch (const ArchiveError&) {
        // Reading on with a version the file never gave would take the body
        // for something it is not; the open fails instead.
        Ui::Get().MessageBox("Problem opening circuit.", MsgButtons::Ok, MsgIcon::Warning);
        return false;
    }
}
