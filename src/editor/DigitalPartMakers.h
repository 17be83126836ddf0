#pragma once
// The placement commands of the digital part classes (ports, clock, bus,
// programmable device) make their part through a maker that each class
// registers under its class name; a class without one places nothing.
#include <string>

class CCktDoc;
class CPart;
class CPartTemplate;

using DigitalPartMaker = CPart* (*)(CPartTemplate& partTemplate, CCktDoc* doc);
// Replaces any maker registered under the name.
void RegisterDigitalPartMaker(const std::string& className, DigitalPartMaker make);
DigitalPartMaker FindDigitalPartMaker(const std::string& className);
