// The automatic converters' element lines: one vector pair per converted
// wire, the two spacings, and a pin left without a wire.
#include "behaviors/ConverterBehaviors.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Behavior_support.h"
#include "behaviors/BehPin.h"
#include "behaviors/ModelCardText.h"
#include "document/CktDoc.h"
#include "model/Wire.h"
#include "platform/ScriptedUi.h"

namespace {

// A converter with a digital and an analog pin per converted wire, each
// on the wire of that name (none for an empty name).
class ConverterPins {
public:
    // Each pair is added digital pin first, then analog. Both pins are made before either is
    // added, so they are built with the same pin count. The count taken here keeps the converter
    // alive until the destructor.
    template <class T>
    T* Make(const std::vector<std::pair<std::string, std::string>>& pairs) {
        auto* converter = new T;
        converter->SetDocument(&doc);
        converter->AddRef();
        m_held.push_back(converter);
        for (const auto& [digital, analog] : pairs) {
            CBehPin* d = NewPin(*converter, kDomainDigital, digital);
            CBehPin* a = NewPin(*converter, kDomainAnalog, analog);
            converter->AddConverterPins(d, a);
        }
        return converter;
    }
    // This body runs before the members are destroyed, so the converters let go of their pins
    // while the document and its wires still exist.
    ~ConverterPins() {
        for (CBehavior* converter : m_held) converter->Release();
    }

    CCktDoc doc;

private:
    CBehPin* NewPin(CBehavior& converter, int16_t domain, const std::string& net) {
        auto* pin = new CBehPin("p", converter.GetPinCount(), 0, converter.GetPinCount());
        pin->m_domain = domain;
        // With an empty name the pin stays without a wire, which is the case the error test needs.
        if (!net.empty()) Wire(net)->AddModelPin(pin);
        return pin;
    }
    // Makes a new wire on each call, without looking for one of that name, so pairs that repeat a
    // name would not share a net.
    CWire* Wire(const std::string& name) {
        CWire* wire = nullptr;
        doc.NewWire(wire);
        wire->name = name;
        return wire;
    }
    std::vector<CBehavior*> m_held;
};

// Each line puts its input vector first: analog for A/D, digital for D/A. A/D writes a blank
// before each net, as in "[ A1 A2]", and D/A a blank after it, as in "[D1 D2 ]". The nets keep the
// order of the pairs.
TEST(CConverterBehavior, LinesForOneTwoAndFourWires) {
    struct Case {
        std::vector<std::pair<std::string, std::string>> pairs;
        const char* ad;
        const char* da;
    } cases[] = {
        {{{"D1", "A1"}},
         "A_ADconverterAuto [ A1] [ D1] adConverter",
         "A_DAconverterAuto [D1 ] [A1 ] daConverter"},
        {{{"D1", "A1"}, {"D2", "A2"}},
         "A_ADconverterAuto [ A1 A2] [ D1 D2] adConverter",
         "A_DAconverterAuto [D1 D2 ] [A1 A2 ] daConverter"},
        {{{"7", "in"}, {"8", "out"}, {"9", "x"}, {"10", "y"}},
         "A_ADconverterAuto [ in out x y] [ 7 8 9 10] adConverter",
         "A_DAconverterAuto [7 8 9 10 ] [in out x y ] daConverter"},
    };
    for (const Case& c : cases) {
        ScriptedUi ui;
        ConverterPins pins;
        // The flag is global, so it is reset before each case, or an error raised elsewhere would
        // show up here.
        GlobalErrorFlag = 0;
        EXPECT_EQ(pins.Make<CADConverterBehavior>(c.pairs)->WriteADConverterLine(), c.ad);
        EXPECT_EQ(pins.Make<CDAConverterBehavior>(c.pairs)->WriteDAConverterLine(), c.da);
        EXPECT_EQ(ui.Texts(), std::vector<std::string>{});
        EXPECT_EQ(GlobalErrorFlag, 0);
    }
}

// The pins run D1, A1, none, A2. The third has no wire and repeats A1, so the digital vector
// becomes D1 A1 while the analog one stays A1 A2.
TEST(CConverterBehavior, PinWithoutWireTakesThePreviousNetAndStopsTheRun) {
    struct Case {
        bool ad;
        const char* line;
        const char* message;
    } cases[] = {
        {true, "A_ADconverterAuto [ A1 A2] [ D1 A1] adConverter",
         "No wire attached to pin of A to D converter."},
        {false, "A_DAconverterAuto [D1 A1 ] [A1 A2 ] daConverter",
         "No wire attached to pin of D to A converter."},
    };
    for (const Case& c : cases) {
        ScriptedUi ui;
        ConverterPins pins;
        GlobalErrorFlag = 0;
        // The second pair lost its digital wire: the digital vector repeats
        // the pin before it, the analog pin of the first pair.
        const std::vector<std::pair<std::string, std::string>> pairs = {{"D1", "A1"}, {"", "A2"}};
        std::string line;
        if (c.ad) {
            line = pins.Make<CADConverterBehavior>(pairs)->WriteADConverterLine();
        } else {
            line = pins.Make<CDAConverterBehavior>(pairs)->WriteDAConverterLine();
        }
        // The one missing wire brings the message up twice. The line is still written in full, and
        // the error is left in the global flag.
        EXPECT_EQ(ui.Texts(), (std::vector<std::string>{c.message, c.message}));
        EXPECT_EQ(line, c.line);
        EXPECT_EQ(GlobalErrorFlag, 1);
    }
}

// The general writing call succeeds but empties the text it is given, since a converter's line
// comes only from its own line method.
TEST(CConverterBehavior, WritesNoElementTextAndAnswersTheBehaviorClass) {
    ConverterPins pins;
    CBehavior* converter = pins.Make<CADConverterBehavior>({{"D1", "A1"}});
    std::string text = "old";
    EXPECT_TRUE(converter->WriteElementText(text, nullptr, true, true));
    EXPECT_EQ(text, "");
    // The converter answers with the base class record, so its class record does not tell it from
    // a plain behavior.
    EXPECT_EQ(converter->GetClassRecord(), CBehavior::StaticClassRecord());
}

}  // namespace
