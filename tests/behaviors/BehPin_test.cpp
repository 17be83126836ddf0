/*
 * Checks how a behaviour pin is built, copied, compared and stored in an archive. Most tests start
 * from one pin filled with recognisable values, pass it through a copy or a write and read at a
 * chosen file version, and look at what survives. The comparison tests fix which fields count as a
 * difference, and the archive tests fix the record's size and defaults for older versions, down to
 * a record that breaks off early.
 */
#include "behaviors/BehPin.h"

#include <gtest/gtest.h>

#include "Behavior_support.h"
#include "model/Wire.h"
#include "platform/ScriptedUi.h"

namespace {

// Returns a pin with no references yet, so the caller must own it, either through a unique_ptr or
// by AddRef and a later Release. The values set here differ from those of a fresh pin, so a field
// lost in a copy or a load shows up.
CBehPin* FullPin() {
    auto* pin = new CBehPin("Gate", 7, 12, 3);
    pin->m_alias = "G";
    pin->m_id = 5;
    pin->m_mapIndex = 9;
    pin->m_pinGroup = 2;
    pin->m_domain = kDomainDigital;
    pin->m_direction = kDirectionOutput;
    pin->m_defectGrounded = 1;
    pin->m_defectShorted = 1;
    // 2.5 is exact in binary, so the tests can compare it with plain equality after a round trip.
    pin->m_fixedVoltage = 2.5;
    pin->m_beginPair = 1;
    pin->m_endPair = 1;
    pin->m_busIndex = 4;
    pin->m_active = 0;
    return pin;
}

}  // namespace

TEST(CBehPin, ConstructionAndCopies) {
    CBehPin fresh;
    EXPECT_EQ(fresh.GetRefCount(), 0);
    EXPECT_EQ(fresh.m_mapIndex, -1);
    EXPECT_EQ(fresh.m_number, -1);
    EXPECT_EQ(fresh.m_id, -1);
    EXPECT_EQ(fresh.m_busIndex, -1);
    EXPECT_EQ(fresh.m_active, 1);
    EXPECT_EQ(fresh.m_direction, kDirectionNone);
    EXPECT_EQ(fresh.m_domain, kDomainNotSet);

    CBehPin* pin = FullPin();
    // Raises the count from 0 to 1, so the single Release at the end of the test deletes the pin.
    pin->AddRef();
    pin->m_secondIndex = 8;
    CWire wire;
    pin->ConnectWire(&wire);
    pin->SetCurrentWire(&wire);

    // A clone starts detached: no references, no wires, and both indexes back at -1. Differs still
    // reports no difference although the map index went from 9 to -1, so that index is outside the
    // comparison.
    std::unique_ptr<CBehPin> copy(pin->Clone());
    EXPECT_FALSE(copy->Differs(*pin));
    EXPECT_EQ(copy->GetRefCount(), 0);
    EXPECT_EQ(copy->m_mapIndex, -1);
    EXPECT_EQ(copy->m_secondIndex, -1);
    EXPECT_EQ(copy->GetFirstWire(), nullptr);
    EXPECT_EQ(copy->GetCurrentWire(), nullptr);
    EXPECT_EQ(copy->m_id, 5);

    // Assignment keeps more than a clone does: map index 9 and the current wire come across, while
    // the connected wires do not. The target's own count of 1 drops to 0.
    CBehPin assigned;
    assigned.AddRef();
    assigned.AssignFrom(*pin);
    EXPECT_FALSE(assigned.Differs(*pin));
    EXPECT_EQ(assigned.GetRefCount(), 0);
    EXPECT_EQ(assigned.m_mapIndex, 9);
    EXPECT_EQ(assigned.GetCurrentWire(), &wire);
    EXPECT_EQ(assigned.GetFirstWire(), nullptr);
    assigned.SetCurrentWire(nullptr);

    // Deleting the last reference leaves the wire.
    EXPECT_TRUE(wire.HasModelPin(pin));
    pin->Release();
    // Either outcome passes: the wire may drop the entry or keep an emptied slot, as long as it no
    // longer points at the deleted pin.
    EXPECT_EQ(wire.GetModelPinCount() == 0 || wire.GetModelPin(0) == nullptr, true);
}

