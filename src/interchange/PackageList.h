#pragma once
// The physical packages of a circuit: the parts that are sections of one
// device share one device instance, whose pin map the PCB exports read.
#include <map>
#include <string>

class CCktDoc;
class CPart;
class CPartPackage;

// Reference designator (and, for an instance made because of a section
// clash, ";" and the device name) to the instance made for it.
using PackageNameMap = std::map<std::string, CPartPackage*>;

// The package a device instance is placed with on a board and listed with
// in the bill of materials: its package's own name; empty without one.
std::string PackageNameOf(const CPartPackage& instance);

// Empties the document's device-instance list and groups its parts anew;
// parts without a package are listed in `errors` ("No package for part
// ..."), unless nobody would expect one on a board.
void BuildPackageList(CCktDoc& doc, std::string& errors, PackageNameMap& names);
// "No package for part %s.%s" and a line end for every part that sits in no
// device instance, unless nobody would expect it on a board.
std::string PartsWithoutPackage(CCktDoc& doc);
// The part's value data go into the instance's package, the part takes its
// section letter and its pins are appended to the pin map.
void AddPartPinsToPackage(CPart& part, CPartPackage& package);
// The part joins the instance at its own section (once).
void PlacePartInPackage(CPart& part, CPartPackage& package);
// After a circuit file is read: the model-pin records, whose file form has
// no common flag, take it back from the pin map (an entry of group "COM"
// serves every section).
void RestorePackageDataAfterLoad(CCktDoc& doc);
