// Show-result records: their archive layout both ways, flag bytes, and
// ownership of the tree.
#include "graphdoc/ShowData.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/Archive.h"
#include "results/RefCounted.h"
#include "results/SimulationResult.h"

namespace {

// Writes show-result records into an archive's bytes and reads them back. Single records are
// compared with literal bytes to pin the stored format, while a whole tree goes through Store and
// Load and must give the same bytes when stored again. Load hands back an object the caller has to
// delete, and deleting a root is also how the tests exercise ownership of everything below it.
std::vector<uint8_t> Store(const Persistent& record) {
    Archive ar;
    ar.WriteObject(&record);
    return ar.Bytes();
}

template <class T>
T* Load(const std::vector<uint8_t>& bytes) {
    Archive ar(bytes);
    // Stays null until the read inside the lambda assigns it, so the callers check it before use.
    T* read = nullptr;
    ar.ReadWhole([&] {
        read = ar.ReadObjectAs<T>();
        ar.Adopt(read);
    });
    return read;
}

// Builds two types with two devices each. A device gets as many properties as its number, so r0
// has none and r1 has one with the value 1.5, which covers both an empty and a filled array.
void FillTree(CShowData& data) {
    for (int t = 0; t < 2; ++t) {
        auto* type = data.m_records.Add(new CDeviceTypeData);
        type->m_flag = t == 0 ? 1 : 0;
        type->m_name = t == 0 ? "Resistor" : "nmos1";
        for (int d = 0; d < 2; ++d) {
            auto* device = type->m_devices.Add(new CDeviceData);
            device->m_name = "r" + std::to_string(d);
            for (int p = 0; p < d; ++p) {
                auto* property = device->m_properties.Add(new CShowProperty);
                property->m_name = "Model";
                property->m_text = "rmod";
                property->m_value = 1.5 * (p + 1);
            }
        }
    }
}

}  // namespace

TEST(ShowData, PropertyLayoutIsNameValueText) {
    CShowProperty p;
    p.m_name = "r";
    p.m_value = 2.0;
    p.m_text = "2k";
    Archive ar;
    p.Serialize(ar);
    // A length byte of 1 and the name come first, then the eight bytes of the double 2.0 with the
    // lowest byte first, then a length of 2 and the text.
    const std::vector<uint8_t> expected = {1, 'r', 0, 0, 0, 0, 0, 0, 0, 0x40, 2, '2', 'k'};
    EXPECT_EQ(ar.Bytes(), expected);
}

TEST(ShowData, DeviceWithoutPropertiesStoresAnEmptyArrayItsFlagAndName) {
    CDeviceData d;
    d.m_flag = 1;
    d.m_name = "q1";
    Archive ar;
    d.Serialize(ar);
    // The first two bytes are the property count, then come the flag, the name's length and the
    // name.
    const std::vector<uint8_t> expected = {0, 0, 1, 2, 'q', '1'};
    EXPECT_EQ(ar.Bytes(), expected);
    Archive in(ar.Bytes());
    CDeviceData back;
    // The same Serialize reads or writes depending on the archive: one made from bytes is read.
    back.Serialize(in);
    EXPECT_EQ(back.m_flag, 1);
    EXPECT_EQ(back.m_name, "q1");
    EXPECT_EQ(back.m_properties.size(), 0u);
}

TEST(ShowData, AFlagByteOtherThanZeroReadsAsOne) {
    for (uint8_t stored : {uint8_t{2}, uint8_t{255}, uint8_t{1}}) {
        // An empty device array, the flag under test and the one-letter name x.
        const std::vector<uint8_t> bytes = {0, 0, stored, 1, 'x'};
        Archive in(bytes);
        CDeviceTypeData back;
        back.Serialize(in);
        EXPECT_EQ(back.m_flag, 1) << int(stored);
    }
}

TEST(ShowData, TheWholeTreeRoundTripsAndIsOwned) {
    CShowData data;
    FillTree(data);
    const std::vector<uint8_t> bytes = Store(data);
    CShowData* back = Load<CShowData>(bytes);
    ASSERT_NE(back, nullptr);
    ASSERT_EQ(back->m_records.size(), 2u);
    EXPECT_EQ(back->m_records[0]->m_name, "Resistor");
    EXPECT_EQ(back->m_records[0]->m_flag, 1);
    EXPECT_EQ(back->m_records[1]->m_flag, 0);
    ASSERT_EQ(back->m_records[1]->m_devices.size(), 2u);
    // The second device is the one that has a property.
    const CDeviceData* r1 = back->m_records[1]->m_devices[1];
    ASSERT_EQ(r1->m_properties.size(), 1u);
    EXPECT_EQ(r1->m_properties[0]->m_text, "rmod");
    EXPECT_DOUBLE_EQ(r1->m_properties[0]->m_value, 1.5);
    // Storing the copy again also covers the fields not checked one by one above.
    EXPECT_EQ(Store(*back), bytes);
    // Destroying the root destroys every type, device and property: the
    // sanitizer reports a leak otherwise.
    delete back;

    CModelTypeData model;
    model.m_name = "models";
    // Here the properties hang directly on the root, without types or devices between.
    model.m_records.Add(new CShowProperty);
    CModelTypeData* modelBack = Load<CModelTypeData>(Store(model));
    ASSERT_NE(modelBack, nullptr);
    EXPECT_EQ(modelBack->m_name, "models");
    EXPECT_EQ(modelBack->m_records.size(), 1u);
    delete modelBack;
}

TEST(ShowData, AResultOwnsItsListing) {
    Ref<CSimulationResult> r(new CSimulationResult(16, nullptr, 0, nullptr, nullptr));
    EXPECT_EQ(r->GetShowData(), nullptr);
    auto* data = new CShowData;
    FillTree(*data);
    // From here on the result owns the tree, so the test does not delete it and must not use the
    // pointer after the replacement below.
    r->SetShowData(data);
    EXPECT_EQ(r->GetShowData(), data);
    // Replaced and, with the result, destroyed: the sanitizer sees no leak.
    r->SetShowData(new CShowData);
}
