/*
 * Edits the pin map of a device, which says what package pad each symbol pin of each section is
 * wired to. The dialog owns m_device as a working copy and deletes it in its destructor. Three
 * lists show the state: pads, part pins and connections, with m_rowPositions leading from a
 * connection row back to its map entry. Selecting a row fills the name, group and pad fields, and
 * connecting reads those fields, so selection comes first. Connecting, disconnecting and adding a
 * pin change the map and then refill all three lists.
 */
#include "parts/SetupDevicePinsDlg.h"

#include <algorithm>
#include <cctype>

#include "document/ChoosePart.h"
#include "model/TextUtil.h"
#include "parts/Package.h"
#include "parts/Part.h"
#include "parts/PartDialogs.h"
#include "parts/PartPackage.h"
#include "parts/PinGroups.h"
#include "partsdb/DevicesBar.h"
#include "partsdb/PartTemplate.h"
#include "partsdb/PartsDatabase.h"
#include "partsdb/SymbolTemplate.h"
#include "platform/DialogRegistry.h"
#include "platform/DrawContext.h"
#include "platform/Ui.h"
#include "symbols/Symbol.h"
#include "symbols/SymbolDisplaySettings.h"

namespace {

// Stands in a row for an empty symbol pin name; the selection handlers turn it back into an empty
// field.
constexpr const char* kNoConnection = "_no_connection_";

// The number a pad text stands for; -1 when it is no whole number.
int PadNumber(const std::string& text) {
    // Nine digits at most keep std::stoi within int. Signs and decimal points fail the digit test,
    // so the result is -1 or a number from 0 up; "07" gives 7.
    const std::string t = Trim(text);
    if (t.empty() || t.size() > 9) return -1;
    for (char c : t)
        if (!std::isdigit(static_cast<unsigned char>(c))) return -1;
    return std::stoi(t);
}

// Takes off one outer pair, the mark of a pin already connected: "(B.IN)" becomes "B.IN". A text
// with only one of the two stays whole.
std::string StripParenthesesSetupDevicePinsDlg(std::string text) {
    if (text.size() >= 2 && text.front() == '(' && text.back() == ')')
        text = text.substr(1, text.size() - 2);
    return text;
}

std::string BeforeTab(const std::string& row) { return row.substr(0, row.find('\t')); }

// The number a row begins with, as a number text; empty when none.
std::string LeadingNumberText(const std::string& row) {
    std::string digits;
    for (char c : StripParenthesesSetupDevicePinsDlg(BeforeTab(row))) {
        if (!std::isdigit(static_cast<unsigned char>(c))) break;
        digits += c;
    }
    // "(7)" followed by a tab and a name gives "07", the form the pad rows use.
    return digits.empty() ? std::string() : CSetupDevicePinsDlg::NumberText(std::stoi(digits));
}

// Common pins have no section of their own, and PinGroupIndex("COM") is -1, so section A stands in
// for them when a part is looked up.
std::string GroupForSlot(const std::string& group) {
    return EqualsNoCase(group, "COM") ? std::string("A") : group;
}

}  // namespace

// The caller owns the one reference the copy starts with and gives it back through
// DeleteDeviceWorkingCopy. Parts are cloned one by one, so a parts-per-package number changed in
// the dialog doesn't reach the original parts.
CPartPackage* MakeDeviceWorkingCopy(const CPartPackage& device) {
    auto* copy = new CPartPackage(device);
    copy->SetRefCount(0);
    copy->AddRef();
    // Slots are marked free and the part list emptied before the clones go in, each at the section
    // its original has.
    copy->m_slotUsed.assign(device.m_slotUsed.size(), 0);
    copy->RemoveAllParts();
    for (CPart* part : device.m_parts) {
        auto* partCopy = static_cast<CPart*>(part->Clone());
        partCopy->SetSelected(false);
        copy->AddPartAtSection(partCopy, part->m_section, false);
    }
    return copy;
}

