#pragma once
// A circuit made into a part whose model is the circuit itself: an analog
// subcircuit, a parameterized subcircuit when the circuit has user
// parameters, or a digital subcircuit. "Create Part From Circuit..." stores
// model and part in the parts database; "Create Part From File" hands the
// part back for placement without storing anything.
#include <string>

class CBehavior;
class CCktDoc;
class CMacroBehavior;
class CParamSubBehavior;
class CParamSubModelType;
class CPart;
class PartsDatabase;

// What the flows ask of the application and the digital side. Each is
// installed by the code that owns it; the stand-in has no parts database,
// builds a box symbol with one pin per model pin (a subcircuit part for a
// digital subcircuit model); the database is the one the deck writer reads.
class CircuitPartHooks {
public:
    virtual ~CircuitPartHooks() = default;
    static CircuitPartHooks& Get();
    // Installs `hooks` (not owned), answering the one replaced; null puts
    // the stand-in back.
    static CircuitPartHooks* Install(CircuitPartHooks* hooks);

    // The open parts database (the deck writer's); null when none is open.
    virtual PartsDatabase* Database();
    // A new part (count 0, the caller's) carrying the model, or null.
    // `storeGeneratedSymbol`: a symbol made for the model goes into the
    // parts database too (the command on the active circuit asks for it).
    virtual CPart* CreatePartFromModel(CCktDoc& doc, CBehavior* model, const std::string& name,
                                       bool storeGeneratedSymbol);
    // The digital subcircuit model of the circuit (count 0), or null; with
    // `prepare` the circuit's pre-run preparation runs first.
    virtual CBehavior* BuildDigitalSubcktModel(CCktDoc& doc, const std::string& name, bool prepare);
    // The document's Save As command; true when it saved.
    virtual bool SaveAs(CCktDoc& doc);
};

// A new type (count 0) named `name`: copies of the circuit's user
// parameter definitions, each an input with the parameter's current value
// as its default (the circuit's own definitions are left alone), and the
// subcircuit deck as its text.
CParamSubModelType* BuildParamSubModelType(CCktDoc& doc, const std::string& name);
// A new behavior (count 0) on that type (taken over), with the ports as
// pins; null when the circuit gives no deck.
CParamSubBehavior* BuildParamSubBehavior(CCktDoc& doc, const std::string& name,
                                         CParamSubModelType* type);
// A new subcircuit behavior (count 0) holding the deck; null without one.
CMacroBehavior* BuildMacroSubcktBehavior(CCktDoc& doc, const std::string& name);
// A new digital subcircuit model (count 0) holding the circuit's digital
// subcircuit text, its ports as pins; null when the nets cannot be rebuilt.
// `parts`, when open, gives the ids of the "Digital" category and the
// "Generic" manufacturer.
CBehavior* BuildDigitalSubcktModel(CCktDoc& doc, const std::string& name, PartsDatabase* parts);

// "Create Part From Circuit...".
void CreatePartFromCircuit(CCktDoc& doc);
// "Create Part From File" on the hidden document of the chosen file: the
// part (count 0, the caller's) or null.
CPart* CreatePartFromFile(CCktDoc& doc);
