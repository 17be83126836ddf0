// Which font rows of "Part Display Options" the part's symbol fields allow,
// the values row included.
#include <gtest/gtest.h>

#include "document/CktDoc.h"
#include "document/circuitfile/circuit_file_support.h"
#include "editor/SymbolCommands.h"
#include "symbols/Symbol.h"
#include "symbols/TextField.h"

namespace {

// One part serves the whole table: its symbol is swapped for each case while its model stays, so a
// change in the rows can come only from the texts.
TEST(PartDisplayOptions, FontRowsFollowTheFieldsWithTheValuesRow) {
    using D = CPartDisplayOptionsDlg;
    CCktDoc doc;
    circuitfile::BuildSample(doc);
    auto* part = dynamic_cast<CPart*>(doc.FindPartByName("R1"));
    ASSERT_NE(part, nullptr);
    const std::vector<std::string> names = part->GetModelFieldNames();
    ASSERT_FALSE(names.empty());
    // The values row needs a text that names a field of the part's own model, so the name is read
    // from that model.
    const std::string valueField = "[" + names.front() + "]";
    struct Case {
        std::vector<std::string> texts;
        bool refName, deviceName, staticText, values;
    };
    // A [title] alone turns on the reference name row; next to a [refname] the device name row
    // comes on too, so the second case expects both.
    const Case cases[] = {
        {{"[title]"}, true, false, false, false},
        {{"[title]", "[refname]"}, true, true, false, false},
        {{"[refname]", valueField}, true, false, false, true},
        {{"[devname]", "Vcc"}, false, true, true, false},
        {{}, false, false, false, false},
    };
    for (const Case& c : cases) {
        auto symbol = std::make_unique<CSymbol>();
        symbol->SetName("RES");
        for (const std::string& text : c.texts)
            symbol->AddObject(-1, TTextField::TTextFieldWithText(text), false);
        part->SetSymbol(std::move(symbol));
        D data(part);
        data.EnableFontRows();
        // Calling front() on an empty vector is undefined, so the case without fields gets its own
        // label.
        const std::string what = c.texts.empty() ? "no fields" : c.texts.front();
        EXPECT_EQ(data.fontEnabled[D::kRefNameFont], c.refName) << what;
        EXPECT_EQ(data.fontEnabled[D::kDeviceNameFont], c.deviceName) << what;
        EXPECT_EQ(data.fontEnabled[D::kStaticTextFont], c.staticText) << what;
        EXPECT_EQ(data.fontEnabled[D::kValuesFont], c.values) << what;
    }
}

}  // namespace