void DeleteDeviceWorkingCopy(CPartPackage* copy) {
    if (copy == nullptr) return;
    // The list is copied because RemoveAllParts empties the one in the device, and the clones must
    // still be deleted afterwards.
    std::vector<CPart*> parts = copy->m_parts;
    copy->RemoveAllParts();
    for (CPart* part : parts) {
        part->SetPartPackage(nullptr);
        CElementInList::Delete(part);
    }
    // Sets the count to one so that the Release below is the last, whatever references were added
    // meanwhile.
    copy->SetRefCount(1);
    copy->Release();
}

CSetupDevicePinsDlg::CSetupDevicePinsDlg() = default;

CSetupDevicePinsDlg::~CSetupDevicePinsDlg() { DeleteDeviceWorkingCopy(m_device); }

// Pads a single digit from 1 to 9: 7 gives "07", while 0 and 10 stay "0" and "10". This is for
// display; AppendConnection stores the plain number.
std::string CSetupDevicePinsDlg::NumberText(int n) {
    if (n >= 1 && n <= 9) return "0" + std::to_string(n);
    return std::to_string(n);
}

// Parts of one and two per package add up to 3. A total below 2 makes the part pin rows and lookup
// keys drop the section prefix.
int CSetupDevicePinsDlg::CountPartSlots() const {
    if (m_device == nullptr) return 0;
    int total = 0;
    for (CPart* part : m_device->m_parts) total += part->m_partsPerPackage;
    return total;
}

// Zero without a device or package, and never negative, so the pad loop does nothing and
// CheckConnection turns down each pad.
int CSetupDevicePinsDlg::PadCount() const {
    if (m_device == nullptr || m_device->GetPackage() == nullptr) return 0;
    return std::max(0, m_device->GetPackage()->m_padCount);
}

// The dialog's own database goes before the application's; callers test the result for null.
PartsDatabase* CSetupDevicePinsDlg::Parts() const {
    return parts != nullptr ? parts : ChoosePartHooks::Get().GetParts();
}

// ---- lists ----------------------------------------------------------------------------

void CSetupDevicePinsDlg::FillPackagePins() {
    packagePinRows.clear();
    // Without a device PadCount is 0, so the body never reaches the null m_device.
    for (int n = 1; n <= PadCount(); ++n) {
        bool matched = false;
        for (int k = 0; k < m_device->GetPinMapSize() && !matched; ++k) {
            const CPackagePin* entry = m_device->GetPinMapEntry(k);
            // Compared without a leading zero, the form AppendConnection stores; only the row text
            // is padded. A connected pad appears as "(07)" or, with showMatched off, not at all.
            matched = entry != nullptr && EqualsNoCase(entry->m_padName, std::to_string(n));
        }
        if (!matched) {
            packagePinRows.push_back(NumberText(n));
        } else if (showMatched != 0) {
            packagePinRows.push_back("(" + NumberText(n) + ")");
        }
    }
}

// Group "B", symbol pin "IN" and pad "3" give "03", a tab and "B.IN", or the reverse order with
// symbolFirst. A device pin name, when set, replaces the group and symbol pin. OnSelectConnection
// finds entries by comparing with this text, so rows must be made here and nowhere else.
std::string CSetupDevicePinsDlg::FormatConnection(const CPackagePin& entry) const {
    std::string pad = entry.m_padName;
    const int number = PadNumber(pad);
    if (number > PadCount()) {
        pad = "0";
    } else if (number >= 1 && number <= 9) {
        pad = NumberText(number);
    }
    std::string name = entry.m_devicePinName;
    if (name.empty()) {
        if (entry.m_symbolPinName.empty()) {
            name = kNoConnection;
        } else if (entry.m_group.empty() || (entry.m_group == "A" && CountPartSlots() == 1)) {
            name = entry.m_symbolPinName;
        } else {
            name = entry.m_group + "." + entry.m_symbolPinName;
        }
    }
    return symbolFirst ? name + "\t" + pad : pad + "\t" + name;
}

