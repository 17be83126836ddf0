/*
 * Checks the file record of a parameter definition, the rules by which two definitions count as
 * different, and copying. Each test starts from the same filled sample, so a lost or swapped field
 * shows up against known values. The record tests store and load at a chosen file version, because
 * the version decides whether the last field is written. DiffersFrom passes over several fields,
 * so the tests that rely on it check some of those one by one.
 */
#include "behaviors/ParmDefn.h"

#include <gtest/gtest.h>

#include <memory>

#include "Behavior_support.h"
#include "platform/FileVersion.h"

namespace {

// The typical value is left unset and shows as an empty string in the record. The input and output
// marks are nonzero values other than 1, so a record that reduced them to 0 or 1 would be noticed.
CParmDefn SampleDefn() {
    CParmDefn d;
    d.m_modelId = 7;
    d.m_defaultValue = "27";
    d.m_description = "T";
    d.m_ownerId = -1;
    d.m_modelType = "Process";
    d.m_name = "tnom";
    d.m_units = "C";
    d.m_flags = 0x3004;
    d.m_isInput = 0x2000;
    d.m_isOutput = 0x1000;
    d.m_arrayIndex = 5;
    d.m_paramId = 130;
    d.m_isRequired = 1;
    return d;
}

// Takes ownership of the loaded object, so it is freed even when an assertion ends the test early.
std::unique_ptr<CParmDefn> Loaded(const std::vector<uint8_t>& bytes, uint16_t version) {
    return std::unique_ptr<CParmDefn>(LoadObject<CParmDefn>(bytes, version));
}

}  // namespace

// Pins the order and width of the fields; a change to either would make existing files unreadable.
// Numbers go lowest byte first, so flags 0x3004 are 04 30 00 00, and a string follows its length
// byte.
TEST(ParmDefn, RecordBytesAtCurrentVersion) {
    const std::vector<uint8_t> expected = {
        0xFF, 0xFF, 0x00, 0x00, 0x09, 0x00, 'C', 'P', 'a', 'r', 'm', 'D', 'e', 'f', 'n',  // class
        0x07, 0x00, 0x00, 0x00,                        // model id
        0x00,                                          // typical value
        0x02, '2',  '7',                               // default value
        0x01, 'T',                                     // description
        0xFF, 0xFF, 0xFF, 0xFF,                        // owner id
        0x07, 'P',  'r',  'o',  'c',  'e',  's', 's',  // model type
        0x04, 't',  'n',  'o',  'm',                   // name
        0x01, 'C',                                     // units
        0x04, 0x30, 0x00, 0x00,                        // flags
        0x00, 0x20, 0x00, 0x10, 0x05, 0x00,            // is input, is output, array index
        0x82, 0x00, 0x00, 0x00,                        // parameter id
        0x01, 0x00,                                    // is required
    };
    EXPECT_EQ(StoreObject(SampleDefn(), kFileVersionCurrent), expected);
}

TEST(ParmDefn, RoundTripAtTheRequiredFlagGate) {
    struct Case {
        uint16_t version;
        size_t size;
        int16_t required;
    } cases[] = {{51, 58, 0}, {52, 60, 1}, {156, 60, 1}};
    // The required mark takes two bytes and is written from version 52 on: 58 bytes at 51, 60 at
    // 52. Read back at 51 it is 0, although the sample has 1.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        const std::vector<uint8_t> bytes = StoreObject(SampleDefn(), c.version);
        EXPECT_EQ(bytes.size(), c.size);
        std::unique_ptr<CParmDefn> back = Loaded(bytes, c.version);
        ASSERT_TRUE(back);
        EXPECT_EQ(back->m_isRequired, c.required);
        CParmDefn expected = SampleDefn();
        // DiffersFrom counts this field, so the expected object needs the value that the version
        // can carry.
        expected.m_isRequired = c.required;
        EXPECT_FALSE(back->DiffersFrom(expected));
        EXPECT_EQ(back->m_units, "C");
        EXPECT_EQ(back->m_ownerId, -1);
        EXPECT_EQ(back->m_paramId, 130);
        EXPECT_EQ(back->m_isOutput, 0x1000);
    }
}

TEST(ParmDefn, DiffersFromComparesWhatTheUserSees) {
    struct Case {
        const char* what;
        void (*change)(CParmDefn&);
        bool differs;
    } cases[] = {
        {"nothing", [](CParmDefn&) {}, false},
        {"default case", [](CParmDefn& d) { d.m_defaultValue = "27.0"; }, true},
        {"description case", [](CParmDefn& d) { d.m_description = "t"; }, false},
        {"description", [](CParmDefn& d) { d.m_description = "U"; }, true},
        {"model type case", [](CParmDefn& d) { d.m_modelType = "PROCESS"; }, false},
        {"name case", [](CParmDefn& d) { d.m_name = "TNOM"; }, false},
        {"name", [](CParmDefn& d) { d.m_name = "tref"; }, true},
        {"flags", [](CParmDefn& d) { d.m_flags = 0x13004; }, true},
        {"array index", [](CParmDefn& d) { d.m_arrayIndex = 6; }, true},
        {"is input, other nonzero", [](CParmDefn& d) { d.m_isInput = 1; }, false},
        {"is input zero", [](CParmDefn& d) { d.m_isInput = 0; }, true},
        {"is required", [](CParmDefn& d) { d.m_isRequired = 0; }, true},
        {"typical value", [](CParmDefn& d) { d.m_typValue = "5"; }, false},
        {"units", [](CParmDefn& d) { d.m_units = "K"; }, false},
        {"is output", [](CParmDefn& d) { d.m_isOutput = 0; }, false},
        {"ids", [](CParmDefn& d) { d.m_modelId = 1, d.m_ownerId = 2, d.m_paramId = 3; }, false},
    };
    for (const Case& c : cases) {
        CParmDefn changed = SampleDefn();
        c.change(changed);
        // Compared in both directions, since the result must not depend on which definition is
        // asked.
        EXPECT_EQ(changed.DiffersFrom(SampleDefn()), c.differs) << c.what;
        EXPECT_EQ(SampleDefn().DiffersFrom(changed), c.differs) << c.what;
    }
}

TEST(ParmDefn, CopyKeepsEveryField) {
    const CParmDefn original = SampleDefn();
    const CParmDefn copy(original);
    EXPECT_FALSE(copy.DiffersFrom(original));
    // DiffersFrom ignores units and ids, so a copy that lost them would pass the check above.
    EXPECT_EQ(copy.m_units, "C");
    EXPECT_EQ(copy.m_modelId, 7);
    EXPECT_EQ(copy.m_paramId, 130);
}
