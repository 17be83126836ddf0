#pragma once
// The circuit's digital netlist as an EDIF 2 0 0 file: a library of the
// digital cells the circuit uses and a top cell whose interface is the
// circuit's ports and whose contents are one instance per digital model and
// one net per circuit net. Analog parts add nothing.
#include <string>

class CCktDoc;

// The text of the export for the circuit as its nets stand now. A net pin
// whose part pin or model pin is missing is reported once and left empty.
std::string BuildEdifText(CCktDoc& doc);

// Brings the nets up to date and writes the export to the path through a
// file beside it; false, after its message, when nothing was written.
bool WriteEdifFile(CCktDoc& doc, const std::string& path);

// "Create EDIF file...": asks for the text file and writes it.
void OnCreateEdifFile(CCktDoc& doc);