void CSetupDevicePinsDlg::FillConnections() {
    connectionRows.clear();
    m_rowPositions.clear();
    if (m_device == nullptr) return;
    // Refilling also tidies the map: an entry whose pad is above the pad count goes with a
    // message, one without a pad number of at least 1 goes silently. k stays put after a removal
    // because the next entry then moves to that position.
    for (int k = 0; k < m_device->GetPinMapSize();) {
        CPackagePin* entry = m_device->GetPinMapEntry(k);
        if (entry == nullptr) {
            ++k;
            continue;
        }
        entry->SetIndex(k);
        const int number = PadNumber(entry->m_padName);
        if (number > PadCount()) {
            const std::string was = entry->m_padName;
            entry->m_padName = "0";
            ShowMessage("Pin name: " + entry->m_symbolPinName + ", Pad: " + was +
                        ".   This pin's pad number is greater than the package's number of "
                        "pads.  This pin-pad relation will be cleared.");
            m_device->RemovePinMapEntry(k);
            continue;
        }
        if (number < 1) {
            m_device->RemovePinMapEntry(k);
            continue;
        }
        // Both lists grow together, so row r belongs to position m_rowPositions[r]. The two differ
        // after a null entry: for entry, null, entry the rows 0 and 1 lead to positions 0 and 2.
        connectionRows.push_back(FormatConnection(*entry));
        m_rowPositions.push_back(k);
        ++k;
    }
}

// Upper-case names of the connected pins, such as "B.IN", or "IN" when the device has a single
// slot. Callers must have checked m_device.
std::vector<std::string> CSetupDevicePinsDlg::BuildKeyTable() {
    std::vector<std::string> keys;
    const bool single = CountPartSlots() < 2;
    for (int k = 0; k < m_device->GetPinMapSize(); ++k) {
        CPackagePin* entry = m_device->GetPinMapEntry(k);
        if (entry == nullptr) continue;
        // Written into the map itself, not just the key: "COMMON" becomes "COM" and an empty group
        // "A", so later comparisons of m_group see the uniform names.
        if (EqualsNoCase(entry->m_group, "COMMON")) entry->m_group = "COM";
        if (entry->m_group.empty()) entry->m_group = "A";
        keys.push_back(ToUpper(single ? entry->m_symbolPinName
                                      : entry->m_group + "." + entry->m_symbolPinName));
    }
    return keys;
}

// Adds a row for each named symbol pin of one section. A pin is connected when one of its possible
// names is among the keys; it then shows as the key in parentheses, or is left out while
// showMatched is off.
void CSetupDevicePinsDlg::AddPartRows(const CPart& rep, const std::string& letters, bool single,
                                      bool allForm, bool active,
                                      const std::vector<std::string>& keys,
                                      std::vector<std::string>& added) {
    for (CElementInList* e : rep.MiniPins()) {
        const auto* record = static_cast<const CMiniPartPin*>(e);
        if (record == nullptr || record->symbolPinName.empty()) continue;
        const std::string& spn = record->symbolPinName;
        const std::string& pn = record->pinName;
        // The first name found decides the row, so order matters: the full list tries the bare pin
        // name before the prefixed one, the list of placed parts after it. Common pins may also be
        // connected under "COM".
        std::vector<std::string> tries;
        const std::string withSymbol = single ? spn : letters + "." + spn;
        const std::string withPin = single ? pn : letters + "." + pn;
        if (allForm) {
            tries = {withSymbol, pn, withPin};
        } else {
            tries = {withSymbol, withPin, pn};
        }
        if (record->common != 0) {
            tries.push_back("COM." + spn);
            tries.push_back("COM." + pn);
        }
        std::string matchedKey;
        for (const std::string& t : tries) {
            const std::string key = ToUpper(t);
            // An empty pin name gives an empty key, which must not match a map entry that has no
            // symbol pin name.
            if (!key.empty() && std::find(keys.begin(), keys.end(), key) != keys.end()) {
                matchedKey = key;
                break;
            }
        }
        std::string row;
        if (!matchedKey.empty()) {
            row = "(" + matchedKey + ")";
        } else if (record->common != 0) {
            row = "COM." + spn;
        } else {
            row = withSymbol;
        }
        if (showMatched == 0 && !matchedKey.empty()) continue;
        // The caller passes the same list for all sections, so a common pin such as "COM.VCC"
        // shared by several of them is listed once.
        if (std::find(added.begin(), added.end(), row) != added.end()) continue;
        added.push_back(row);
        // Rows of parts other than the active one carry the device name after a tab;
        // OnSelectPartPin splits it off again.
        partPinRows.push_back(active ? row : row + "\t" + rep.m_deviceName);
    }
}