TEST(CBehPin, DiffersOnWhatTheUserSees) {
    std::unique_ptr<CBehPin> base(FullPin());
    struct Case {
        const char* what;
        void (*change)(CBehPin&);
    };
    // Each change must give a value other than the one FullPin sets, or the case would prove
    // nothing; active goes from 0 to 1, for example. "Gate" against "GATE" shows that letter case
    // counts.
    const Case cases[] = {
        {"name case", [](CBehPin& p) { p.m_name = "GATE"; }},
        {"alias", [](CBehPin& p) { p.m_alias = "g"; }},
        {"position", [](CBehPin& p) { p.m_position = 4; }},
        {"active", [](CBehPin& p) { p.m_active = 1; }},
        {"group", [](CBehPin& p) { p.m_pinGroup = 0; }},
        {"direction", [](CBehPin& p) { p.m_direction = kDirectionInput; }},
        {"domain", [](CBehPin& p) { p.m_domain = kDomainAnalog; }},
        {"open", [](CBehPin& p) { p.m_defectOpen = 1; }},
        {"grounded", [](CBehPin& p) { p.m_defectGrounded = 0; }},
        {"fixed", [](CBehPin& p) { p.m_defectFixedVoltage = 1; }},
        {"shorted", [](CBehPin& p) { p.m_defectShorted = 0; }},
        {"voltage", [](CBehPin& p) { p.m_fixedVoltage = 3; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<CBehPin> other(base->Clone());
        c.change(*other);
        EXPECT_TRUE(base->Differs(*other));
    }
    std::unique_ptr<CBehPin> same(base->Clone());
    same->m_number = 99;  // not shown
    same->m_id = 1;
    EXPECT_FALSE(base->Differs(*same));
}

TEST(CBehPin, ArchiveRoundTripAtEveryGate) {
    struct Case {
        uint16_t version;
        size_t bodyBytes;  // after the new-class tag and name
    };
    // active 2, id 4, name 1+4, number 4, position 4, parent 4, alias 1+1;
    // then map index 4 (30), group 2 (50), domain and direction 4 (51),
    // defects 8 and voltage 8 (56), pairs 4 (58), bus index 2 (71).
    const Case cases[] = {{29, 25}, {30, 29}, {50, 31}, {51, 35},
                          {56, 51}, {58, 55}, {71, 57}, {156, 57}};
    // Added to the body size this gives the whole record: at version 51, 13 + 35 = 48 bytes.
    const size_t header = 2 + 2 + 2 + 7;  // tag, schema, name length, "CBehPin"
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        std::unique_ptr<CBehPin> pin(FullPin());
        // Before version 130 the loader takes one off a nonzero direction, so 2 has to be stored
        // for the output direction to come back.
        if (c.version < 130) pin->m_direction = 2;  // stored as in older files
        const std::vector<uint8_t> bytes = StoreObject(*pin, c.version);
        EXPECT_EQ(bytes.size(), header + c.bodyBytes);
        std::unique_ptr<CBehPin> back(LoadObject<CBehPin>(bytes, c.version));
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->m_name, "Gate");
        EXPECT_EQ(back->m_alias, "G");
        EXPECT_EQ(back->m_number, 7);
        EXPECT_EQ(back->m_position, 3);
        EXPECT_EQ(back->m_parentId, 12);
        EXPECT_EQ(back->m_id, 5);
        EXPECT_EQ(back->m_active, 0);
        // A field the file version lacks must load as the default of a fresh pin, here -1 rather
        // than 0.
        EXPECT_EQ(back->m_mapIndex, c.version >= 30 ? 9 : -1);
        EXPECT_EQ(back->m_pinGroup, c.version >= 50 ? 2 : 0);
        EXPECT_EQ(back->m_domain, c.version >= 51 ? kDomainDigital : kDomainNotSet);
        EXPECT_EQ(back->m_defectShorted, c.version >= 56 ? 1 : 0);
        EXPECT_EQ(back->m_fixedVoltage, c.version >= 56 ? 2.5 : 0.0);
        EXPECT_EQ(back->m_endPair, c.version >= 58 ? 1 : 0);
        EXPECT_EQ(back->m_busIndex, c.version >= 71 ? 4 : -1);
        // Older files count directions from 1 with 0 for none.
        if (c.version >= 130) {
            EXPECT_EQ(back->m_direction, kDirectionOutput);
        } else if (c.version >= 51) {
            EXPECT_EQ(back->m_direction, kDirectionOutput);  // 2 read as 1
        } else {
            EXPECT_EQ(back->m_direction, kDirectionNone);  // nothing stored: 0, none
        }
    }
}

// Versions 129 and 130 sit on either side of the change: a stored 3 loads as 2 from the first and
// as 3 from the second, and 0 means none in the older one.
TEST(CBehPin, OlderDirectionCodes) {
    for (int stored : {0, 1, 2, 3}) {
        SCOPED_TRACE(stored);
        CBehPin pin("A", 0, 0, 0);
        pin.m_direction = stored;
        std::unique_ptr<CBehPin> back(LoadObject<CBehPin>(StoreObject(pin, 129), 129));
        EXPECT_EQ(back->m_direction, stored == 0 ? kDirectionNone : stored - 1);
        std::unique_ptr<CBehPin> now(LoadObject<CBehPin>(StoreObject(pin, 130), 130));
        EXPECT_EQ(now->m_direction, stored);
    }
}

TEST(CBehPin, AliasOfVersion14FilesIsWrittenButNotRead) {
    CBehPin pin("Name", 1, 2, 3);
    pin.m_alias = "Alias";
    std::vector<uint8_t> bytes = StoreObject(pin, 14);
    FileVersionScope scope(14, 14);
    // The archive is read directly so that its position is still at hand after the pin has loaded,
    // which lets the test pick up the unread alias.
    Archive ar(bytes);
    std::unique_ptr<CBehPin> back(ar.ReadObjectAs<CBehPin>());
    EXPECT_EQ(back->m_alias, "");
    EXPECT_EQ(ar.ReadString(), "Alias");  // left for the next reader
}

TEST(CBehPin, TruncatedRecordIsReportedAndStopsTheLoad) {
    ScriptedUi ui;
    CBehPin pin("A", 0, 0, 0);
    std::vector<uint8_t> bytes = StoreObject(pin, 156);
    // Only the tail is cut, so the class header stays whole and the failure comes while the pin
    // reads its own fields. The error must reach the caller as well as put exactly one message
    // before the user.
    bytes.resize(bytes.size() - 3);
    FileVersionScope scope(156, 156);
    Archive ar(bytes);
    EXPECT_THROW(ar.ReadObject(), ArchiveError);
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{"exception in TModelPin::Serialize"});
}
