/*
 * Gives typed access to the rows of the parts database, one row at a time. A caller constructs a
 * set on a Database, may give it a filter and a sort, opens it, and reads the public members until
 * IsEOF. MoveNext overwrites those members, so a value needed later has to be copied first.
 * DoFieldExchange is where members meet columns: a member added to a class keeps its initial value
 * until that function binds it. PartsRowFields stands apart from Recordset so that the tree code
 * can take a plain reference to the shared columns and serve several part listings with one
 * routine.
 */
#pragma once
// The recordset classes of the parts database: one per table or stored
// query, each naming its table and binding its columns in the table's
// order, so a row read fills the members and Update writes them back.

#include <cstdint>
#include <string>

#include "platform/Recordset.h"

// The seventeen columns a part row shares with the stored queries that list
// parts, from [CategoryID] to [VendorID].
struct PartsRowFields {
    // The category tree selects a category's parts by this id. A part counts as loose when the
    // value is -1 or the id of the category named Root, so the initial 0 is not the marker for a
    // part without a category.
    int32_t m_CategoryID = 0;
    std::string m_Description;
    // This name becomes the text of the part's tree item, and the trees hand that text to the host
    // and to their lookups, so there it serves as the key of the part.
    std::string m_DeviceName;
    // Empty means the part has no family. Where a category lists families, two or more rows with
    // the same name collapse into one family item, while a family of one row shows the part
    // itself.
    std::string m_FamilyName;
    int32_t m_id = 0;
    std::string m_Keywords;
    // The value -1 marks a part without a manufacturer; InsertLooseParts selects exactly that
    // value for the manufacturer tree.
    int32_t m_ManufacturerID = 0;
    // ListRows takes a negative id to mean no model and picks the no-model image for it. Zero, the
    // initial value, passes as a model id.
    int32_t m_modelID = 0;
    // A blank package takes the part out of the listing when the onlyWithPackages switch is set.
    std::string m_Package;
    int32_t m_PartsPerPkg = 0;
    double m_RevisionDate = 0.0;
    std::string m_SchName;
    int32_t m_RezerID = 0;
    std::string m_Status;
    int32_t m_SymbolID = 0;
    std::string m_Value;
    int32_t m_VendorID = 0;

protected:
    // Protected, so it can be reached only from a deriving recordset, whose DoFieldExchange has
    // the FieldExchange to hand on. Binding the shared columns in one place keeps the part
    // listings from drifting apart.
    void ExchangePartsFields(FieldExchange& fx);
};

// The parts: one row per device.
class CParts : public Recordset, public PartsRowFields {
public:
    // The constructor is explicit so that a Database pointer does not turn silently into a
    // recordset. The null default allows a set to be constructed without a database.
    explicit CParts(Database* db = nullptr) : Recordset(db) {}
    // A one-word name can stand bare. A name with a space in it, such as [category parents], needs
    // the square brackets to be read as one identifier.
    std::string GetDefaultSQL() const override { return "Parts"; }

    // Kept out of PartsRowFields because the two AD Parts queries do not bind it; ListRows
    // therefore receives it by pointer. Nonzero hides the part in a plain category listing with
    // families on, and FamilyItemClause accepts only 0.
    int32_t m_IsNotDevice = 0;

protected:
    void DoFieldExchange(FieldExchange& fx) override;
};

// Simulation models.
class CSimModSet : public Recordset {
public:
    explicit CSimModSet(Database* db = nullptr) : Recordset(db) {}
    std::string GetDefaultSQL() const override { return "SimModels"; }

    int16_t m_digitalClass = 0;
    std::string m_EDIFName;
    std::string m_libraryClass;
    int32_t m_CategoryID = 0;
    std::string m_Description;
    int32_t m_id = 0;
    int32_t m_gutsID = 0;
    // Sixteen bits wide, while the model clauses in the tree code compare the [Internal Type]
    // column with int32_t values. The values they use, 1, 43, 54 and 55, fit either width.
    int16_t m_InternalType = 0;
    std::string m_Keywords;
    int32_t m_ManufacturerID = 0;
    std::string m_Name;
    int32_t m_SourceID = 0;
    double m_RevisionDate = 0.0;
    std::string m_libraryName;

protected:
    void DoFieldExchange(FieldExchange& fx) override;
};