void CSetupDevicePinsDlg::FillPartPins() {
    partPinRows.clear();
    if (m_device == nullptr) return;
    const std::vector<std::string> keys = BuildKeyTable();
    const bool single = CountPartSlots() < 2;
    std::vector<std::string> added;
    for (CPart* p : m_device->m_parts)
        AddPartRows(*p, PinGroupLetters(p->m_section), single, false, p == m_activePart, keys,
                    added);
}

// Lists the pins of each section the device provides for, including those without a placed part. k
// runs on over all groups: counts 2 and 1 give the first group letters A and B and the second C.
void CSetupDevicePinsDlg::FillAllPartPins() {
    partPinRows.clear();
    if (m_device == nullptr) return;
    const std::vector<std::string> keys = BuildKeyTable();
    const bool single = CountPartSlots() < 2;
    std::vector<std::string> added;
    int k = 0;
    // Without section names the placed parts are lettered by their order in the list, not by
    // m_section.
    if (m_device->m_sectionNames.empty()) {
        for (CPart* p : m_device->m_parts) {
            AddPartRows(*p, PinGroupLetters(k), single, true, p == m_activePart, keys, added);
            ++k;
        }
        return;
    }
    for (int g = 0; g < static_cast<int>(m_device->m_sectionNames.size()); ++g) {
        const std::string& name = m_device->m_sectionNames[g];
        CPart* rep = nullptr;
        for (CPart* p : m_device->m_parts) {
            // A part without an original name takes its current one for good; the search for the
            // group's representative relies on it. If several parts match, the last one stands for
            // the group.
            if (p->m_origDeviceName.empty()) p->m_origDeviceName = p->m_deviceName;
            if (EqualsNoCase(p->m_origDeviceName, name)) rep = p;
        }
        // Owns the part built from a template for a group with no placed part, and keeps it alive
        // until that group's rows are added.
        std::unique_ptr<CPart> made;
        if (rep == nullptr && Parts() != nullptr) {
            if (CPartTemplate* t = RestorePartTemplateByName(*Parts(), name)) {
                made = std::make_unique<CPart>(*t, m_device->GetDocument());
                t->Release();
                rep = made.get();
            }
        }
        // A group without a count of its own takes one slot.
        const int count =
            g < static_cast<int>(m_device->m_sectionCount.size()) ? m_device->m_sectionCount[g] : 1;
        // A group nobody stands for adds no rows but keeps its slots.
        for (int s = 0; s < count; ++s, ++k)
            if (rep != nullptr)
                AddPartRows(*rep, PinGroupLetters(k), single, true, rep == m_activePart, keys,
                            added);
    }
}

void CSetupDevicePinsDlg::RefillPartPins() {
    if (showAll != 0) {
        FillAllPartPins();
    } else {
        FillPartPins();
    }
}

// ---- opening and the simple handlers ------------------------------------------------------

