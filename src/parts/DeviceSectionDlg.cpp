/*
 * Lets the user pick a device instance and one of its sections, and turns the chosen list row into
 * a slot number. Open shows the current instance, has FillSectionList build the rows and picks a
 * default row; moving to the next device or making a new one runs it again. Rows begin with the
 * section letters, optionally followed by a tab and a group name, and Ok reads back only the
 * letters. The dialog holds a reference on the instance in m_made alone; the candidates are plain
 * pointers.
 */
#include "parts/DeviceSectionDlg.h"

#include "model/TextUtil.h"
#include "parts/Part.h"
#include "parts/PartPackage.h"
#include "parts/PinGroups.h"
#include "platform/Ui.h"

CDeviceSectionDlg::~CDeviceSectionDlg() {
    if (m_made != nullptr) m_made->Release();
}

void CDeviceSectionDlg::AdoptMadeInstance(CPartPackage* package) {
    if (package == nullptr) return;
    package->AddRef();
    // The new reference is taken before the old one is given up, so adopting the instance already
    // held cannot destroy it in between.
    if (m_made != nullptr) m_made->Release();
    m_made = package;
    candidates.push_back(package);
    current = package;
    index = static_cast<int>(candidates.size()) - 1;
}

void CDeviceSectionDlg::Open() {
    if (current == nullptr && !candidates.empty()) current = candidates[0];
    instanceText = current != nullptr ? current->GetName() : std::string();
    FillSectionList();
    sectionText.clear();
    std::string wanted;
    if (editing && part != nullptr && !part->m_sectionSuffix.empty()) {
        // A part being edited starts on its own section; otherwise the first free one is proposed.
        wanted = part->m_sectionSuffix;
    } else if (current != nullptr) {
        const int free = current->FindFreeSection(std::string());
        if (free >= 0) wanted = PinGroupLetters(free);
    }
    for (const std::string& row : sectionRows)
        if (row.substr(0, row.find('\t')) == wanted) {
            sectionText = row;
            break;
        }
    if (sectionText.empty() && !sectionRows.empty()) sectionText = sectionRows.front();
}

void CDeviceSectionDlg::FillSectionList() {
    sectionRows.clear();
    if (current == nullptr) return;
    const CPartPackage& device = *current;
    const int groups = device.GetGroupCount();
    int g = 0;
    // Slots and groups advance together: with starts {0, 2} and counts {2, 1}, slots 0 and 1 stay
    // in group 0 and slot 2 moves to group 1.
    for (int k = 0; k < static_cast<int>(device.m_slotUsed.size()); ++k) {
        while (g < groups - 1 && k > device.m_sectionStart[g] + device.m_sectionCount[g] - 1) ++g;
        const std::string letters = PinGroupLetters(k);
        if (device.m_slotUsed[k] != 0) {
            // A used slot is offered only to the part that occupies it, so editing can keep the
            // present place.
            const bool own =
                editing && part != nullptr && device.FindPartBySection(letters) == part;
            if (!own) continue;
        }
        const bool named = g < groups && k < device.m_sectionStart[g] + device.m_sectionCount[g] &&
                           k >= device.m_sectionStart[g];
        if (named) {
            const std::string& group = device.m_sectionNames[g];
            if (part != nullptr && !EqualsNoCase(group, part->m_deviceName)) continue;
            sectionRows.push_back(
                EqualsNoCase(group, device.m_deviceName) ? letters : letters + "\t" + group);
        } else if (device.m_parts.empty() ||
                   EqualsNoCase(device.m_parts.front()->m_deviceName, device.m_deviceName)) {
            sectionRows.push_back(letters);
        } else if (placingTemplate) {
            sectionRows.push_back(letters + "\t");
        }
    }
}

void CDeviceSectionDlg::NextDevice() {
    // Without candidates there is nothing to move to, and the instance shown
    // (one made before opening, say) stays.
    if (candidates.empty()) return;
    index = (index + 1) % static_cast<int>(candidates.size());
    current = candidates[index];
    Open();
}

void CDeviceSectionDlg::MakeInstance() {
    if (current == nullptr) return;
    auto* made = new CPartPackage(*current);
    made->m_slotUsed.assign(current->m_slotUsed.size(), 0);
    made->RemoveAllParts();
    made->SetDocument(current->GetDocument());
    made->SetName(std::string());
    AdoptMadeInstance(made);
    made->MakeNameUnique(made->GetDocument());
    // Open comes last because it copies the instance's name, just made unique, into the text
    // field.
    Open();
}

bool CDeviceSectionDlg::NewDevice() {
    if (m_made != nullptr) {
        ShowMessage("There is already a new partPackage in the list.");
        return false;
    }
    MakeInstance();
    return true;
}

void CDeviceSectionDlg::AddAllSections() {
    addAll = true;
    MakeInstance();
    Ok();
}

void CDeviceSectionDlg::Ok() {
    slot = PinGroupIndex(sectionText.substr(0, sectionText.find('\t')));
    // An empty text keeps the generated name.
    if (m_made != nullptr && current == m_made && !instanceText.empty())
        m_made->SetName(instanceText);
}

void CDeviceSectionDlg::Cancel() {
    addAll = false;
    if (m_made != nullptr) {
        // The pointer leaves the list and current before the release, which may destroy the
        // instance.
        std::erase(candidates, m_made);
        if (current == m_made) current = candidates.empty() ? nullptr : candidates.front();
        m_made->Release();
        m_made = nullptr;
    }
}
