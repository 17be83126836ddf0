#pragma once
// The physical packages of a circuit: the parts that are sections of one
// device share one device instance, whose pin map the PCB exports read.
#include <map>
#include <string>
#include <unordered_map>

class CCktDoc;
class CPart;
class CPartPackage;

// Reference designator (and, for an instance made because of a section
// clash, ";" and the device name) to the instance made for it.
using PackageNameMap = std::map<std::string, CPartPackage*>;

// The name each device instance goes by on a board, its reference
// designator, the same in its part line and in every net. An instance that
// holds one part is that part and goes by the part's name: the instance of a
// source V2, placed after a source V1 that has no package, was numbered V1
// among the instances, and a board file naming it so names a part nobody
// drew. An instance of several sections goes by its own name, which its
// parts' names begin with. A part's name that another instance already goes
// by leaves the part's instance its own name (numbered when that is taken
// too), so no two instances go by one name.
class BoardNames {
public:
    explicit BoardNames(CCktDoc& doc);
    // The instance's own name for an instance the document does not list.
    const std::string& Of(const CPartPackage& instance) const;

private:
    std::unordered_map<const CPartPackage*, std::string> m_names;
};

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
