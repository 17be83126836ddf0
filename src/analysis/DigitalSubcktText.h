#pragma once
// A purely digital circuit written as the bracketed text that a digital
// subcircuit model reads back: the subcircuit's name and file path, its
// interface (the node markers marked as subcircuit ports), one record per
// digital part and one per net. Used to store a circuit as a part.
#include <string>
#include <vector>

class CBehPin;
class CCktDoc;

// `portNames` receives each port's name and `portPins` a new copy (count
// 0, the caller's: ReleasePortPins) of each port marker's model pin, named
// by the port and bidirectional; the marker's own pin takes the port name
// too. Empty, after a message, when the nets cannot be rebuilt. The
// rebuild leaves the digital subcircuit parts unsettled, so the nets are
// marked stale again for the next user to rebuild them whole.
std::string GenerateDigitalSubcktText(CCktDoc& doc, std::vector<std::string>& portNames,
                                      std::vector<CBehPin*>& portPins, const std::string& name);