// Process-model links of primitive models.
class CPrimModSet : public Recordset {
public:
    explicit CPrimModSet(Database* db = nullptr) : Recordset(db) {}
    std::string GetDefaultSQL() const override { return "PrimSimModels"; }

    int32_t m_id = 0;
    // A number here, whereas m_ModelType is text in CParmDefnSet and CParamSubSet. A value cannot
    // be carried from one class to another on the strength of the member's name.
    int32_t m_ModelType = 0;
    std::string m_ModelType2;
    int32_t m_parentID = 0;
    int32_t m_RezerModelID = 0;

protected:
    void DoFieldExchange(FieldExchange& fx) override;
};

// Process models.
class CRezerModSet : public Recordset {
public:
    explicit CRezerModSet(Database* db = nullptr) : Recordset(db) {}
    std::string GetDefaultSQL() const override { return "RezerModel"; }

    int32_t m_CategoryID = 0;
    int32_t m_deviceClassID = 0;
    int32_t m_id = 0;
    int32_t m_modelClassID = 0;
    std::string m_modelName;
    int32_t m_sourceID = 0;
    std::string m_Description;
    // This id and m_ModelTypeID below have the same type and nearly the same name, so the compiler
    // accepts one in place of the other without a warning.
    int32_t m_ModelType2ID = 0;
    int32_t m_ModelTypeID = 0;
    int32_t m_ManufacturerID = 0;

protected:
    void DoFieldExchange(FieldExchange& fx) override;
};

// Category rows: a category proper or a grouping node of the tree.
class CCategoryName : public Recordset {
public:
    explicit CCategoryName(Database* db = nullptr) : Recordset(db) {}
    std::string GetDefaultSQL() const override { return "categories"; }

    int32_t m_id = 0;
    std::string m_name;
    int32_t m_bCategory = 0;
    int32_t m_bOpen = 0;

protected:
    void DoFieldExchange(FieldExchange& fx) override;
};

// Parent and child relations of the category tree.
class CCategoryRelation : public Recordset {
public:
    explicit CCategoryRelation(Database* db = nullptr) : Recordset(db) {}
    std::string GetDefaultSQL() const override { return "[category parents]"; }

    // A row is one link between two category ids and carries no name, so CCategoryTree is
    // constructed from the name set and the relation set together. A category with three children
    // takes three rows.
    int32_t m_parentID = 0;
    int32_t m_childID = 0;
    int16_t m_position = 0;

protected:
    void DoFieldExchange(FieldExchange& fx) override;
};

// The children of a category with their names (stored query). The query
// takes the parent as its parameter: a reader narrows it with a filter on
// [parentID] equal to m_parent_id.
class CCatTreeTop : public Recordset {
public:
    explicit CCatTreeTop(Database* db = nullptr) : Recordset(db) {}
    std::string GetDefaultSQL() const override { return "[category_tree]"; }

    int32_t m_parentID = 0;
    int32_t m_childID = 0;
    int16_t m_position = 0;
    std::string m_name;
    int32_t m_bCategory = 0;
    // An input, not a column: it differs from m_parentID above by one underscore, and that one is
    // filled from the row read. It starts at -1 where the column members start at 0, so it must be
    // set to the wanted parent before the set is opened.
    int32_t m_parent_id = -1;

protected:
    void DoFieldExchange(FieldExchange& fx) override;
};

// Category table rows.
class CCategoryTableSet : public Recordset {
public:
    explicit CCategoryTableSet(Database* db = nullptr) : Recordset(db) {}
    std::string GetDefaultSQL() const override { return "[categoryTable]"; }

    int32_t m_id = 0;
    std::string m_name;
    int32_t m_catID = 0;

protected:
    void DoFieldExchange(FieldExchange& fx) override;
};

// Data table rows.
class CDataTableSet : public Recordset {
public:
    explicit CDataTableSet(Database* db = nullptr) : Recordset(db) {}
    std::string GetDefaultSQL() const override { return "[DataTable]"; }

    int32_t m_ID = 0;
    std::string m_dataText;
    double m_above = 0.0;
    double m_below = 0.0;
    int16_t m_order = 0;
    int32_t m_useAbove = 0;
    int32_t m_useBelow = 0;
    int32_t m_ParentID = 0;
    std::string m_title;

protected:
    void DoFieldExchange(FieldExchange& fx) override;
};

