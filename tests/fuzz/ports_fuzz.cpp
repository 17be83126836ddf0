// Port and clock records: a kind byte (even: a model record of the port
// family, the clock's included; odd: a part record of the port family,
// the clock's and the switches' included), a version word, then the
// archive. What reads is copied and written back at the current version
// and read again.
#include <cstdint>
#include <memory>
#include <span>

#include "digital/Clock.h"
#include "digital/PortParts.h"
#include "digitalmodels/PortModels.h"
#include "fuzz/fuzz_entry.h"
#include "platform/Archive.h"
#include "platform/FileVersion.h"
#include "platform/ScriptedUi.h"

namespace {

void Free(Persistent* obj) {
    if (obj == nullptr) return;
    if (obj->IsKindOf(Z9_CLASS(CElementInList))) {
        static_cast<CElementInList*>(obj)->Release();
    } else {
        delete obj;
    }
}

struct Held {
    explicit Held(Persistent* obj) : obj(obj) {}
    ~Held() { Free(obj); }
    Persistent* obj;
};

Persistent* ReadRecord(std::span<const uint8_t> bytes, const ClassRecord* expected) {
    Archive in(bytes);
    Persistent* obj = in.ReadObject(expected);
    in.Adopt(obj);
    try {
        in.FinishLoad();
    } catch (...) {
        Free(obj);
        throw;
    }
    return obj;
}

}  // namespace

Z9_FUZZ_ENTRY(ports)(const uint8_t* data, size_t size) {
    if (size < 3) return 0;
    const ClassRecord* expected =
        (data[0] & 1) == 0 ? TPortModel::StaticClassRecord() : TPort::StaticClassRecord();
    const uint16_t version = static_cast<uint16_t>(data[1] | data[2] << 8);
    ScriptedUi ui;
    try {
        std::vector<uint8_t> again;
        {
            FileVersionScope versions(version, version);
            Held read(ReadRecord(std::span<const uint8_t>(data + 3, size - 3), expected));
            if (read.obj == nullptr) return 0;
            auto* element = static_cast<CElementInList*>(read.obj);
            Held copy(element->Clone());
            FileVersionScope current(kFileVersionCurrent, kFileVersionCurrent);
            Archive out;
            out.WriteObject(read.obj);
            again = out.Bytes();
        }
        FileVersionScope current(kFileVersionCurrent, kFileVersionCurrent);
        Held back(ReadRecord(again, expected));
    } catch (const std::exception&) {
        // A damaged record is refused; what it read is let go.
    }
    return 0;
}
