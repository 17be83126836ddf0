#pragma once
// Making or updating a circuit from a design file (".zdf"): the parse tree
// of DesignFileReader.h is built into parts, wires, segments, pins and
// symbol graphics of the circuit document. Eagle sheets lie side by side
// on the one schematic; a net's pins join the net's one wire by name, and
// its drawn segments are laid through the schematic editor's wiring.
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "model/MyObArray.h"
#include "platform/Geometry.h"

class CCktDoc;
class CCktView;
class CPart;
class CSegment;
class CVertex;
class CWire;
class DrawContext;
class PartsDatabase;

inline constexpr const char* kNotADesignFile =
    "This doesn't appear to be a valid *.zdf file.  Please check the file and try again";
inline constexpr const char* kCouldntBuildCircuit = "Couldn't build circuit.";

// Schematic units per design unit: 96 to the tenth of an inch, which is
// 25400 design units.
inline constexpr double kDesignImportScale = 0.003779527559055118;

// The state of one import, shared by every element build.
struct DesignImport {
    DesignImport(CCktDoc& document, bool updating, PartsDatabase* database);
    ~DesignImport();
    DesignImport(const DesignImport&) = delete;
    DesignImport& operator=(const DesignImport&) = delete;

    CCktDoc& doc;
    bool update;
    // The parts database the parts come from; none: parts keep their Eagle
    // drawing and no model.
    PartsDatabase* parts;

    // Extents of the design, in design units.
    int32_t minX = 2147483647;
    int32_t maxX = -2147483647;
    int32_t minY = 2147483647;
    int32_t maxY = -2147483647;
    bool extentsSet = false;
    bool keepExtents = false;
    bool busesSeen = false;
    bool showNoModelMessage = true;
    CWire* netWire = nullptr;
    int netSheet = 0;
    // The part whose children are being built, then the last part built.
    CPart* currentPart = nullptr;
    bool buildingPart = false;
    // The Eagle sheet number of each part and wire built.
    std::map<const void*, int> sheets;
    // The parts an update took out of the circuit, found again by name.
    CMyObArray deletedParts;
    CMyObArray deletedTexts;

    void ResetExtents();
    // A design point in schematic coordinates.
    CPoint Convert(int32_t x, int32_t y) const;
    // Where Eagle sheet n starts on the schematic.
    CPoint SheetOffset(int sheet) const;
    int SheetOf(const void* element) const;
    // The deleted part of that instance name (ignoring case), a selected one
    // preferred; null when none.
    CPart* FindDeletedPartByName(const std::string& name) const;

    // The parts the import added, by upper-case instance name; a later one
    // of a name replaces an earlier one, as the part list's highest index
    // wins a lookup.
    std::map<std::string, CPart*> partsByName;
    CPart* FindPartByName(const std::string& name) const;

    // How many vertices stand at each point, kept while the pins join the
    // wiring so only points with more than one are looked at.
    std::map<std::pair<int32_t, int32_t>, int> vertexCounts;
    bool vertexCountsBuilt = false;

    // Fills the document's wiring work sets with the segments and vertices
    // near the rectangle, as CCktDoc::CollectSegmentsInRect and
    // CollectVerticesInRect would, from a grid of cells instead of the
    // whole lists; then remembers what the work sets hold after the edit.
    void CollectNear(const CRect& rect);
    void RememberWorkSets();
    void RememberVertex(CVertex* vertex);

    // The schematic view the wiring goes through: the document's own, or
    // one made for the import when the document has none.
    CCktView& View();
    DrawContext& Context();

private:
    void RememberSegment(CSegment* segment);
    void BuildCells();
    std::map<std::pair<int32_t, int32_t>, std::vector<CElementInList*>> m_segmentCells;
    std::map<std::pair<int32_t, int32_t>, std::vector<CElementInList*>> m_vertexCells;
    bool m_cellsBuilt = false;
    std::unique_ptr<CCktView> m_ownView;
    std::unique_ptr<DrawContext> m_ownContext;
};

// Replaces the contents of the circuit by the design. Without a database
// given, the program's open parts database is asked.
void LoadFromDesignFile(CCktDoc& doc, const std::string& text, PartsDatabase* parts = nullptr);
// Rebuilds the open circuit from the design; the old parts lend their
// models to the new ones of the same name. False, with the circuit as it
// was, when the old contents could not be deleted or the build failed.
bool UpdateFromDesignFile(CCktDoc& doc, const std::string& text, PartsDatabase* parts = nullptr);

// Eagle device-name families of the two-pin parts.
bool IsResistorName(const std::string& deviceName);
bool IsCapacitorName(const std::string& deviceName);
bool IsInductorName(const std::string& deviceName);

// Adds a built part to the circuit: list, selection, pins on vertices at
// their imported positions, models merged. False, after a message naming
// the part, when a pin lies too far out on the part for its offset to be
// kept; the part is then left to the caller.
bool AddImportedPart(DesignImport& import, CPart* part);
// Joins each pin of the part to the wiring at its position.
void ConnectPinsToWires(DesignImport& import, CPart* part);
// The value question of an update, or the value taken as it comes.
void ApplyImportedValue(CPart& part, const std::string& value, bool ask);