// Digital libraries.
class CDigitalLibrarySet : public Recordset {
public:
    explicit CDigitalLibrarySet(Database* db = nullptr) : Recordset(db) {}
    std::string GetDefaultSQL() const override { return "[Digital Libraries]"; }

    int32_t m_ID = 0;
    std::string m_Name;
    std::string m_Type;

protected:
    void DoFieldExchange(FieldExchange& fx) override;
};

// Manufacturers.
class CManufacturerSet : public Recordset {
public:
    explicit CManufacturerSet(Database* db = nullptr) : Recordset(db) {}
    std::string GetDefaultSQL() const override { return "Manufacturer"; }

    int32_t m_id = 0;
    // The manufacturer tree shows this name and later turns it back into an id with
    // ManufacturerNameToID. A row with an empty name gets no tree item.
    std::string m_Manufacturer;

protected:
    void DoFieldExchange(FieldExchange& fx) override;
};

// Engine device kinds.
class CDevModelTypeSet : public Recordset {
public:
    explicit CDevModelTypeSet(Database* db = nullptr) : Recordset(db) {}
    std::string GetDefaultSQL() const override { return "[Rezer device defn]"; }

    int32_t m_id = 0;
    std::string m_name;
    std::string m_description;

protected:
    void DoFieldExchange(FieldExchange& fx) override;
};

// Engine model kinds.
class CTechModelTypeSet : public Recordset {
public:
    explicit CTechModelTypeSet(Database* db = nullptr) : Recordset(db) {}
    std::string GetDefaultSQL() const override { return "[Rezer model defn]"; }

    std::string m_ParentModelName;
    int32_t m_id = 0;
    std::string m_name;
    // Sixteen bits wide, unlike the int32_t m_modelID of PartsRowFields, so assigning that one to
    // this one can lose the upper bits.
    int16_t m_modelID = 0;
    std::string m_description;
    std::string m_identifiers;
    int16_t m_level = 0;

protected:
    void DoFieldExchange(FieldExchange& fx) override;
};

// Parameter values of models.
class CParmValueSet : public Recordset {
public:
    explicit CParmValueSet(Database* db = nullptr) : Recordset(db) {}
    std::string GetDefaultSQL() const override { return "ParamValues2"; }

    // Held as int32_t rather than bool. Test it against zero, because nothing in the type limits a
    // true value to 1.
    int32_t m_bGiven = 0;
    int32_t m_bSpecified = 0;
    // The row has a floating, a text and an integer member side by side, each starting at zero or
    // empty. A stored zero therefore looks the same as a member that was not filled.
    double m_floatVal = 0.0;
    int32_t m_id = 0;
    int16_t m_modelType = 0;
    int16_t m_modelClass = 0;
    int32_t m_ownerID = 0;
    int32_t m_paramID = 0;
    std::string m_stringVal;
    int16_t m_valueType = 0;
    int32_t m_intVal = 0;
    int16_t m_arrayIndex = 0;

protected:
    void DoFieldExchange(FieldExchange& fx) override;
};

// Parameter definitions.
class CParmDefnSet : public Recordset {
public:
    explicit CParmDefnSet(Database* db = nullptr) : Recordset(db) {}
    std::string GetDefaultSQL() const override { return "ParamDefn"; }

    // The row holds three integer ids: this one, m_ID and m_ParamID. All are int32_t, so a filter
    // or assignment that mixes them up still compiles.
    int32_t m_ModelID = 0;
    std::string m_typValue;
    std::string m_defaultValue;
    std::string m_Description;
    int32_t m_ID = 0;
    std::string m_ModelType;
    std::string m_Name;
    std::string m_units;
    int32_t m_Type = 0;
    int16_t m_arrayIndex = 0;
    int32_t m_isInput = 0;
    int32_t m_isOutput = 0;
    int32_t m_isRequired = 0;
    int32_t m_ParamID = 0;

protected:
    void DoFieldExchange(FieldExchange& fx) override;
};

// Transient source kinds.
class CTransientSet : public Recordset {
public:
    explicit CTransientSet(Database* db = nullptr) : Recordset(db) {}
    std::string GetDefaultSQL() const override { return "transients"; }

    int32_t m_id = 0;
    std::string m_transientName;
    int32_t m_sourceID = 0;
    // Sixteen bits wide here and for m_deviceClassID, but int32_t in CRezerModSet. Copying from
    // there narrows the value: 40000 would arrive as -25536.
    int16_t m_modelClassID = 0;
    int16_t m_deviceClassID = 0;
    int32_t m_CategoryID = 0;

protected:
    void DoFieldExchange(FieldExchange& fx) override;
};