void CSetupDevicePinsDlg::OnInitDialog() {
    // The first part is active at the start. It and the three flags must be set before the lists
    // are filled, as the rows depend on them.
    m_activePart =
        m_device != nullptr && !m_device->m_parts.empty() ? m_device->m_parts.front() : nullptr;
    showMatched = 0;
    showAll = 0;
    symbolFirst = false;
    orderButtonText = "Package Pin / Symbol Pin";
    FillPackagePins();
    RefillPartPins();
    FillConnections();
    groupNames.clear();
    activeGroup = -1;
    if (m_device != nullptr) {
        groupNames = m_device->m_sectionNames;
        for (size_t g = 0; g < groupNames.size(); ++g)
            if (m_activePart != nullptr &&
                EqualsNoCase(groupNames[g], m_activePart->m_savedDeviceName)) {
                activeGroup = static_cast<int>(g);
                break;
            }
        deviceName = m_device->m_deviceName;
        if (m_device->GetPackage() != nullptr) packageName = m_device->GetPackage()->m_packageName;
    }
    // Refills the part pin rows, so the first row is picked only afterwards.
    if (m_activePart != nullptr) OnPartsPerPkgChanged(m_activePart->m_partsPerPackage);
    packagePinSelection = packagePinRows.empty() ? std::string() : packagePinRows.front();
    partPinSelection = partPinRows.empty() ? std::string() : partPinRows.front();
    // Order matters: the connection's handler may replace the part pin and pad selections, and the
    // two calls after it work with those replaced values.
    OnSelectConnection(selectedConnection);
    OnSelectPartPin(partPinSelection);
    OnSelectPackagePin(packagePinSelection);
}

void CSetupDevicePinsDlg::OnSelectActivePart(int g) {
    activeGroup = g;
    if (m_device == nullptr || g < 0 || g >= static_cast<int>(groupNames.size())) return;
    // If no placed part has the chosen name there is no active part, and OnPartsPerPkgChanged then
    // leaves the number and the rows unchanged. With several of that name the last one counts.
    m_activePart = nullptr;
    for (CPart* p : m_device->m_parts)
        if (EqualsNoCase(p->m_deviceName, groupNames[g])) m_activePart = p;
    if (g < static_cast<int>(m_device->m_sectionCount.size()))
        OnPartsPerPkgChanged(m_device->m_sectionCount[g]);
}

void CSetupDevicePinsDlg::OnPartsPerPkgChanged(int value) {
    // Without an active part there is nobody to take the number.
    if (m_activePart == nullptr) return;
    partsPerPkg = value;
    // Changes the slot total and with it the row texts: going from 1 to 2 on a device's only part
    // turns "IN" into "A.IN", hence the refill.
    m_activePart->m_partsPerPackage = value;
    RefillPartPins();
}

void CSetupDevicePinsDlg::OnShowMatched() {
    showMatched = showMatched != 0 ? 0 : 1;
    RefillPartPins();
    FillPackagePins();
}

void CSetupDevicePinsDlg::OnShowAll() {
    showAll = showAll != 0 ? 0 : 1;
    RefillPartPins();
    FillPackagePins();
}

void CSetupDevicePinsDlg::OnToggleOrder() {
    symbolFirst = !symbolFirst;
    orderButtonText = symbolFirst ? "Symbol Pin / Package Pin" : "Package Pin / Symbol Pin";
    // The rows must be rebuilt with the new order, because OnSelectConnection compares them with
    // texts formatted in the current one.
    FillConnections();
}

// ---- selections ---------------------------------------------------------------------------

CPackagePin* CSetupDevicePinsDlg::EntryOfRow(int row) const {
    // Null for a row that isn't there or when there is no device, which PositionOfRow has already
    // tested.
    const int position = PositionOfRow(row);
    return position >= 0 ? m_device->GetPinMapEntry(position) : nullptr;
}

// A position holds only until the map changes; FillConnections makes the list anew.
int CSetupDevicePinsDlg::PositionOfRow(int row) const {
    if (m_device == nullptr || row < 0 || row >= static_cast<int>(m_rowPositions.size())) return -1;
    return m_rowPositions[row];
}

void CSetupDevicePinsDlg::SelectRowsForSelections() {
    // Replaces a selection by the first full row that begins with it, so "(B.IN)" also finds the
    // row with a device name after the tab. Without such a row the selection stays as it was.
    auto pick = [](const std::vector<std::string>& rows, std::string& selection) {
        for (const std::string& row : rows)
            if (row.rfind(selection, 0) == 0) {
                selection = row;
                return;
            }
    };
    // An empty text is a prefix of each row and would pick the first one, so it is skipped.
    if (!partPinSelection.empty()) pick(partPinRows, partPinSelection);
    if (!packagePinSelection.empty()) pick(packagePinRows, packagePinSelection);
}

