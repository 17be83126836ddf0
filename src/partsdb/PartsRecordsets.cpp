/*
 * Ties the columns of the parts database to the members of the recordset classes, one
 * DoFieldExchange for each class. Every call passes a column name and the member belonging to it
 * to the FieldExchange, and the kind of call has to fit the member's declared type. Names stand in
 * brackets because many contain blanks or are SQL keywords. Four part recordsets share one common
 * list and add their own columns after it. The lookups and lists name some of these columns again
 * as plain strings, so a renamed column must be changed there too.
 */
#include "partsdb/PartsRecordsets.h"

// Used by CParts, CPartsWithModelClass, CADpartsPureDigital and CADpartsAnalog: a column added
// here is asked of all four, so each of their sources must supply it.
void PartsRowFields::ExchangePartsFields(FieldExchange& fx) {
    fx.Long("[CategoryID]", m_CategoryID);
    fx.Text("[Description]", m_Description);
    fx.Text("[Device Name]", m_DeviceName);
    fx.Text("[Family Name]", m_FamilyName);
    fx.Long("[id]", m_id);
    fx.Text("[Keywords]", m_Keywords);
    fx.Long("[ManufacturerID]", m_ManufacturerID);
    fx.Long("[modelID]", m_modelID);
    fx.Text("[Package]", m_Package);
    fx.Long("[PartsPerPkg]", m_PartsPerPkg);
    fx.Date("[Revision Date]", m_RevisionDate);
    fx.Text("[Sch Name]", m_SchName);
    fx.Long("[RezerID]", m_RezerID);
    fx.Text("[Status]", m_Status);
    fx.Long("[SymbolID]", m_SymbolID);
    fx.Text("[Value]", m_Value);
    fx.Long("[VendorID]", m_VendorID);
}

void CParts::DoFieldExchange(FieldExchange& fx) {
    ExchangePartsFields(fx);
    // Kept out of the shared list because the two CADparts recordsets don't ask for this column.
    fx.Bool("[IsNotDevice]", m_IsNotDevice);
}

void CSimModSet::DoFieldExchange(FieldExchange& fx) {
    fx.Short("[digital Class]", m_digitalClass);
    fx.Text("[EDIF name]", m_EDIFName);
    fx.Text("[library class]", m_libraryClass);
    fx.Long("[CategoryID]", m_CategoryID);
    fx.Text("[Description]", m_Description);
    fx.Long("[id]", m_id);
    fx.Long("[gutsID]", m_gutsID);
    fx.Short("[Internal Type]", m_InternalType);
    fx.Text("[Keywords]", m_Keywords);
    fx.Long("[ManufacturerID]", m_ManufacturerID);
    // SimModelNameToID and FindSimModelID search this column and return the id.
    fx.Text("[Name]", m_Name);
    fx.Long("[SourceID]", m_SourceID);
    fx.Date("[Revision Date]", m_RevisionDate);
    fx.Text("[library Name]", m_libraryName);
}

void CPrimModSet::DoFieldExchange(FieldExchange& fx) {
    fx.Long("[id]", m_id);
    fx.Long("[Model Type]", m_ModelType);
    // Differs from the column before it by one digit, but this one is text and the other a number.
    fx.Text("[Model Type2]", m_ModelType2);
    fx.Long("[parentID]", m_parentID);
    fx.Long("[RezerModelID]", m_RezerModelID);
}

void CRezerModSet::DoFieldExchange(FieldExchange& fx) {
    fx.Long("[CategoryID]", m_CategoryID);
    fx.Long("[deviceClassID]", m_deviceClassID);
    fx.Long("[id]", m_id);
    fx.Long("[modelClassID]", m_modelClassID);
    fx.Text("[modelName]", m_modelName);
    fx.Long("[sourceID]", m_sourceID);
    fx.Text("[Description]", m_Description);
    // Both model types are numeric ids here, unlike the text of Model Type2 in CPrimModSet.
    fx.Long("[ModelType2ID]", m_ModelType2ID);
    fx.Long("[ModelTypeID]", m_ModelTypeID);
    fx.Long("[ManufacturerID]", m_ManufacturerID);
}

void CCategoryName::DoFieldExchange(FieldExchange& fx) {
    fx.Long("[id]", m_id);
    // May carry trailing blanks, which is why the lookups and LoadCategories trim it. FindOrAdd
    // fills only this column of a new row and gives no value for the two flags.
    fx.Text("[name]", m_name);
    fx.Bool("[bCategory]", m_bCategory);
    fx.Bool("[bOpen]", m_bOpen);
}

// Links are rows of their own, not a parent column in the name table, so one category can sit
// under several parents. LoadCategories allows for this when a name is both digital and analog.
void CCategoryRelation::DoFieldExchange(FieldExchange& fx) {
    fx.Long("[parentID]", m_parentID);
    fx.Long("[childID]", m_childID);
    fx.Short("[position]", m_position);
}

