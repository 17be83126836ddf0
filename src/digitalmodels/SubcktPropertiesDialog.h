#pragma once
// "Set Subcircuit Properties" as data: the part's device name, the
// subcircuit's title, file name and text, and the two buttons that close it
// to open the subcircuit's circuit for editing or for probing.
#include <cstdint>
#include <string>

class CCktDoc;
class CSubcktDoc;
class TSubCkt;

struct CSubcktPropertiesDlgData {
    int32_t expandToEdit = 0;
    int32_t expandForProbing = 0;
    std::string textAtOpening;
    int32_t update = 0;
    int32_t inSubcktDocument = 0;
    std::string fileName;
    std::string title;
    TSubCkt* part = nullptr;
    std::string partClass;
    std::string subcktText;

    // "Expand To Edit" is offered only outside a subcircuit document.
    bool ExpandToEditEnabled() const { return inSubcktDocument == 0; }
    // The two buttons: true when the dialog closes as OK.
    bool ExpandToEdit();
    bool ExpandForProbing();

private:
    // The checks both buttons share; true when the question may be asked.
    bool CanExpand() const;
};

// Where the subcircuit's circuit file is opened once the dialog closed:
// the application installs its own, with windows; the stand-in opens
// nothing.
class SubcktOpenHooks {
public:
    virtual ~SubcktOpenHooks() = default;
    static SubcktOpenHooks& Get();
    // Installs `hooks` (not owned) and returns the one it replaces; null
    // puts the stand-in back.
    static SubcktOpenHooks* Install(SubcktOpenHooks* hooks);
    // Opens the file with the circuit document template, in a project of
    // its own; false when no document opened.
    virtual bool OpenCircuitForEditing(const std::string& path) { return false; }
    // Opens the file with the subcircuit document template, shown; null
    // when none opened. The document belongs to the opener.
    virtual CSubcktDoc* OpenSubcktDocument(const std::string& path) { return nullptr; }
    // Closes the document's frame window; the document goes with it.
    virtual void CloseSubcktDocument(CSubcktDoc& doc) {}
};

// Whether the text carries the header the subcircuit reader needs.
bool IsReadableSubcktText(const std::string& text);