void CSetupDevicePinsDlg::OnSelectConnection(int row) {
    selectedConnection = row;
    if (m_device == nullptr || row < 0 || row >= static_cast<int>(connectionRows.size())) return;
    const std::string& text = connectionRows[row];
    if (row < PadCount()) {
        const CPackagePin* found = nullptr;
        for (int k = 0; k < m_device->GetPinMapSize() && found == nullptr; ++k) {
            const CPackagePin* entry = m_device->GetPinMapEntry(k);
            // The entry is found by its formatted text, not by the row's position.
            if (entry != nullptr && EqualsNoCase(FormatConnection(*entry), text)) found = entry;
        }
        if (found != nullptr) {
            symbolPinName = found->m_symbolPinName;
            // Put in parentheses because connected pins are listed that way;
            // SelectRowsForSelections then looks for a row beginning with this text.
            partPinSelection = symbolPinName.empty()
                                   ? std::string(kNoConnection)
                                   : "(" + found->m_group + "." + symbolPinName + ")";
            group = found->m_group;
            part = m_device->GetSectionName(PinGroupIndex(GroupForSlot(group)));
            const int pad = PadNumber(found->m_padName);
            packagePinNumber = pad >= 0 ? NumberText(pad) : found->m_padName;
            packagePinSelection = "(" + packagePinNumber + ")";
            devicePinName = found->m_devicePinName;
        } else {
            // With no entry of that text only the pad can be read from the row, and the other
            // fields keep their values.
            packagePinNumber = LeadingNumberText(text);
            packagePinSelection = packagePinNumber;
        }
    } else {
        partPinSelection = kNoConnection;
        packagePinSelection = LeadingNumberText(text);
    }
    SelectRowsForSelections();
}

// Takes a row apart: "(B.IN)", a tab and a device name give group "B", symbol pin "IN" and that
// name as part. If the pin is already connected, its connection and pad are selected as well.
void CSetupDevicePinsDlg::OnSelectPartPin(const std::string& rowText) {
    partPinSelection = rowText;
    group.clear();
    part.clear();
    const auto tab = rowText.find('\t');
    // The tab is cut before the parentheses, as the closing one stands before the tab and not at
    // the end of the row.
    symbolPinName = rowText.substr(0, tab);
    if (tab != std::string::npos) part = rowText.substr(tab + 1);
    symbolPinName = StripParenthesesSetupDevicePinsDlg(symbolPinName);
    if (const auto dot = symbolPinName.find('.'); dot != std::string::npos) {
        group = symbolPinName.substr(0, dot);
        const std::string after = symbolPinName.substr(dot + 1);
        if (!after.empty()) symbolPinName = after;
        // The part placed in the group's section has the last word over the name read from the
        // row.
        if (m_device != nullptr)
            if (CPart* p = m_device->FindPartBySection(GroupForSlot(group))) part = p->m_deviceName;
    }
    if (EqualsNoCase(symbolPinName, kNoConnection)) symbolPinName.clear();
    // A proposed name such as "B.IN" for a new connection; a connected pin gets the name from its
    // entry below.
    devicePinName = group + "." + symbolPinName;
    if (m_device == nullptr) return;
    // The first connection with the same pin and group wins. If there is none, the pad fields stay
    // untouched, so a pad chosen earlier is still there for OnConnect.
    for (int row = 0; row < static_cast<int>(m_rowPositions.size()); ++row) {
        const CPackagePin* entry = EntryOfRow(row);
        if (entry == nullptr || !EqualsNoCase(entry->m_symbolPinName, symbolPinName) ||
            !EqualsNoCase(entry->m_group, group))
            continue;
        selectedConnection = row;
        devicePinName = entry->m_devicePinName;
        const int pad = PadNumber(entry->m_padName);
        packagePinNumber = pad >= 0 ? NumberText(pad) : entry->m_padName;
        packagePinSelection = "(" + packagePinNumber + ")";
        break;
    }
}

