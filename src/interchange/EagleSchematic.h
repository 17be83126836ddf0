#pragma once
// The Eagle schematic script: one Eagle sheet per printed page of the
// circuit (or one for all), every part added from an Eagle library with its
// rotation, gate and value, every net drawn along the schematic's wires.
#include <string>

class BoardNames;
class CCktDoc;
class CNode;
class CPart;
struct CRect;

// The printed-page grid of the schematic view: page size in view pixels
// and the used page columns and rows (the last ones exclusive).
struct EaglePageGrid {
    int pageWidth = 0;
    int pageHeight = 0;
    int firstColumn = 0;
    int firstRow = 0;
    int lastColumn = 1;
    int lastRow = 1;
};

// The grid as the circuit's schematic view last laid its pages out; one
// page without a view.
EaglePageGrid PageGridOf(CCktDoc& doc);

// Writes the script to the path and shows its errors ("Eagle Schematic
// export errors"); the circuit is not changed but for its wiring refresh
// and the Eagle names its parts take.
void ExportEagleSchematic(CCktDoc& doc, const std::string& path);
void OnExportEagleSchematic(CCktDoc& doc);

std::string WriteEagleSchematicScript(CCktDoc& doc, const EaglePageGrid& grid, std::string& errors);
// One sheet: page column and row, or -1 and -1 for the whole circuit.
std::string WriteEagleSheet(CCktDoc& doc, const EaglePageGrid& grid, int column, int row,
                            std::string& errors);
// The add or invoke command of a part on a sheet of that height, the part
// taken as moved by (dx, dy). Its device instance goes by the name `names`
// gives it (the circuit's own names when none are given).
std::string WriteEagleAddCommand(CPart& part, int sheetHeight, int sectionOffset, int dx, int dy,
                                 std::string& errors, const BoardNames* names = nullptr);
// The net commands of a node, its wires taken as moved by (dx, dy); with a
// page, only the nets on it.
std::string WriteEagleNet(CCktDoc& doc, const CNode& node, int sheetHeight, bool onPage,
                          const CRect& page, int dx, int dy);
// Library and gate of an Eagle reference "tag:library:gate" (or with ";").
void SplitEagleDeviceName(const std::string& reference, std::string& library, std::string& gate);
