// The "(net ...)" form of a wire for the subcircuit text.
#include <gtest/gtest.h>

#include "digital/DigitalModel.h"
#include "document/connectivity_support.h"

using conn::Circuit;
using conn::Kind;

namespace {

class PortModel : public CDigitalModel {
public:
    bool IsPortModel() const override { return true; }
    bool IsInterfacePort() const override { return interfacePort; }
    bool interfacePort = true;
};

class SubcktModel : public conn::KindModel {
public:
    bool IsDigitalSubcktModel() const override { return true; }
};

TEST(NetText, AWireWithoutNameOrPinsTakesItsIndex) {
    CCktDoc doc;
    CWire* wire = nullptr;
    for (int i = 0; i < 8; ++i) doc.NewWire(wire);
    ASSERT_EQ(wire->GetIndex(), 7);
    EXPECT_EQ(wire->WriteEdifNet(nullptr, "top/"), "(net top/7\r\n(joined\r\n))\r\n");
    EXPECT_EQ(wire->name, "7");
}

TEST(NetText, PortReferencesByModelKind) {
    // A port ticked as a subcircuit port stands for pins of the subcircuit;
    // one not ticked (a clock inside the part) is an inner instance like
    // any other model.
    struct Case {
        bool interfacePort;
        const char* portLines;
    };
    const Case cases[] = {
        {true, "(portRef (string x_PORT A))\r\n(portRef (string x_PORT A_2))\r\n"},
        {false,
         "(portRef P (instanceRef (string x_PORT A)))\r\n"
         "(portRef R (instanceRef (string x_PORT A)))\r\n"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.interfacePort);
        ScriptedUi ui;
        Circuit c;
        c.Add("G", Kind::Ground, {"G"});
        CPart* plain = c.Add("U 1", Kind::Plain, {"A"});
        ASSERT_TRUE(c.doc.UpdateWires(false, false, false));
        CWire* wire = plain->GetIntPin(0)->GetWire();
        wire->name = "N1";

        // A three-bit port: its first pin by the instance, the others
        // indexed.
        auto* port = new PortModel;
        port->interfacePort = test.interfacePort;
        for (int k = 0; k < 3; ++k) port->AdoptPin(new CBehPin(k == 2 ? "R" : "P", k, 0, k));
        port->AddRef();
        CPart* owner = c.Add("PORT A", Kind::Plain, {"1", "2", "3"});
        owner->SetBehavior(port);
        port->Release();
        port->SetOwnerPart(owner);
        wire->AddModelPin(port->GetPin(0));
        wire->AddModelPin(port->GetPin(2));

        // A subcircuit model: itself without an instance, another by
        // instance.
        auto* own = new SubcktModel;
        own->AdoptPin(new CBehPin("IN", 0, 0, 0));
        own->SetPartName("SELF");
        wire->AddModelPin(own->GetPin(0));

        EXPECT_EQ(wire->WriteEdifNet(own, "x_"),
                  std::string("(net x_N1\r\n(joined\r\n"
                              "(portRef A (instanceRef (string x_U 1)))\r\n") +
                      test.portLines + "(portRef IN)\r\n))\r\n");
        wire->RemoveModelPin(own->GetPin(0));
        own->AddRef();
        own->Release();
    }
}

}  // namespace
