#pragma once
// What the element dialogs offer in their drop-down lists: parts that can
// control a switch or a dependent source, and the circuit's net names.
#include <string>
#include <vector>

class CCktDoc;
class CPart;

// Deck names of the parts with exactly two pins (two internal, two
// external), in part order, leaving out `own`.
std::vector<std::string> TwoPinPartNames(CCktDoc* doc, const CPart* own);
// Names of the circuit's wires, in wire order.
std::vector<std::string> WireNames(CCktDoc* doc);
// Deck names of the independent voltage sources and ammeters, in part order.
std::vector<std::string> SourceAndAmmeterNames(CCktDoc* doc);
// Device names of the ammeters, then of the voltage sources.
std::vector<std::string> AmmeterThenSourceDeviceNames(CCktDoc* doc);
// Device names of the parts a voltage-controlled source can take its
// nodes from: voltmeters, current sources and anything but ground, not
// named `title`, with at most two pins in their first group.
std::vector<std::string> ControllingDeviceNames(CCktDoc* doc, const std::string& title);
// The net names of the circuit's name map that hold no ':'.
std::vector<std::string> PlainNetNames(CCktDoc* doc);
