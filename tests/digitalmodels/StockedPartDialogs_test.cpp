// Whole road of the property dialogs of the digital parts the starter
// parts database holds: each part placed from the database the build makes,
// its dialog opened through the part's model editing (what a double-click
// on it runs) and closed with OK unchanged. Digital models are stored
// without a manufacturer: the dialog opens without a message, shows an
// empty manufacturer, and OK keeps the model without one and adds no
// manufacturer to the database.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "digital/DigitalTypes.h"
#include "digitalmodels/MemoryDialogs.h"
#include "digitalmodels/ModelGeneralDialog.h"
#include "digitalmodels/PLDevice.h"
#include "document/ChoosePart.h"
#include "parts/Part.h"
#include "platform/DialogRegistry.h"
#include "starter_drawing_support.h"

namespace {

class StarterPartsHooks : public ChoosePartHooks {
public:
    explicit StarterPartsHooks(PartsDatabase* parts) : m_parts(parts) { m_before = Install(this); }
    ~StarterPartsHooks() override { Install(m_before); }
    StarterPartsHooks(const StarterPartsHooks&) = delete;
    StarterPartsHooks& operator=(const StarterPartsHooks&) = delete;
    PartsDatabase* GetParts() override { return m_parts; }

private:
    PartsDatabase* m_parts;
    ChoosePartHooks* m_before = nullptr;
};

// Which dialog the part opens.
enum class Dialog { General, RamProperties, RomProperties, PLD };

const char* NameOf(Dialog d) {
    switch (d) {
        case Dialog::General:
            return "General";
        case Dialog::RamProperties:
            return "RAM properties";
        case Dialog::RomProperties:
            return "ROM properties";
        case Dialog::PLD:
            return "PLD properties";
    }
    return "?";
}

// What the dialog showed when it opened.
struct Shown {
    std::vector<Dialog> dialogs;
    std::string manufacturer;
    std::string category;
    std::string modelName;
};

// Every dialog that shows a model's catalog names, answered OK unchanged as
// its window's OK button answers.
class AnswerOkUnchanged {
public:
    explicit AnswerOkUnchanged(Shown& shown)
        : m_general([&](CDigModelGeneralDlgData& d) { return Take(shown, Dialog::General, d); }),
          m_ram(
              [&](CDigModelPropertiesDlgData& d) { return Take(shown, Dialog::RamProperties, d); }),
          m_rom([&](CRomPropertiesDlgData& d) {
              Note(shown, Dialog::RomProperties, d.manufacturer, d.category, d.modelName);
              return DialogResult::Ok;
          }),
          m_pld([&](CPLDPropertiesDlgData& d) {
              Note(shown, Dialog::PLD, d.manufacturer, d.category, d.modelName);
              return d.Accept() ? DialogResult::Ok : DialogResult::Cancel;
          }) {}

private:
    static void Note(Shown& shown, Dialog d, const std::string& manufacturer,
                     const std::string& category, const std::string& modelName) {
        shown.dialogs.push_back(d);
        shown.manufacturer = manufacturer;
        shown.category = category;
        shown.modelName = modelName;
    }
    static DialogResult Take(Shown& shown, Dialog kind, CDigModelGeneralDlgData& d) {
        Note(shown, kind, d.manufacturer, d.category, d.modelName);
        return d.Accept() ? DialogResult::Ok : DialogResult::Cancel;
    }
    ScopedDialogHandler<CDigModelGeneralDlgData> m_general;
    ScopedDialogHandler<CDigModelPropertiesDlgData> m_ram;
    ScopedDialogHandler<CRomPropertiesDlgData> m_rom;
    ScopedDialogHandler<CPLDPropertiesDlgData> m_pld;
};

class StockedPartDialogs : public StarterDrawingTest {
protected:
    void SetUp() override {
        StarterDrawingTest::SetUp();
        RegisterDigitalTypes();
        parts.LoadManufacturerNames();
        parts.LoadDigitalLibraries();
    }
    int Manufacturers() { return std::stoi(Texts("SELECT COUNT(*) FROM Manufacturer").at(0)); }
    StarterPartsHooks hooks{&parts};
};

TEST_F(StockedPartDialogs, OpenWithoutAMessageAndKeepTheModelWithoutAManufacturer) {
    struct Case {
        const char* device;
        Dialog dialog;
    };
    const Case cases[] = {
        {"PLD", Dialog::PLD},
        {"74X00", Dialog::General},
        {"74X04", Dialog::General},
        {"74X74", Dialog::General},
        {"74X161", Dialog::General},
        {"74X164", Dialog::General},
        {"74LS283N", Dialog::General},
        {"4011", Dialog::General},
        {"RAM4K", Dialog::RamProperties},
        {"ROM4K", Dialog::RomProperties},
        {"VCC", Dialog::General},
        {"Ground Digital", Dialog::General},
        {"Pullup Resistor (digital)", Dialog::General},
        {"Pulldown Resistor (digital)", Dialog::General},
        {"7407N", Dialog::General},
        {"74X138", Dialog::General},
        {"74X157", Dialog::General},
        {"74LS381AN", Dialog::General},
        {"74LS85N_D", Dialog::General},
        {"74LS181N", Dialog::General},
        {"74LS76N", Dialog::General},
    };
    const int manufacturers = Manufacturers();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.device);
        CCktDoc doc;
        doc.SetCircuitMode(0);
        CPart* part = PlaceInRow(doc, c.device, "U1");
        ASSERT_NE(part, nullptr);
        ASSERT_NE(part->GetBehavior(), nullptr);
        ASSERT_EQ(part->GetBehavior()->m_manufacturerId, -1) << "stored without a manufacturer";
        ui.Clear();
        Shown shown;
        {
            AnswerOkUnchanged answer(shown);
            part->EditModel(nullptr, 1);
        }
        EXPECT_TRUE(ui.Texts().empty()) << testing::PrintToString(ui.Texts());
        ASSERT_EQ(shown.dialogs.size(), 1u);
        EXPECT_STREQ(NameOf(shown.dialogs[0]), NameOf(c.dialog));
        EXPECT_EQ(shown.manufacturer, "");
        EXPECT_NE(shown.category, "");
        EXPECT_NE(shown.category, "xxxxx");
        EXPECT_NE(shown.modelName, "");
        // OK unchanged keeps the model without a manufacturer.
        ASSERT_NE(part->GetBehavior(), nullptr);
        EXPECT_EQ(part->GetBehavior()->m_manufacturerId, -1);
        EXPECT_EQ(part->GetBehavior()->m_manufacturerName, "");
        EXPECT_EQ(Manufacturers(), manufacturers)
            << testing::PrintToString(Texts("SELECT Manufacturer FROM Manufacturer"));
    }
}

}  // namespace