void CSetupDevicePinsDlg::OnSelectPackagePin(const std::string& rowText) {
    packagePinSelection = rowText;
    // "(07)" leaves "07", which PadNumber reads as 7 when the connection is checked.
    packagePinNumber = StripParenthesesSetupDevicePinsDlg(rowText);
    if (EqualsNoCase(packagePinNumber, kNoConnection)) packagePinNumber.clear();
}

// ---- connecting ---------------------------------------------------------------------------

bool CSetupDevicePinsDlg::CheckConnection(const CPackagePin* skip) const {
    // Tests the fields against the whole map except skip, the entry about to be replaced, which
    // would otherwise clash with its own pad. Nothing is changed here.
    if (m_device == nullptr) return false;
    if (Trim(packagePinNumber).empty()) {
        ShowMessage("Package pin must have a value.");
        return false;
    }
    const int pad = PadNumber(packagePinNumber);
    if (pad < 1 || pad > PadCount()) {
        ShowMessage("Package pin not found.  Can't create this connection.");
        return false;
    }
    for (int k = 0; k < m_device->GetPinMapSize(); ++k) {
        const CPackagePin* entry = m_device->GetPinMapEntry(k);
        if (entry == nullptr || entry == skip) continue;
        // A pad takes one connection, so a second one is refused. The same pin and group on
        // another pad only brings a message, and the loop goes on since a later entry may still
        // forbid the connection.
        if (EqualsNoCase(entry->m_padName, std::to_string(pad))) {
            ShowMessage(
                "Two distinct part pins with the same package pin name.  This is not allowed.  "
                "Please check your specifications.");
            return false;
        }
        if (EqualsNoCase(entry->m_symbolPinName, symbolPinName) &&
            EqualsNoCase(entry->m_group, group))
            ShowMessage(
                "Two part pins with the same symbol pin and group.  This is allowed, but "
                "uncommon.  Please check your specifications.");
        // Entries without a device pin name can't clash with each other, so they are left out.
        if (!entry->m_devicePinName.empty() &&
            EqualsNoCase(entry->m_devicePinName, devicePinName)) {
            ShowMessage("Two part pins with the same device pin name.  This is not allowed.");
            return false;
        }
    }
    return true;
}

// Makes a map entry from the fields and relies on CheckConnection having passed: that assures a
// device and a pad in range. "07" is stored as "7", the form the other comparisons use.
void CSetupDevicePinsDlg::AppendConnection() {
    if (symbolPinName.empty()) return;
    auto* entry = new CPackagePin;
    entry->m_symbolPinName = symbolPinName;
    entry->m_devicePinName = devicePinName;
    entry->m_group = group;
    entry->m_padName = std::to_string(PadNumber(packagePinNumber));
    m_device->AppendPinMapEntry(entry);
}

bool CSetupDevicePinsDlg::OnConnect() {
    // Null means no entry is exempt from the check. The lists are refilled even when it fails.
    const bool ok = CheckConnection(nullptr);
    if (ok) AppendConnection();
    RefillPartPins();
    FillPackagePins();
    FillConnections();
    return ok;
}

void CSetupDevicePinsDlg::OnDisconnect() {
    if (CPackagePin* entry = EntryOfRow(selectedConnection)) {
        entry->m_padName.clear();
        // The position must be read before FillConnections below rebuilds the table it comes from.
        m_device->RemovePinMapEntry(PositionOfRow(selectedConnection));
    }
    group.clear();
    FillConnections();
    RefillPartPins();
    FillPackagePins();
    // Removing the last of three rows leaves 2, so selection 2 moves to 1; an empty list gives -1,
    // which the handlers take as no selection.
    if (selectedConnection >= static_cast<int>(connectionRows.size()))
        selectedConnection = static_cast<int>(connectionRows.size()) - 1;
    OnSelectConnection(selectedConnection);
    OnSelectPartPin(partPinSelection);
    OnSelectPackagePin(packagePinSelection);
}