// Source file names.
class CSourceSet : public Recordset {
public:
    explicit CSourceSet(Database* db = nullptr) : Recordset(db) {}
    std::string GetDefaultSQL() const override { return "[source files]"; }

    int32_t m_id = 0;
    std::string m_Filename;

protected:
    void DoFieldExchange(FieldExchange& fx) override;
};

// Subcircuit and model texts.
class CSubTextSet : public Recordset {
public:
    explicit CSubTextSet(Database* db = nullptr) : Recordset(db) {}
    std::string GetDefaultSQL() const override { return "SubCktText"; }

    int32_t m_id = 0;
    std::string m_modelText;
    int32_t m_parentID = 0;
    int32_t m_modelType = 0;
    std::string m_modelName;
    std::string m_SourcePathname;

protected:
    void DoFieldExchange(FieldExchange& fx) override;
};

// Model pins.
class CPins : public Recordset {
public:
    explicit CPins(Database* db = nullptr) : Recordset(db) {}
    std::string GetDefaultSQL() const override { return "Pins"; }

    int32_t m_id = 0;
    std::string m_name;
    int32_t m_num = 0;
    int16_t m_ord = 0;
    int32_t m_parentID = 0;
    int32_t m_active = 0;
    int16_t m_group = 0;
    int16_t m_class = 0;
    int16_t m_direction = 0;
    int32_t m_beginPair = 0;
    int32_t m_endPair = 0;

protected:
    void DoFieldExchange(FieldExchange& fx) override;
};

// Which subcircuit uses which.
class CDependencySet : public Recordset {
public:
    explicit CDependencySet(Database* db = nullptr) : Recordset(db) {}
    std::string GetDefaultSQL() const override { return "[Dependency relationships]"; }

    int32_t m_ID = 0;
    // Each row holds one pair, so a subcircuit that uses three others takes three rows. What those
    // use in turn is reached by looking up each child as a parent.
    int32_t m_parent = 0;
    int32_t m_child = 0;

protected:
    void DoFieldExchange(FieldExchange& fx) override;
};

// Subcircuit and model names.
class CSubNameSet : public Recordset {
public:
    explicit CSubNameSet(Database* db = nullptr) : Recordset(db) {}
    std::string GetDefaultSQL() const override { return "[subcircuit names]"; }

    int32_t m_ID = 0;
    int32_t m_IsSubckt = 0;
    std::string m_name;

protected:
    void DoFieldExchange(FieldExchange& fx) override;
};

// Packages.
class CPackageNewSet : public Recordset {
public:
    explicit CPackageNewSet(Database* db = nullptr) : Recordset(db) {}
    std::string GetDefaultSQL() const override { return "[PackageNew]"; }

    int32_t m_id = 0;
    std::string m_Name;
    int32_t m_SymbolID = 0;
    std::string m_Description;
    int16_t m_nPins = 0;
    std::string m_SymbolName;

protected:
    void DoFieldExchange(FieldExchange& fx) override;
};

// Package names in the PCB languages.
class CPackageAliasSet : public Recordset {
public:
    explicit CPackageAliasSet(Database* db = nullptr) : Recordset(db) {}
    std::string GetDefaultSQL() const override { return "[PackageAlias]"; }

    int32_t m_packageID = 0;
    std::string m_Alias;
    std::string m_PCBLanguage;
    int32_t m_remappingNeeded = 0;
    int32_t m_ID = 0;
    int32_t m_confidence = 0;

protected:
    void DoFieldExchange(FieldExchange& fx) override;
};

// Pad maps of package aliases.
class CMapPkgPinsSet : public Recordset {
public:
    explicit CMapPkgPinsSet(Database* db = nullptr) : Recordset(db) {}
    std::string GetDefaultSQL() const override { return "[Pin_remap]"; }

    // Both pin names are text, so a pad called A1 fits as well as one called 1. Compare them as
    // text: the strings 1 and 01 are different pins.
    std::string m_sourcePinName;
    int32_t m_AliasID = 0;
    std::string m_DestPinName;

protected:
    void DoFieldExchange(FieldExchange& fx) override;
};

