#pragma once
// A circuit written as a REZER subcircuit: its port parts (node markers,
// digital probes and code-model digital sources marked as subcircuit
// ports) become the ".Subckt" line's nodes and are left out of the body.
// Used to save a subcircuit netlist file and to store a circuit as a part.
#include <string>
#include <vector>

class CBehPin;
class CCktDoc;

// The subcircuit deck: a header listing the ports, the ".Subckt" line, the
// body and ".ends" (no line end after it). `portNames` receives each
// port's name and `portPins` a new copy (count 0, the caller's) of each
// port's model pin, named by its node, aliased by the port name. Empty,
// after a message, when the nets cannot be rebuilt.
std::string GenerateSubcktDeck(CCktDoc& doc, std::vector<std::string>& portNames,
                               std::vector<CBehPin*>& portPins, int format);
// Asks for the subcircuit name in the "Part Name" dialog; OK keeps the
// typed name. Answers the (possibly new) name.
std::string AskSubcktName(CCktDoc& doc);
// The subcircuit name, else the title, else the default title.
std::string GetDeckName(const CCktDoc& doc);
// "Save Subcircuit Netlist...": asks for a file and writes the deck there.
// An existing file is replaced only once a whole deck was made and
// written; a failed net rebuild leaves it as it was.
void SaveSubcktDeckFile(CCktDoc& doc);
// Releases the pins GenerateSubcktDeck handed out and empties the list.
void ReleasePortPins(std::vector<CBehPin*>& portPins);