// The first three columns are those of CCategoryRelation and the last two are also in
// CCategoryName, so one row gives a link together with a name.
void CCatTreeTop::DoFieldExchange(FieldExchange& fx) {
    fx.Long("[parentID]", m_parentID);
    fx.Long("[childID]", m_childID);
    fx.Short("[position]", m_position);
    fx.Text("[name]", m_name);
    fx.Bool("[bCategory]", m_bCategory);
}

void CCategoryTableSet::DoFieldExchange(FieldExchange& fx) {
    fx.Long("[id]", m_id);
    fx.Text("[name]", m_name);
    // Spelled catID here, where other tables say CategoryID.
    fx.Long("[catID]", m_catID);
}

void CDataTableSet::DoFieldExchange(FieldExchange& fx) {
    fx.Long("[ID]", m_ID);
    fx.Text("[data_text]", m_dataText);
    fx.Double("[above]", m_above);
    fx.Double("[below]", m_below);
    // ORDER is an SQL keyword, so this name can't do without its brackets.
    fx.Short("[order]", m_order);
    fx.Bool("[use above]", m_useAbove);
    fx.Bool("[use below]", m_useBelow);
    fx.Long("[ParentID]", m_ParentID);
    fx.Text("[title]", m_title);
}

// LoadDigitalLibraries takes Name and Type from each row and leaves the ID alone.
void CDigitalLibrarySet::DoFieldExchange(FieldExchange& fx) {
    fx.Long("[ID]", m_ID);
    fx.Text("[Name]", m_Name);
    fx.Text("[Type]", m_Type);
}

void CManufacturerSet::DoFieldExchange(FieldExchange& fx) {
    // FindOrAdd asks for this column by the string "id" and serves both manufacturers and
    // categories, so the two tables must keep the same name for it.
    fx.Long("[id]", m_id);
    fx.Text("[Manufacturer]", m_Manufacturer);
}

void CDevModelTypeSet::DoFieldExchange(FieldExchange& fx) {
    fx.Long("[id]", m_id);
    fx.Text("[name]", m_name);
    fx.Text("[description]", m_description);
}

void CTechModelTypeSet::DoFieldExchange(FieldExchange& fx) {
    // The parent is given by name, not by id.
    fx.Text("[Parent Model Name]", m_ParentModelName);
    fx.Long("[id]", m_id);
    fx.Text("[name]", m_name);
    // A Short here, while the modelID of a part is a Long; mind the range when one is copied to
    // the other.
    fx.Short("[modelID]", m_modelID);
    fx.Text("[description]", m_description);
    fx.Text("[identifiers]", m_identifiers);
    fx.Short("[level]", m_level);
}

// A value has room in three forms: floatVal, intVal and stringVal. All three are exchanged
// whatever valueType holds, so choosing among them is left to the code that uses the row.
void CParmValueSet::DoFieldExchange(FieldExchange& fx) {
    fx.Bool("[bGiven]", m_bGiven);
    fx.Bool("[bSpecified]", m_bSpecified);
    fx.Double("[floatVal]", m_floatVal);
    fx.Long("[id]", m_id);
    fx.Short("[model_type]", m_modelType);
    fx.Short("[modelClass]", m_modelClass);
    fx.Long("[ownerID]", m_ownerID);
    fx.Long("[paramID]", m_paramID);
    fx.Text("[stringVal]", m_stringVal);
    fx.Short("[valueType]", m_valueType);
    fx.Long("[intVal]", m_intVal);
    fx.Short("[arrayIndex]", m_arrayIndex);
}

// Three ids must be kept apart: Model ID, the row's own ID, and ParamID. The typical and default
// values are text, unlike floatVal in CParmValueSet.
void CParmDefnSet::DoFieldExchange(FieldExchange& fx) {
    fx.Long("[Model ID]", m_ModelID);
    fx.Text("[typ value]", m_typValue);
    fx.Text("[default value]", m_defaultValue);
    fx.Text("[Description]", m_Description);
    fx.Long("[ID]", m_ID);
    fx.Text("[Model Type]", m_ModelType);
    fx.Text("[Name]", m_Name);
    fx.Text("[units]", m_units);
    fx.Long("[Type]", m_Type);
    fx.Short("[arrayIndex]", m_arrayIndex);
    fx.Bool("[isInput]", m_isInput);
    fx.Bool("[isOutput]", m_isOutput);
    fx.Bool("[isRequired]", m_isRequired);
    fx.Long("[ParamID]", m_ParamID);
}

