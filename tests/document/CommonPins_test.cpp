// Device instances whose common pins lie on different wires, as the wiring
// report and the board export ask about them.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "connectivity_support.h"
#include "document/CircuitCommands.h"
#include "document/CktDoc.h"
#include "model/Wire.h"
#include "parts/Package.h"
#include "parts/PartPackage.h"
#include "platform/ScriptedUi.h"

namespace common_pins_test {

// Puts two 7400 sections into one package, lays their mapped pin V on different wires and asks
// CheckCommonPins about the document. The last argument decides where the finding goes: true
// appends it to the caller's string, false shows it through the UI and leaves the string alone.
// The return value reports the split in both cases.
TEST(CommonPins, SplitCommonPinsAreReportedOrShown) {
    ScriptedUi ui;
    struct {
        CCktDoc doc;
    } c;
    std::string text = "before";
    // Without a package there is nothing to compare: the answer is false and the text keeps its
    // content.
    EXPECT_FALSE(CheckCommonPins(c.doc, text, true));
    EXPECT_EQ(text, "before");

    auto* package = new CPartPackage;
    package->m_sectionNames = {"7400"};
    package->m_sectionStart = {0};
    package->m_sectionCount = {2};
    package->m_slotUsed.assign(2, 0);
    package->m_deviceName = "7400";
    package->SetName("U1");
    package->SetDocument(&c.doc);
    package->AddToList(c.doc.GetPartPackages());
    package->AddRef();
    auto* entry = new CPackagePin;
    entry->m_symbolPinName = "V";
    entry->m_group = "COM";
    entry->m_padName = "14";
    package->SetPinMapEntry(0, entry);
    CWire wires[2];
    wires[0].name = "VCC";
    wires[1].name = "N2";
    std::vector<std::unique_ptr<CPart>> parts;
    for (int i = 0; i < 2; ++i) {
        auto* model = new conn::KindModel;
        model->AdoptPin(new CBehPin("V", 0, 0, 0));
        model->AddRef();
        auto part = std::make_unique<CPart>(conn::SymbolWithPins({"V"}), model, nullptr);
        // Drops the test's own reference, taken before the constructor ran; from here the part
        // keeps the model alive.
        model->Release();
        part->m_deviceName = "7400";
        package->AddPart(part.get(), -1, false);
        part->FindModelPin("V")->AddWire(&wires[i]);
        parts.push_back(std::move(part));
    }
    const std::string message =
        "Device 7400:U1.  Check common pins for this package.  They have different wires.";
    EXPECT_TRUE(CheckCommonPins(c.doc, text, true));
    // The text was not empty, so a blank line separates the old content from the new message.
    EXPECT_EQ(text, "before\n\n" + message);
    EXPECT_TRUE(ui.Texts().empty());
    std::string untouched;
    EXPECT_TRUE(CheckCommonPins(c.doc, untouched, false));
    EXPECT_EQ(untouched, "");
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{message});
    // The package belongs to the document's list and outlives these parts and wires, so the links
    // are undone before the locals are destroyed.
    for (auto& part : parts) {
        part->FindModelPin("V")->DetachAllWires();
        package->RemovePart(part.get(), false);
    }
}

}  // namespace common_pins_test
