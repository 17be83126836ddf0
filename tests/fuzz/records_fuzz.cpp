// Value, model and behavior records: a mode byte, a version word, a flags
// byte (bit 0: the template archive flag; bit 7: the mode byte picks one of
// the four template records instead), then the archive.
#include <cstdint>
#include <span>

#include "behaviors/Behavior.h"
#include "behaviors/PrimitiveModel.h"
#include "fuzz/fuzz_entry.h"
#include "model/ElementInList.h"
#include "model/Value.h"
#include "partsdb/BehaviorTemplate.h"
#include "partsdb/PartTemplate.h"
#include "partsdb/PrimitiveModelTemplate.h"
#include "partsdb/SymbolTemplate.h"
#include "platform/Archive.h"
#include "platform/FileVersion.h"
#include "platform/ScriptedUi.h"

namespace {

// Feeds one input to one reader, picked from the leading bytes, and ends the input quietly if that
// reader throws ArchiveError. Scope objects hold the file version and the template flag for the
// whole read and undo them on every way out. Values and templates are locals that read themselves,
// while tagged objects come back as raw pointers, so ReadObjectRecord must free them through Free.
// Free releases list elements through their own Release and deletes other objects.
void Free(Persistent* obj) {
    if (obj == nullptr) return;
    if (obj->IsKindOf(Z9_CLASS(CElementInList))) {
        static_cast<CElementInList*>(obj)->Release();
    } else {
        delete obj;
    }
}

void ReadObjectRecord(Archive& in, const ClassRecord* expected) {
    Persistent* obj = in.ReadObject(expected);
    in.Adopt(obj);
    try {
        in.FinishLoad();
    } catch (...) {
        // The raw pointer is the one handle this function has on the object, so it is freed before
        // the error travels on.
        Free(obj);
        throw;
    }
    Free(obj);
}

// Clears the flag on leaving rather than restoring its former value, so these scopes must not be
// nested. Without it a set flag would carry over into the next input.
struct TemplateFlagScope {
    explicit TemplateFlagScope(bool on) { TemplateArchiveFlag = on; }
    ~TemplateFlagScope() { TemplateArchiveFlag = false; }
};

// A template reads its own record, not a tagged object.
template <class T>
void ReadTemplateRecord(Archive& in) {
    T made;
    in.ReadWhole([&] { made.Serialize(in); });
}

}  // namespace

Z9_FUZZ_ENTRY(records)(const uint8_t* data, size_t size) {
    if (size < 4) return 0;
    // A first byte of 7 gives mode 2, a CPrimitiveModel; with bit 7 of the flags set, 7 % 4 = 3
    // picks CSymbolTemplate instead.
    const int mode = data[0] % 5;
    // Low byte first: bytes 34 12 (hex) make version 0x1234.
    const uint16_t version = static_cast<uint16_t>(data[1] | data[2] << 8);
    FileVersionScope versions(version, version);
    TemplateFlagScope templates((data[3] & 1) != 0);
    ScriptedUi ui;  // takes the messages a damaged record shows
    try {
        Archive in(std::span<const uint8_t>(data + 4, size - 4));
        if ((data[3] & 0x80) != 0) {
            switch (data[0] % 4) {
                case 0:
                    ReadTemplateRecord<CPartTemplate>(in);
                    break;
                case 1:
                    ReadTemplateRecord<CPrimitiveBehaviorTemplate>(in);
                    break;
                case 2:
                    ReadTemplateRecord<CPrimitiveModelTemplate>(in);
                    break;
                default:
                    ReadTemplateRecord<CSymbolTemplate>(in);
                    break;
            }
            return 0;
        }
        switch (mode) {
            case 0: {
                CValue v;
                v.Serialize(in);
                break;
            }
            case 1: {
                CValue v;
                v.LoadStream(in);
                break;
            }
            case 2:
                ReadObjectRecord(in, Z9_CLASS(CPrimitiveModel));
                break;
            case 3:
                ReadObjectRecord(in, Z9_CLASS(CBehavior));
                break;
            default:
                ReadObjectRecord(in, nullptr);
                break;
        }
    } catch (const ArchiveError&) {
    }
    return 0;
}
