#pragma once
// "Device and Section": which device instance a part being placed or
// regrouped joins, and which free section of it. The caller fills the
// candidates (and, when there are none, a new instance it made) before the
// dialog runs and reads the current instance, the slot and the add-all
// choice after OK. The Qt form only binds its controls to these members.
#include <string>
#include <vector>

class CPart;
class CPartPackage;

class CDeviceSectionDlg {
public:
    CDeviceSectionDlg() = default;
    // Lets go of the instance made for or by the dialog; the candidates are
    // the caller's and stay untouched.
    ~CDeviceSectionDlg();
    CDeviceSectionDlg(const CDeviceSectionDlg&) = delete;
    CDeviceSectionDlg& operator=(const CDeviceSectionDlg&) = delete;

    // Takes one reference on an instance the caller made, appends it to the
    // candidates and makes it current.
    void AdoptMadeInstance(CPartPackage* package);

    // ---- what the controls do ----
    // The instance text, the section list and the chosen row.
    void Open();
    void NextDevice();
    // False, after the message, when an instance was made already.
    bool NewDevice();
    // Makes a new instance as New Device does (without its check) and
    // closes the dialog as OK.
    void AddAllSections();
    // The slot of the chosen row (up to its first tab).
    void Ok();
    void Cancel();
    // Rows of the section list for the current instance.
    void FillSectionList();
    // The made instance's name may be typed; a candidate's may not.
    bool IsInstanceEditable() const { return m_made != nullptr; }
    CPartPackage* GetMadeInstance() const { return m_made; }

    CPart* part = nullptr;
    // Set while a template is placed (only whether it is set counts).
    bool placingTemplate = false;
    std::vector<CPartPackage*> candidates;
    CPartPackage* current = nullptr;
    int index = 0;
    bool editing = false;
    bool offerAll = true;
    bool addAll = false;
    std::string instanceText;
    std::string sectionText;
    std::vector<std::string> sectionRows;
    int slot = -1;

private:
    void MakeInstance();
    CPartPackage* m_made = nullptr;
};