// Part pins.
class CPartPinSet : public Recordset {
public:
    explicit CPartPinSet(Database* db = nullptr) : Recordset(db) {}
    std::string GetDefaultSQL() const override { return "[partPins]"; }

    int32_t m_modelPinID = 0;
    int32_t m_symbolPinID = 0;
    // Text, while the model pin and the symbol pin of the same row are integer ids, so the three
    // cannot be matched by one kind of comparison.
    std::string m_packagePins;
    int32_t m_partID = 0;
    int16_t m_SymbolBitNum = 0;
    std::string m_type;
    std::string m_group;
    std::string m_name;

protected:
    void DoFieldExchange(FieldExchange& fx) override;
};

// Subcircuits kept as file texts.
class CFileBasedSubcktSet : public Recordset {
public:
    explicit CFileBasedSubcktSet(Database* db = nullptr) : Recordset(db) {}
    std::string GetDefaultSQL() const override { return "[File Based Subcircuit]"; }

    std::string m_PathName;
    // The whole text comes into memory with the row, so walking the set just to collect names also
    // copies the contents of every file.
    std::string m_FileContents;
    int32_t m_id = 0;
    std::string m_Name;
    int32_t m_parentID = 0;

protected:
    void DoFieldExchange(FieldExchange& fx) override;
};

// Model properties.
class CModelPropSet : public Recordset {
public:
    explicit CModelPropSet(Database* db = nullptr) : Recordset(db) {}
    std::string GetDefaultSQL() const override { return "[Model Properties]"; }

    int32_t m_ID = 0;
    std::string m_ModelName;
    std::string m_Name;
    std::string m_Value;

protected:
    void DoFieldExchange(FieldExchange& fx) override;
};

// Pins of digital models.
class CDigModelPinSet : public Recordset {
public:
    explicit CDigModelPinSet(Database* db = nullptr) : Recordset(db) {}
    std::string GetDefaultSQL() const override { return "[DigitalModelPins]"; }

    int32_t m_ID = 0;
    std::string m_modelName;
    std::string m_PinName;
    int16_t m_number = 0;
    int32_t m_IsDynamic = 0;
    int32_t m_IsTriState = 0;
    int32_t m_IsInverted = 0;
    int32_t m_IsOpenCollector = 0;
    // An unsigned byte, from 0 to 255, while CPins keeps its m_direction in an int16_t. Written to
    // a stream it comes out as a character, so convert it to int before printing.
    uint8_t m_Direction = 0;
    // This and the five members after it are text, not numbers. They need converting before any
    // arithmetic or ordering, since as strings 10 sorts before 9.
    std::string m_tphlmax;
    std::string m_tphlmin;
    std::string m_tphltyp;
    std::string m_tplhmax;
    std::string m_tplhmin;
    std::string m_tplhtyp;

protected:
    void DoFieldExchange(FieldExchange& fx) override;
};

// Parameterised sub-models.
class CParamSubSet : public Recordset {
public:
    explicit CParamSubSet(Database* db = nullptr) : Recordset(db) {}
    std::string GetDefaultSQL() const override { return "[ParamSubModels]"; }

    int32_t m_id = 0;
    int32_t m_parentID = 0;
    std::string m_ModelType;

protected:
    void DoFieldExchange(FieldExchange& fx) override;
};

// Parameterised sub-model definitions.
class CParamSubDefnSet : public Recordset {
public:
    explicit CParamSubDefnSet(Database* db = nullptr) : Recordset(db) {}
    std::string GetDefaultSQL() const override { return "[Param Sub Defn]"; }

    int32_t m_id = 0;
    std::string m_name;
    std::string m_description;
    std::string m_modelText;

protected:
    void DoFieldExchange(FieldExchange& fx) override;
};

// Eagle parts and pins and the parts that stand for them.
class CEaglePartPinMapSet : public Recordset {
public:
    explicit CEaglePartPinMapSet(Database* db = nullptr) : Recordset(db) {}
    std::string GetDefaultSQL() const override { return "[Eagle Pin Map]"; }

    int32_t m_ID = 0;
    // One row pairs a single pin on each side and repeats both part names, so mapping an eight-pin
    // part pin by pin takes eight rows.
    std::string m_eaglePartName;
    std::string m_eaglePinName;
    std::string m_qkPartName;
    std::string m_qkPinName;

protected:
    void DoFieldExchange(FieldExchange& fx) override;
};