void CTransientSet::DoFieldExchange(FieldExchange& fx) {
    fx.Long("[id]", m_id);
    fx.Text("[transientName]", m_transientName);
    fx.Long("[sourceID]", m_sourceID);
    // Both class ids are Short here but Long in CRezerModSet.
    fx.Short("[modelClassID]", m_modelClassID);
    fx.Short("[deviceClassID]", m_deviceClassID);
    fx.Long("[CategoryID]", m_CategoryID);
}

void CSourceSet::DoFieldExchange(FieldExchange& fx) {
    fx.Long("[id]", m_id);
    fx.Text("[Filename]", m_Filename);
}

void CSubTextSet::DoFieldExchange(FieldExchange& fx) {
    fx.Long("[id]", m_id);
    fx.Text("[modelText]", m_modelText);
    fx.Long("[parentID]", m_parentID);
    // A number, whereas the Model Type of CParamSubSet is text.
    fx.Long("[modelType]", m_modelType);
    fx.Text("[modelName]", m_modelName);
    fx.Text("[Source_pathname]", m_SourcePathname);
}

void CPins::DoFieldExchange(FieldExchange& fx) {
    fx.Long("[id]", m_id);
    fx.Text("[name]", m_name);
    fx.Long("[num]", m_num);
    fx.Short("[ord]", m_ord);
    fx.Long("[parentID]", m_parentID);
    fx.Bool("[active]", m_active);
    // GROUP is an SQL keyword and needs the brackets. The group is a number here and text in
    // CPartPinSet.
    fx.Short("[group]", m_group);
    fx.Short("[class]", m_class);
    fx.Short("[direction]", m_direction);
    fx.Bool("[beginPair]", m_beginPair);
    fx.Bool("[endPair]", m_endPair);
}

// Each row is one link between a parent and a child, with an ID of its own, which
// CCategoryRelation doesn't list.
void CDependencySet::DoFieldExchange(FieldExchange& fx) {
    fx.Long("[ID]", m_ID);
    fx.Long("[parent]", m_parent);
    fx.Long("[child]", m_child);
}

void CSubNameSet::DoFieldExchange(FieldExchange& fx) {
    fx.Long("[ID]", m_ID);
    // Exchanged as a Bool, yet the lookups compare the member with 0 to get a C++ bool from it.
    fx.Bool("[IsSubckt]", m_IsSubckt);
    fx.Text("[name]", m_name);
}

void CPackageNewSet::DoFieldExchange(FieldExchange& fx) {
    // LoadPackageNames matches this id against the packageID of the alias rows.
    fx.Long("[id]", m_id);
    fx.Text("[Name]", m_Name);
    fx.Long("[SymbolID]", m_SymbolID);
    fx.Text("[Description]", m_Description);
    fx.Short("[nPins]", m_nPins);
    fx.Text("[SymbolName]", m_SymbolName);
}

void CPackageAliasSet::DoFieldExchange(FieldExchange& fx) {
    fx.Long("[packageID]", m_packageID);
    fx.Text("[Alias]", m_Alias);
    // Holds a language and possibly a library in one text; SplitPcbLanguage takes them apart
    // before the language is compared.
    fx.Text("[PCB_Language]", m_PCBLanguage);
    fx.Bool("[remapping_needed]", m_remappingNeeded);
    fx.Long("[ID]", m_ID);
    fx.Long("[confidence]", m_confidence);
}

// No id of the row itself is listed, so a row can be told apart only by its contents.
void CMapPkgPinsSet::DoFieldExchange(FieldExchange& fx) {
    fx.Text("[sourcePinName]", m_sourcePinName);
    fx.Long("[AliasID]", m_AliasID);
    fx.Text("[DestPinName]", m_DestPinName);
}

void CPartPinSet::DoFieldExchange(FieldExchange& fx) {
    fx.Long("[modelPinID]", m_modelPinID);
    fx.Long("[symbolPinID]", m_symbolPinID);
    // Package pins are text, while the model and symbol pins beside them are numeric ids.
    fx.Text("[packagePins]", m_packagePins);
    fx.Long("[partID]", m_partID);
    fx.Short("[SymbolBitNum]", m_SymbolBitNum);
    fx.Text("[type]", m_type);
    fx.Text("[group]", m_group);
    fx.Text("[name]", m_name);
}

void CFileBasedSubcktSet::DoFieldExchange(FieldExchange& fx) {
    fx.Text("[PathName]", m_PathName);
    // Part of the fixed list, so even code that wants only the Name exchanges the whole text.
    fx.Text("[File Contents]", m_FileContents);
    fx.Long("[id]", m_id);
    fx.Text("[Name]", m_Name);
    fx.Long("[parentID]", m_parentID);
}

void CModelPropSet::DoFieldExchange(FieldExchange& fx) {
    fx.Long("[ID]", m_ID);
    // The model is given by name; there is no model id in the row.
    fx.Text("[ModelName]", m_ModelName);
    fx.Text("[Name]", m_Name);
    fx.Text("[Value]", m_Value);
}

