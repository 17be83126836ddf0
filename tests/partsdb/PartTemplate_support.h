#pragma once
// A parts database holding a two-section gate device made through the
// stores: a digital exclusive-or model with a subcircuit partner of the
// analog domain, a three-pin symbol, a DIP14 package and the pin map of
// both sections and the supply pads.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "PartsDb_support.h"
#include "behaviors/BehPin.h"
#include "behaviors/BuiltInTypes_support.h"
#include "behaviors/MacroBehavior.h"
#include "digital/DigitalModel.h"
#include "digitalmodels/ModelFactory.h"
#include "digitalmodels/DigitalModelPin.h"
#include "parts/Part.h"
#include "partsdb/PartTemplate.h"
#include "partsdb/StoreModes.h"
#include "symbols/symbol_with_pins.h"

inline constexpr const char* kGateText = ".subckt xor_a a b y\nr1 a y 1k\nr2 b y 1k\n.ends\n";

class PartTemplateDbTest : public StoreRoadTest {
protected:
    void SetUp() override {
        StoreRoadTest::SetUp();
        SymbolStyle = 0;
    }
    void TearDown() override {
        SymbolStyle = 0;
        StoreRoadTest::TearDown();
    }

    static CMacroBehavior* AnalogGate() {
        auto* macro = new CMacroBehavior;
        macro->SetModelName("XOR_A");
        macro->m_subcktName = "xor_a";
        macro->SetSubcktText(kGateText);
        for (const char* pin : {"a", "b", "y"}) {
            auto* p = new CBehPin;
            p->m_name = p->m_alias = pin;
            p->m_position = macro->GetPinCount();
            macro->AdoptPin(p);
        }
        return macro;
    }

    static CDigitalModel* DigitalGate(const std::string& name = "XOR_D") {
        auto gate = CreateDigitalModelByClass(18);
        gate->SetModelName(name);
        gate->libraryName = "LS";
        gate->AddModelPin("A", 0);
        gate->AddModelPin("B", 0);
        gate->AddModelPin("Y", 1);
        return gate.release();
    }

    // Stores a part of the symbol and models under the device name and
    // answers its Parts id.
    int32_t StorePart(const std::string& device, std::unique_ptr<CSymbol> symbol, CBehavior* model,
                      CBehavior* partner,
                      const std::map<std::string, std::string>& analogToDigital = {}) {
        if (model != nullptr) model->AddRef();
        auto part = std::make_unique<CPart>(std::move(symbol), model, nullptr);
        if (model != nullptr) model->Release();
        if (partner != nullptr) {
            partner->AddRef();
            // The part's store writes its own model; the partner is stored
            // as the user would have stored it before.
            if (!partner->StoreDB(parts, kStoreModeOverwrite)) ADD_FAILURE() << "partner";
            part->SetAltBehavior(partner);
            partner->Release();
            part->AnalogToDigitalPins() = analogToDigital;
        }
        part->m_deviceName = part->m_origDeviceName = device;
        part->m_namePrefix = "U";
        part->m_category = "Gates";
        part->m_manufacturer = "Any";
        if (!part->StoreToDatabase(parts, kStoreModeOverwrite)) {
            ADD_FAILURE() << "storing " << device;
            return -1;
        }
        return part->m_partId;
    }

    static std::unique_ptr<CSymbol> NamedSymbol(const std::string& name,
                                                const std::vector<std::string>& pins) {
        auto symbol = SymbolWithPins(pins);
        symbol->SetName(name);
        return symbol;
    }

    // The gate device: model digital, partner analog, two sections of the
    // one template, supply pads of the package only.
    int32_t StoreGateDevice() {
        const int32_t id = StorePart("74X86", NamedSymbol("XOR2", {"A", "B", "Y"}), DigitalGate(),
                                     AnalogGate(), {{"a", "A"}, {"b", "B"}, {"y", "Y"}});
        Exec(
            "UPDATE Parts SET PartsPerPkg = 2, Package = 'DIP14', [Sch Name] = ' U ', "
            "Value = 'xor', [Family Name] = 'LS' WHERE id = ?",
            {FieldValue(id)});
        // The pin map of section A as stored, then section B and the
        // supplies beside it.
        Exec(
            "UPDATE [partPins] SET [group] = 'A', packagePins = "
            "CASE symbolPinID WHEN (SELECT ID FROM Sym_Pins WHERE PinName = 'A') THEN '1' "
            "WHEN (SELECT ID FROM Sym_Pins WHERE PinName = 'B') THEN '2' ELSE '3' END, "
            "type = 'IN', name = (SELECT PinName FROM Sym_Pins WHERE ID = symbolPinID) "
            "WHERE partID = ?",
            {FieldValue(id)});
        Exec(
            "INSERT INTO [partPins] (modelPinID, symbolPinID, packagePins, partID, "
            "SymbolBitNum, type, [group], name) SELECT modelPinID, symbolPinID, "
            "CAST(packagePins + 3 AS TEXT), partID, SymbolBitNum, type, 'B', name "
            "FROM [partPins] WHERE partID = ?",
            {FieldValue(id)});
        Exec(
            "INSERT INTO [partPins] (modelPinID, symbolPinID, packagePins, partID, "
            "SymbolBitNum, type, [group], name) VALUES (-1, -1, '14', ?, 0, 'PWR+', 'COM', "
            "'VCC'), (-1, -1, '7', ?, 0, 'GND', 'common', 'GND')",
            {FieldValue(id), FieldValue(id)});
        Exec(
            "INSERT INTO PackageNew (Name, SymbolName, SymbolID, nPins, Description) "
            "VALUES ('DIP14', 'DIP14', -1, 14, 'dual in line')");
        return id;
    }
};