bool CSetupDevicePinsDlg::OnAcceptChange() {
    // Null when no row is selected; the call then only adds a connection. A replacement goes to
    // the end of the map, so its row may move.
    CPackagePin* old = EntryOfRow(selectedConnection);
    // The old entry stays until its replacement has passed the checks.
    if (!CheckConnection(old)) return false;
    if (old != nullptr) m_device->RemovePinMapEntry(PositionOfRow(selectedConnection));
    AppendConnection();
    RefillPartPins();
    FillPackagePins();
    FillConnections();
    return true;
}

void CSetupDevicePinsDlg::OnAddSpecialPin() {
    if (m_device == nullptr) return;
    CAddPinDlgData data;
    data.groupCount = partsPerPkg;
    if (RunDialog(data) != DialogResult::Ok) return;
    // An empty pad text passes this test; any other must be a number the package has.
    const std::string padText = Trim(data.packagePin);
    if (!padText.empty()) {
        const int pad = PadNumber(padText);
        if (pad < 1 || pad > PadCount()) {
            ShowMessage("Package pin not found.  Can't create this connection.");
            return;
        }
    }
    // Collected rather than returned at once, so the user sees each clash in the map before the
    // pin is refused.
    bool error = false;
    for (int k = 0; k < m_device->GetPinMapSize(); ++k) {
        const CPackagePin* entry = m_device->GetPinMapEntry(k);
        if (entry == nullptr) continue;
        const bool samePin = EqualsNoCase(entry->m_symbolPinName, data.pinName);
        const bool samePad = EqualsNoCase(entry->m_padName, padText);
        // Another pin on the same pad is an error, the same pin on another pad only a message, and
        // both the same an error again. Groups play no part in this comparison.
        if (!samePin && samePad) {
            ShowMessage(
                "Two device pins with the same package pin name but different symbol pins.  "
                "This is not allowed.");
            error = true;
        } else if (samePin && !samePad) {
            ShowMessage(
                "Two device pins with the same pin name and different package pins.  This is "
                "allowed, but uncommon.  Please check your specifications.");
        } else if (samePin && samePad) {
            ShowMessage("Can't have two device pins with the same name and package pin name.");
            error = true;
        }
    }
    if (error) return;
    auto* entry = new CPackagePin;
    entry->m_symbolPinName = data.pinName;
    entry->m_pinType = data.pinType;
    entry->m_padName = padText;
    entry->m_group = data.group;
    m_device->AppendPinMapEntry(entry);
    RefillPartPins();
    FillPackagePins();
    FillConnections();
}

// ---- painting -----------------------------------------------------------------------------

void CSetupDevicePinsDlg::DrawActivePart(DrawContext& dc, const CRect& frame) const {
    if (m_activePart == nullptr || m_activePart->GetSymbol() == nullptr) return;
    const CRect inner = PreviewTarget(frame, 5);
    // Saving and restoring brackets the clip rectangle, which would otherwise also cut off what is
    // drawn after the preview.
    const int saved = dc.SaveDC();
    dc.IntersectClipRect(inner);
    m_activePart->GetSymbol()->DrawPreview(dc, inner, m_activePart, 1,
                                           SymbolDisplaySettings::Get().defaultPinFont, false);
    dc.RestoreDC(saved);
}

void CSetupDevicePinsDlg::DrawPackage(DrawContext& dc, const CRect& frame) {
    if (m_device == nullptr || m_device->GetPackage() == nullptr) return;
    if (!m_packageSymbolRead) {
        // Set before the lookup, so a symbol that can't be found is not searched for again at each
        // repaint. The symbol read the first time serves for the dialog's whole life.
        m_packageSymbolRead = true;
        const std::string& name = m_device->GetPackage()->m_symbolName;
        if (!name.empty() && Parts() != nullptr)
            m_packageSymbol = Parts()->RestoreSymbolByName(name, true);
    }
    if (!m_packageSymbol) return;
    const CRect inner = PreviewTarget(frame, 5);
    const int saved = dc.SaveDC();
    dc.IntersectClipRect(inner);
    m_packageSymbol->DrawPreview(dc, inner);
    dc.RestoreDC(saved);
}
