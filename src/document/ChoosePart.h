#pragma once
// What choosing a part asks of the program around the circuit document: the
// parts database and settings, the device browser, and the schematic view's
// placement, which makes the part from the chosen template and puts it under
// the cursor. The application installs its own; until then a stand-in
// answers as a program without a database.
#include <cstdint>

struct AppSettings;
class CCktDoc;
class CElementInList;
class CPart;
class CPartTemplate;
class PartsDatabase;

class ChoosePartHooks {
public:
    virtual ~ChoosePartHooks() = default;
    static ChoosePartHooks& Get();
    // Installs `hooks` (not owned); null puts the stand-in back.
    static ChoosePartHooks* Install(ChoosePartHooks* hooks);

    virtual PartsDatabase* GetParts() { return nullptr; }
    virtual AppSettings* GetSettings() { return nullptr; }
    virtual bool IsSubcircuitDocument(const CCktDoc&) const { return false; }
    // The Select Device browser: the chosen template holding one reference
    // for the caller; null when cancelled.
    virtual CPartTemplate* SelectDevice(CCktDoc&) { return nullptr; }
    // The part made from the template (the caller owns it); null when the
    // user cancelled or all sections of the device were made. The stand-in
    // asks the document.
    virtual CPart* CreatePartFromTemplate(CCktDoc&, CPartTemplate&);
    // Takes the part, puts it under the cursor and starts the placement drag
    // (the stand-in through the document's schematic view).
    virtual void BeginPlacement(CCktDoc&, CPart&);
    // The sections of a device just made (the document's selected parts)
    // enter the circuit and follow the mouse from the origin.
    virtual void BeginMove(CCktDoc&);
};

// One reference on an element for as long as it is held.
class HeldElement {
public:
    HeldElement() = default;
    ~HeldElement() { Reset(); }
    HeldElement(const HeldElement&) = delete;
    HeldElement& operator=(const HeldElement&) = delete;
    // Takes a reference on `element` and lets the old one go.
    void Reset(CElementInList* element = nullptr);
    CElementInList* Get() const { return m_element; }

private:
    CElementInList* m_element = nullptr;
};
