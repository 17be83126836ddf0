// The device and model listings of SHOW and SHOWMOD analyses: type blocks,
// their devices or models, and property lists whose rows go to the members
// in list order.
#include <cstdlib>

#include "engine/EngineRunState.h"
#include "engine/IPCSrvDoc.h"
#include "engine/ValueRecord.h"
#include "graphdoc/ShowData.h"
#include "model/TokenReaders.h"
#include "platform/Ui.h"
#include "results/SimulationResult.h"

namespace {

// The row up to its first SPACE, TAB or LF, and what follows that
// separator up to the next one.
void SplitNameAndText(std::string_view row, std::string& name, std::string& text) {
    // "r 1k" gives the name "r" and the text "1k". Two separators in a row leave the text empty,
    // because the second one ends it at once.
    const size_t sep = row.find_first_of(" \t");
    name = std::string(row.substr(0, sep));
    text.clear();
    // The return is needed because npos + 1 wraps to 0, and the substr below would then hand back
    // the whole row as the text.
    if (sep == std::string_view::npos) return;
    const std::string_view rest = row.substr(sep + 1);
    text = std::string(rest.substr(0, rest.find_first_of(" \t\n")));
}

std::string FirstToken(std::string_view row) {
    size_t pos = 0;
    char stop = 0;
    return ReadTokenFromBuffer(row, pos, stop);
}

}  // namespace

// The pointers are only cleared; the block itself stays in the record list it was added to. Until
// a type line opens the next block, no show row is stored.
void CIPCSrvDoc::ForgetShowBlock() {
    m_showBlock = nullptr;
    m_showDevice = nullptr;
}

void CIPCSrvDoc::OnListTag(EngineLineTag tag, std::string_view line) {
    CShowData* show = m_currentResult != nullptr ? m_currentResult->GetShowData() : nullptr;
    switch (tag) {
        case EngineLineTag::DeviceType:
        case EngineLineTag::ModelType: {
            const bool device = tag == EngineLineTag::DeviceType;
            if (show == nullptr) {
                // No SHOW result to hold the block: the line stays in the log
                // and its rows are passed over.
                ForgetShowBlock();
                m_echoLine = 1;
                return;
            }
            auto* block = new CDeviceTypeData;
            block->m_flag = device ? 1 : 0;
            const size_t skip = device ? 12 : 11;
            // substr throws when its start lies beyond the end, so a line no longer than the
            // skipped part gives an empty name. A device line of 15 characters gives its last 3.
            block->m_name =
                std::string(line.size() > skip ? line.substr(skip) : std::string_view());
            show->m_records.Add(block);
            m_showBlock = block;
            m_showDevice = nullptr;
            return;
        }
        case EngineLineTag::EvtDict:
            OnEventDictionary();
            return;
        case EngineLineTag::EndDict:
            OnEndEventDictionary();
            return;
        case EngineLineTag::EndData:
            OnEndEventData();
            return;
        case EngineLineTag::Prop:
        case EngineLineTag::StringProp:
        case EngineLineTag::ModelProp:
            // Each property list starts again at the first device. Without the rewind, a list that
            // follows a full one would put all its rows on the last device.
            if (m_showBlock != nullptr) m_showBlock->m_fillCursor = 0;
            return;
        default:
            return;
    }
}

// With two devices and the cursor at 0, two calls return them in turn and leave the cursor at 2. A
// third call returns the second device again, so surplus rows gather on the last one.
CDeviceData* CIPCSrvDoc::NextShowDevice() {
    if (m_showBlock == nullptr || m_showBlock->m_devices.size() == 0) return nullptr;
    const auto count = static_cast<int32_t>(m_showBlock->m_devices.size());
    if (m_showBlock->m_fillCursor < count)
        m_showDevice = m_showBlock->m_devices[static_cast<size_t>(m_showBlock->m_fillCursor++)];
    return m_showDevice;
}

// Each call uses up one device, so a row must lead to exactly one call. A block without devices
// drops the property.
void CIPCSrvDoc::AddShowProperty(const std::string& name, double value, const std::string& text) {
    CDeviceData* device = NextShowDevice();
    if (device == nullptr) return;
    auto* property = new CShowProperty;
    property->m_name = name;
    property->m_value = value;
    property->m_text = text;
    device->m_properties.Add(property);
}

void CIPCSrvDoc::OnListRow(EngineListMode mode, std::string_view row, bool batch) {
    m_echoLine = 0;
    if (mode == EngineListMode::RezerDictionary) return;
    const bool showList =
        mode == EngineListMode::DevicesOrModels || mode == EngineListMode::NumericProperties ||
        mode == EngineListMode::StringProperties || mode == EngineListMode::ModelProperties;
    if (!showList) {
        OnEventListRow(mode, row, batch);
        return;
    }
    if (m_showBlock == nullptr) {
        // A row of no block: kept in the log, given to nobody.
        if (m_run != nullptr) {
            m_run->GetLog().Append("\r\n");
            m_run->GetLog().Append(row);
        }
        return;
    }
    std::string name, text;
    switch (mode) {
        case EngineListMode::DevicesOrModels: {
            auto* device = new CDeviceData;
            device->m_flag = 1;
            device->m_name = FirstToken(row);
            // Arrival order must be kept, because property rows are matched to devices by position
            // alone.
            m_showBlock->m_devices.Add(device);
            m_showDevice = device;
            return;
        }
        case EngineListMode::StringProperties:
            SplitNameAndText(row, name, text);
            AddShowProperty(name, 0.0, text);
            return;
        case EngineListMode::ModelProperties:
            AddShowProperty("Model", 0.0, FirstToken(row));
            return;
        default:
            break;
    }
    // Numeric properties: a value record, or the text form.
    if (row.size() > 1 && row.find("string_", 1) != std::string_view::npos) {
        // When "string_" sits at index 1 it fills 1 to 7, so index 8 is right behind it. A shorter
        // row gives an empty name and text, yet still uses up a device.
        SplitNameAndText(row.size() > 8 ? row.substr(8) : std::string_view(), name, text);
        AddShowProperty(name, 0.0, text);
        return;
    }
    if (batch) {
        SplitNameAndText(row, name, text);
        AddShowProperty(name, std::strtod(text.c_str(), nullptr), std::string());
        return;
    }
    ValueRecord record;
    if (DecodeValueRecord(row, record)) {
        AddShowProperty(record.name, record.re, std::string());
        return;
    }
    // A row that cannot be decoded still adds a property after the message. Leaving it out would
    // hold the cursor back and shift the later values of the list to the wrong devices.
    Ui::Get().MessageBox("Illegal property value for show command", MsgButtons::Ok);
    SplitNameAndText(row.size() > 8 ? row.substr(8) : std::string_view(), name, text);
    AddShowProperty(name, 0.0, text);
}