// Devices made of parts.
class CDevicePartMapSet : public Recordset {
public:
    explicit CDevicePartMapSet(Database* db = nullptr) : Recordset(db) {}
    std::string GetDefaultSQL() const override { return "[DevicePartMap]"; }

    int32_t m_id = 0;
    int32_t m_DeviceID = 0;
    int32_t m_PartID = 0;
    int16_t m_GroupStart = 0;
    int16_t m_nGroups = 0;

protected:
    void DoFieldExchange(FieldExchange& fx) override;
};

// Analog and digital counterparts of models.
class CADmodelMapSet : public Recordset {
public:
    explicit CADmodelMapSet(Database* db = nullptr) : Recordset(db) {}
    std::string GetDefaultSQL() const override { return "[AD Model Map]"; }

    int32_t m_id = 0;
    // The row gives an id and a pin name for each side. Keep each name with the id of its own
    // side, since swapping the two pairs compiles without complaint.
    int32_t m_AnalogID = 0;
    int32_t m_DigitalID = 0;
    std::string m_AnalogPinName;
    std::string m_DigitalPinName;

protected:
    void DoFieldExchange(FieldExchange& fx) override;
};

// Symbols.
class CSymbSet : public Recordset {
public:
    explicit CSymbSet(Database* db = nullptr) : Recordset(db) {}
    std::string GetDefaultSQL() const override { return "Symbols"; }

    // FindByName looks the row up by this name. Test its result before reading the other members,
    // because on false the set does not stand on a matching row.
    std::string m_symbolName;
    int32_t m_CategoryID = 0;
    std::string m_description;
    int32_t m_id = 0;
    int32_t m_IsIEEE = 0;
    int32_t m_partID = 0;
    std::string m_alternateSymbol;

    // Positions on the symbol's row through the name index; false when none.
    bool FindByName(const std::string& name);

protected:
    void DoFieldExchange(FieldExchange& fx) override;
};

// Parts with the class and library of their model (stored query).
class CPartsWithModelClass : public Recordset, public PartsRowFields {
public:
    explicit CPartsWithModelClass(Database* db = nullptr) : Recordset(db) {}
    std::string GetDefaultSQL() const override { return "[Parts With ModelClass]"; }

    int16_t m_InternalType = 0;
    std::string m_libraryName;
    // Bound here as in CParts, so ListRows can be given a pointer to it. The model listing passes
    // its rows whatever this value is, except inside a family item, where the filter asks for 0.
    int32_t m_IsNotDevice = 0;

protected:
    void DoFieldExchange(FieldExchange& fx) override;
};
// Parts whose model is digital and has an analog counterpart (stored
// query); [library Name] is read only when asked for at construction.
class CADpartsPureDigital : public Recordset, public PartsRowFields {
public:
    // The choice is made once, since the flag is private and has no setter. With false,
    // m_libraryName is not read and stays empty; the trees pass false because they do not use it.
    explicit CADpartsPureDigital(Database* db = nullptr, bool withLibraryName = true)
        : Recordset(db), m_withLibraryName(withLibraryName) {}
    std::string GetDefaultSQL() const override { return "[AD Parts pure Digital]"; }

    int16_t m_InternalType = 0;
    // Names the analog counterpart, and CADpartsAnalog has m_DigitalID in its place. The shared
    // columns of the row describe the digital part itself.
    int32_t m_AnalogID = 0;
    std::string m_libraryName;

protected:
    void DoFieldExchange(FieldExchange& fx) override;

private:
    // Must be right before the set is opened, because it decides which columns DoFieldExchange
    // binds.
    bool m_withLibraryName;
};

// Parts whose model is analog and has a digital counterpart (stored query);
// [library Name] is read only when asked for at construction.
class CADpartsAnalog : public Recordset, public PartsRowFields {
public:
    // Works as in CADpartsPureDigital: pass true, or leave the default, when m_libraryName is
    // going to be read.
    explicit CADpartsAnalog(Database* db = nullptr, bool withLibraryName = true)
        : Recordset(db), m_withLibraryName(withLibraryName) {}
    std::string GetDefaultSQL() const override { return "[AD Parts Analog]"; }

    int16_t m_InternalType = 0;
    int32_t m_DigitalID = 0;
    std::string m_libraryName;

protected:
    void DoFieldExchange(FieldExchange& fx) override;

private:
    bool m_withLibraryName;
};