void CDigModelPinSet::DoFieldExchange(FieldExchange& fx) {
    fx.Long("[ID]", m_ID);
    fx.Text("[modelName]", m_modelName);
    fx.Text("[PinName]", m_PinName);
    fx.Short("[number]", m_number);
    fx.Bool("[IsDynamic]", m_IsDynamic);
    fx.Bool("[IsTriState]", m_IsTriState);
    fx.Bool("[IsInverted]", m_IsInverted);
    fx.Bool("[IsOpenCollector]", m_IsOpenCollector);
    fx.Byte("[Direction]", m_Direction);
    // The six tphl and tplh values are text, so code that calculates with them has to convert them
    // first.
    fx.Text("[tphlmax]", m_tphlmax);
    fx.Text("[tphlmin]", m_tphlmin);
    fx.Text("[tphltyp]", m_tphltyp);
    fx.Text("[tplhmax]", m_tplhmax);
    fx.Text("[tplhmin]", m_tplhmin);
    fx.Text("[tplhtyp]", m_tplhtyp);
}

void CParamSubSet::DoFieldExchange(FieldExchange& fx) {
    fx.Long("[id]", m_id);
    fx.Long("[parentID]", m_parentID);
    fx.Text("[Model Type]", m_ModelType);
}

void CParamSubDefnSet::DoFieldExchange(FieldExchange& fx) {
    fx.Long("[id]", m_id);
    // FindParamSubDefnID searches this column for an exact name.
    fx.Text("[name]", m_name);
    fx.Text("[description]", m_description);
    fx.Text("[modelText]", m_modelText);
}

// Parts and pins on both sides are held by name only, so the row has no id that would still fit
// after a rename.
void CEaglePartPinMapSet::DoFieldExchange(FieldExchange& fx) {
    fx.Long("[ID]", m_ID);
    fx.Text("[eagle part name]", m_eaglePartName);
    fx.Text("[eagle pin name]", m_eaglePinName);
    fx.Text("[qk part name]", m_qkPartName);
    fx.Text("[qk pin name]", m_qkPinName);
}

void CDevicePartMapSet::DoFieldExchange(FieldExchange& fx) {
    fx.Long("[id]", m_id);
    fx.Long("[Device ID]", m_DeviceID);
    fx.Long("[Part ID]", m_PartID);
    fx.Short("[Group Start]", m_GroupStart);
    fx.Short("[nGroups]", m_nGroups);
}

// The two models are linked by id but their pins by name, one pair of pins to a row.
void CADmodelMapSet::DoFieldExchange(FieldExchange& fx) {
    fx.Long("[id]", m_id);
    fx.Long("[Analog ID]", m_AnalogID);
    fx.Long("[Digital ID]", m_DigitalID);
    fx.Text("[Analog pin name]", m_AnalogPinName);
    fx.Text("[Digital pin name]", m_DigitalPinName);
}

void CSymbSet::DoFieldExchange(FieldExchange& fx) {
    // The lookups pass this name with its blank and without brackets, as "symbol name".
    fx.Text("[symbol name]", m_symbolName);
    fx.Long("[CategoryID]", m_CategoryID);
    fx.Text("[description]", m_description);
    fx.Long("[id]", m_id);
    fx.Bool("[IsIEEE]", m_IsIEEE);
    fx.Long("[partID]", m_partID);
    fx.Text("[alternate symbol]", m_alternateSymbol);
}

void CPartsWithModelClass::DoFieldExchange(FieldExchange& fx) {
    ExchangePartsFields(fx);
    // This column and library Name also appear in CSimModSet, so a row shows a part together with
    // facts about its model.
    fx.Short("[Internal Type]", m_InternalType);
    fx.Text("[library Name]", m_libraryName);
    fx.Bool("[IsNotDevice]", m_IsNotDevice);
}
void CADpartsPureDigital::DoFieldExchange(FieldExchange& fx) {
    ExchangePartsFields(fx);
    fx.Short("[Internal Type]", m_InternalType);
    // The digital recordset carries the analog id, and CADpartsAnalog below carries the digital
    // one: each gives the id of the other side.
    fx.Long("[Analog ID]", m_AnalogID);
    // The flag has to agree with the query in use and be set before the exchange. When it is false
    // the column isn't asked for and m_libraryName keeps its old value.
    if (m_withLibraryName) fx.Text("[library Name]", m_libraryName);
}

void CADpartsAnalog::DoFieldExchange(FieldExchange& fx) {
    ExchangePartsFields(fx);
    fx.Short("[Internal Type]", m_InternalType);
    fx.Long("[Digital ID]", m_DigitalID);
    // Standing last, this column can drop out without moving the ones before it.
    if (m_withLibraryName) fx.Text("[library Name]", m_libraryName);
}
