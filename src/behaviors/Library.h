#pragma once
// REZER model libraries: the circuit's list of external library files that
// the deck includes (edited in the "Library files" dialog), and library
// documents that hold the subcircuits a library file defines.
#include <cstdint>
#include <string>
#include <vector>

#include "model/MyObArray.h"
#include "platform/Document.h"

class CCktDoc;
class CSubTextModel;

// The "Library files" dialog (643): its own copy of the path list.
struct CLibraryFilesDlgData {
    std::vector<std::string> paths;
    // The list box's selection (its text); empty when nothing is selected.
    std::string selected;

    // The list box's lines: every entry, sorted as the list box sorts.
    std::vector<std::string> ListBoxLines() const;
    // "Add File...": asks for a file and appends its path unless the path
    // holds a blank (refused with a message).
    void OnAddFile();
    // "Remove File...": removes the first entry equal to the selected text
    // (ignoring case).
    void OnRemoveFile();
};

// "Edit External Libraries...": the circuit's list edited in the dialog;
// OK replaces it. True when it was replaced.
bool EditExternalLibraries(CCktDoc& doc);

// A library document: the subcircuit models of one library file.
class CLibrary : public CDocument {
    Z9_DECLARE_SERIAL(CLibrary)

public:
    CLibrary();
    ~CLibrary() override;
    CLibrary(const CLibrary&) = delete;
    CLibrary& operator=(const CLibrary&) = delete;

    static constexpr int32_t kLoadEmpty = 0x8000;
    static constexpr int32_t kLoadFile = 0x4000;

    // Scans the library text: ".model" cards are passed over, each
    // ".subckt" block up to its matching ".ends" becomes a model, "*" lines
    // and "'" or ";" comments are skipped, and any other dot card ends the
    // scan. A card that begins with another character ends the scan with
    // the message "Illegal character %c at (or above) line %d". The scan
    // always ends; line ends are never illegal.
    void ScanText(const std::string& text);
    // Reads the file at the path name and scans it; false, after a message,
    // when it cannot be read.
    bool ReadLibraryFile();

    const CMyObArray& Models() const { return m_models; }
    CSubTextModel* GetModel(int i) const;
    int GetModelCount() const { return m_models.GetSize(); }

    int32_t m_flags[3] = {1, 0, 1};
    std::string m_texts[3];
    int32_t m_loadMode = kLoadEmpty;
    int32_t m_listIndex = -1;

private:
    CMyObArray m_models;
};

// A new library document for the path (none: an empty one), with automatic
// deletion off; the path is recorded, and the file is not read. Null after
// "Failed to create empty document." when it cannot be made.
CLibrary* CreateLibraryDocument(const std::string& path);

// The libraries the application and a circuit loaded, owned.
class LibraryList {
public:
    LibraryList() = default;
    ~LibraryList() { Clear(); }
    LibraryList(const LibraryList&) = delete;
    LibraryList& operator=(const LibraryList&) = delete;
    // Takes the library and records its position in it.
    void Add(CLibrary* library);
    void Clear();
    const std::vector<CLibrary*>& Libraries() const { return m_libraries; }

private:
    std::vector<CLibrary*> m_libraries;
};

// The application's libraries.
LibraryList& AppLibraries();
// The libraries a circuit loaded, made on first use; the circuit's end lets
// go of them.
LibraryList& CircuitLibraries(const CCktDoc& doc);
void ReleaseCircuitLibraries(const CCktDoc& doc);

// The file types offered by the two loads of a model library: with no
// circuit active, and into the active circuit.
inline constexpr const char* kAppLibraryFilter = "textfile (*.txt)|*.txt|All Files (*.*)|*.*||";
inline constexpr const char* kCircuitLibraryFilter =
    "Text File (*.txt)|*.txt|All Files (*.*)|*.*||";

// "Load a library of models and/or subcircuits to the document": puts the
// application in its library load mode, asks for a library file offering
// `filter`, makes its document, scans the file and adds it to `list`. The
// library, or null when none was loaded.
CLibrary* OpenLibrary(LibraryList& list, const char* filter);
