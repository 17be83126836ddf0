#pragma once
// Loading version 1.1 circuits and circuits of the older logic simulator:
// the parts section (the simulator's object table, its records made into
// parts of the parts database by name), the old archive forms of wires,
// segments, vertices and comments, then positions scaled to the grid and
// every pin tied to its vertex again.
#include <string>

#include "document/OldCircuitOpen.h"
#include "interchange/OldLogicNames.h"
#include "interchange/OldLogicRecords.h"

class Archive;
class CCktDoc;
class CMyObArray;
class CPart;
class PartsDatabase;

// Reads everything after the version word into the document; the version
// read is FileVersionRead. A file the reader cannot follow is reported
// with kOldCircuitError and the document keeps what was read (Broken); a
// No to a section's question ends the read there (Declined). `parts`
// null: the program's open parts database.
OldCircuitRead LoadVersion11Circuit(Archive& ar, CCktDoc& doc, bool oldLogic,
                                    PartsDatabase* parts = nullptr);

// A new part of the class the database part's model asks for, or null;
// `found` tells whether the database has the name.
CPart* CreatePartByName(CCktDoc& doc, PartsDatabase* parts, const std::string& name, bool& found,
                        bool messages);
// The part a record is made of, by the names it is tried as; null when
// none gives a part.
CPart* ConvertOldRecord(CCktDoc& doc, PartsDatabase* parts, OldDeviceRecord& record,
                        const OldNameMaps& maps);
// A subcircuit record's own circuit (its inner parts, made by name, and
// its inner wires) as the text a digital subcircuit model reads. Throws
// OldCircuitError when an inner wire names a part outside the circuit.
std::string BuildOldSubcktText(CCktDoc& doc, PartsDatabase* parts, const OldDeviceRecord& record,
                               const OldNameMaps& maps);
// The subcircuit part of a record: a digital subcircuit model of that
// text; its pins and symbol come with the record's conversion.
CPart* MakeOldSubcircuitPart(CCktDoc& doc, PartsDatabase* parts, const OldDeviceRecord& record,
                             const OldNameMaps& maps);
// The part takes the record's position, orientation, name and pin
// connections (vertex indexes, and the wires of its internal pins); then
// the part's class adds its own.
void ConvertOldLogicPart(CCktDoc& doc, CPart& part, const OldDeviceRecord& record);
// What every part takes of its record, before its class adds its own.
void ConvertOldPartItself(CCktDoc& doc, CPart& part, const OldDeviceRecord& record);
// The part's internal pin (k unless told) joins the wire the record's
// model pin k names; nothing when either has no such pin. Throws
// OldCircuitError for a wire the circuit does not hold.
void JoinOldModelPin(CCktDoc& doc, CPart& part, const OldDeviceRecord& record, int k,
                     int intPinIndex = -1);

// The sections after the parts; each asks before a list above its limit
// and sets the context's abort flag on No.
void ReadOldWires(Archive& ar, CCktDoc& doc, OldReadContext& context);
void ReadOldSegments(Archive& ar, CCktDoc& doc, OldReadContext& context);
void ReadOldVertices(Archive& ar, CCktDoc& doc, OldReadContext& context, bool oldLogic);
void ReadOldComments(Archive& ar, CCktDoc& doc, OldReadContext& context);

// Makes the loader the one the circuit reader calls while an older-circuit
// open flag is raised.
void InstallOldCircuitLoader();
