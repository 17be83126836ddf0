#pragma once
// The format writers of the PCB export: each builds its file text in
// memory and appends its problems to the error text; the dispatcher writes
// the files.
#include <string>

class CCktDoc;
class CNode;
class CPartPackage;

// Eagle board script.
std::string WriteEagleBoardScript(CCktDoc& doc, std::string& errors);
std::string WriteEagleSignal(CCktDoc& doc, const CNode& node, std::string& errors);
std::string WriteEaglePowerSignal(CCktDoc& doc, const std::string& name, std::string& errors);

// OrCAD PCB and PADS 2000 netlists.
std::string WriteOrcadPcbNetlist(CCktDoc& doc, std::string& errors);
std::string WriteOrcadNetPins(CCktDoc& doc, const CNode& node, std::string& errors);
std::string WriteOrcadPowerNet(CCktDoc& doc, const std::string& name, const std::string& label,
                               std::string& errors);
std::string WritePadsNetlist(CCktDoc& doc, std::string& errors);
std::string WritePadsSignal(CCktDoc& doc, const CNode& node, std::string& errors);
std::string WritePadsPowerSignal(CCktDoc& doc, const std::string& name, std::string& errors);

// SuperPCB (netlist and reference file), Ultiboard (netlist and placement
// file) and Copperly.
void WriteSuperPcbNetlist(CCktDoc& doc, std::string& net, std::string& reference,
                          std::string& errors);
void WriteUltiboardNetlist(CCktDoc& doc, std::string& net, std::string& placement,
                           std::string& errors);
std::string WriteCopperlyNetlist(CCktDoc& doc, std::string& errors);
// The component record of one instance; empty without a package.
std::string GetCopperlyComponentText(const CPartPackage& package, std::string& errors);
