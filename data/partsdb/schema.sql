-- The layout of a current parts database: every table, column, index and
-- stored query the program reads. The creator runs these statements in
-- order on an empty database file.
--
-- Declared types are the ones the table-definition code reads back:
-- LONG (32-bit), SHORT (16-bit), BYTE, BOOLEAN (Yes/No), DOUBLE, DATETIME,
-- TEXT(size) and LONGTEXT (long text). Text compares without regard to case.
-- An auto-increment id is the INTEGER PRIMARY KEY; without an index of its
-- own the table lists it as "PrimaryKey".
--
-- Index names carry the name the program asks for: "pk:NAME#n" is the
-- primary index NAME, "ix:NAME#n" another index NAME; n only keeps the
-- stored name unique in the file (without regard to case), since two tables
-- may both have an index "id".

-- ---- parts, models and their texts -------------------------------------------

CREATE TABLE [Parts] (
  [CategoryID] LONG,
  [Description] TEXT(255) COLLATE NOCASE,
  [Device Name] TEXT(255) COLLATE NOCASE,
  [Family Name] TEXT(255) COLLATE NOCASE,
  [id] INTEGER PRIMARY KEY AUTOINCREMENT,
  [Keywords] TEXT(255) COLLATE NOCASE,
  [ManufacturerID] LONG,
  [modelID] LONG,
  [Package] TEXT(50) COLLATE NOCASE,
  [PartsPerPkg] LONG,
  [Revision Date] DATETIME,
  [Sch Name] TEXT(20) COLLATE NOCASE,
  [RezerID] LONG,
  [Status] TEXT(255) COLLATE NOCASE,
  [SymbolID] LONG,
  [Value] TEXT(255) COLLATE NOCASE,
  [VendorID] LONG,
  [IsNotDevice] BOOLEAN,
  [Package2] TEXT(50) COLLATE NOCASE,
  [PartsPerPkg2] LONG
);
CREATE INDEX [ix:Device Name#1] ON [Parts] ([Device Name]);
CREATE INDEX [ix:CategoryID#2] ON [Parts] ([CategoryID]);
CREATE INDEX [ix:ManufacturerID#3] ON [Parts] ([ManufacturerID]);
CREATE INDEX [ix:modelID#4] ON [Parts] ([modelID]);

CREATE TABLE [SimModels] (
  [digital Class] SHORT,
  [EDIF name] TEXT(255) COLLATE NOCASE,
  [library class] TEXT(255) COLLATE NOCASE,
  [CategoryID] LONG,
  [Description] TEXT(255) COLLATE NOCASE,
  [id] INTEGER PRIMARY KEY AUTOINCREMENT,
  [gutsID] LONG,
  [Internal Type] SHORT,
  [Keywords] TEXT(255) COLLATE NOCASE,
  [ManufacturerID] LONG,
  [Name] TEXT(255) COLLATE NOCASE,
  [SourceID] LONG,
  [Revision Date] DATETIME,
  [library Name] TEXT(255) COLLATE NOCASE
);
CREATE INDEX [ix:Name#5] ON [SimModels] ([Name]);

CREATE TABLE [PrimSimModels] (
  [id] INTEGER PRIMARY KEY AUTOINCREMENT,
  [Model Type] LONG,
  [Model Type2] TEXT(255) COLLATE NOCASE,
  [parentID] LONG,
  [RezerModelID] LONG
);
CREATE INDEX [ix:parentID#6] ON [PrimSimModels] ([parentID]);

CREATE TABLE [SubCktText] (
  [id] INTEGER PRIMARY KEY AUTOINCREMENT,
  [modelText] LONGTEXT COLLATE NOCASE,
  [parentID] LONG,
  [modelType] LONG,
  [modelName] TEXT(255) COLLATE NOCASE,
  [Source_pathname] TEXT(255) COLLATE NOCASE
);
CREATE INDEX [ix:parentID#7] ON [SubCktText] ([parentID]);

CREATE TABLE [RezerModel] (
  [CategoryID] LONG,
  [deviceClassID] LONG,
  [id] INTEGER PRIMARY KEY AUTOINCREMENT,
  [modelClassID] LONG,
  [modelName] TEXT(255) COLLATE NOCASE,
  [sourceID] LONG,
  [Description] TEXT(255) COLLATE NOCASE,
  [ModelType2ID] LONG,
  [ModelTypeID] LONG,
  [ManufacturerID] LONG
);
CREATE INDEX [ix:modelName#8] ON [RezerModel] ([modelName]);

CREATE TABLE [Manufacturer] (
  [id] INTEGER PRIMARY KEY AUTOINCREMENT,
  [Manufacturer] TEXT(255) COLLATE NOCASE
);
CREATE INDEX [ix:Manufacturer#9] ON [Manufacturer] ([Manufacturer]);

CREATE TABLE [Rezer device defn] (
  [id] INTEGER PRIMARY KEY AUTOINCREMENT,
  [name] TEXT(255) COLLATE NOCASE,
  [description] TEXT(255) COLLATE NOCASE
);

CREATE TABLE [Rezer model defn] (
  [Parent Model Name] TEXT(255) COLLATE NOCASE,
  [id] INTEGER PRIMARY KEY AUTOINCREMENT,
  [name] TEXT(255) COLLATE NOCASE,
  [modelID] SHORT,
  [description] TEXT(255) COLLATE NOCASE,
  [identifiers] TEXT(255) COLLATE NOCASE,
  [level] SHORT
);

CREATE TABLE [ParamValues2] (
  [bGiven] BOOLEAN,
  [bSpecified] BOOLEAN,
  [floatVal] DOUBLE,
  [id] INTEGER PRIMARY KEY AUTOINCREMENT,
  [model_type] SHORT,
  [modelClass] SHORT,
  [ownerID] LONG,
  [paramID] LONG,
  [stringVal] TEXT(255) COLLATE NOCASE,
  [valueType] SHORT,
  [intVal] LONG,
  [arrayIndex] SHORT
);
CREATE INDEX [ix:ownerID#10] ON [ParamValues2] ([ownerID]);

CREATE TABLE [ParamDefn] (
  [Model ID] LONG,
  [typ value] TEXT(255) COLLATE NOCASE,
  [default value] TEXT(255) COLLATE NOCASE,
  [Description] TEXT(255) COLLATE NOCASE,
  [ID] INTEGER PRIMARY KEY AUTOINCREMENT,
  [Model Type] TEXT(255) COLLATE NOCASE,
  [Name] TEXT(255) COLLATE NOCASE,
  [units] TEXT(255) COLLATE NOCASE,
  [Type] LONG,
  [arrayIndex] SHORT,
  [isInput] BOOLEAN,
  [isOutput] BOOLEAN,
  [isRequired] BOOLEAN,
  [ParamID] LONG
);
CREATE INDEX [ix:Model ID#11] ON [ParamDefn] ([Model ID]);

CREATE TABLE [transients] (
  [id] INTEGER PRIMARY KEY AUTOINCREMENT,
  [transientName] TEXT(255) COLLATE NOCASE,
  [sourceID] LONG,
  [modelClassID] SHORT,
  [deviceClassID] SHORT,
  [CategoryID] LONG
);

CREATE TABLE [source files] (
  [id] INTEGER PRIMARY KEY AUTOINCREMENT,
  [Filename] TEXT(255) COLLATE NOCASE
);

CREATE TABLE [Pins] (
  [id] INTEGER PRIMARY KEY AUTOINCREMENT,
  [name] TEXT(255) COLLATE NOCASE,
  [num] LONG,
  [ord] SHORT,
  [parentID] LONG,
  [active] BOOLEAN,
  [group] SHORT,
  [class] SHORT,
  [direction] SHORT,
  [beginPair] BOOLEAN,
  [endPair] BOOLEAN
);
CREATE INDEX [ix:parentID#12] ON [Pins] ([parentID]);

CREATE TABLE [Dependency relationships] (
  [ID] INTEGER PRIMARY KEY AUTOINCREMENT,
  [parent] LONG,
  [child] LONG
);
CREATE INDEX [ix:parent#13] ON [Dependency relationships] ([parent]);

CREATE TABLE [subcircuit names] (
  [ID] INTEGER PRIMARY KEY AUTOINCREMENT,
  [IsSubckt] BOOLEAN,
  [name] TEXT(255) COLLATE NOCASE
);
CREATE INDEX [ix:name#14] ON [subcircuit names] ([name]);

CREATE TABLE [partPins] (
  [modelPinID] LONG,
  [symbolPinID] LONG,
  [packagePins] TEXT(50) COLLATE NOCASE,
  [partID] LONG,
  [SymbolBitNum] SHORT,
  [type] TEXT(255) COLLATE NOCASE,
  [group] TEXT(255) COLLATE NOCASE,
  [name] TEXT(255) COLLATE NOCASE
);
CREATE INDEX [ix:partID#15] ON [partPins] ([partID]);

CREATE TABLE [Digital Libraries] (
  [ID] INTEGER PRIMARY KEY AUTOINCREMENT,
  [Name] TEXT(255) COLLATE NOCASE,
  [Type] TEXT(255) COLLATE NOCASE
);

CREATE TABLE [DataTable] (
  [ID] INTEGER PRIMARY KEY AUTOINCREMENT,
  [data_text] TEXT(255) COLLATE NOCASE,
  [above] DOUBLE,
  [below] DOUBLE,
  [order] SHORT,
  [use above] BOOLEAN,
  [use below] BOOLEAN,
  [ParentID] LONG,
  [title] TEXT(255) COLLATE NOCASE
);

CREATE TABLE [Param Sub Defn] (
  [id] INTEGER PRIMARY KEY AUTOINCREMENT,
  [name] TEXT(255) COLLATE NOCASE,
  [description] TEXT(255) COLLATE NOCASE,
  [modelText] LONGTEXT COLLATE NOCASE
);
CREATE INDEX [ix:name#16] ON [Param Sub Defn] ([name]);

CREATE TABLE [ParamSubModels] (
  [id] INTEGER PRIMARY KEY AUTOINCREMENT,
  [parentID] LONG,
  [Model Type] TEXT(255) COLLATE NOCASE
);

CREATE TABLE [File Based Subcircuit] (
  [PathName] TEXT(255) COLLATE NOCASE,
  [File Contents] LONGTEXT COLLATE NOCASE,
  [id] INTEGER PRIMARY KEY AUTOINCREMENT,
  [Name] TEXT(255) COLLATE NOCASE,
  [parentID] LONG
);

CREATE TABLE [DigitalModelPins] (
  [ID] INTEGER PRIMARY KEY AUTOINCREMENT,
  [modelName] TEXT(255) COLLATE NOCASE,
  [PinName] TEXT(255) COLLATE NOCASE,
  [number] SHORT,
  [IsDynamic] BOOLEAN,
  [IsTriState] BOOLEAN,
  [IsInverted] BOOLEAN,
  [IsOpenCollector] BOOLEAN,
  [Direction] BYTE,
  [tphlmax] TEXT(255) COLLATE NOCASE,
  [tphlmin] TEXT(255) COLLATE NOCASE,
  [tphltyp] TEXT(255) COLLATE NOCASE,
  [tplhmax] TEXT(255) COLLATE NOCASE,
  [tplhmin] TEXT(255) COLLATE NOCASE,
  [tplhtyp] TEXT(255) COLLATE NOCASE
);
CREATE INDEX [ix:modelName#17] ON [DigitalModelPins] ([modelName]);

CREATE TABLE [Model Properties] (
  [ID] INTEGER PRIMARY KEY AUTOINCREMENT,
  [ModelName] TEXT(255) COLLATE NOCASE,
  [Name] TEXT(255) COLLATE NOCASE,
  [Value] TEXT(255) COLLATE NOCASE
);
CREATE INDEX [ix:ModelName#18] ON [Model Properties] ([ModelName]);

-- ---- categories, makers, libraries -------------------------------------------

CREATE TABLE [categories] (
  [id] INTEGER PRIMARY KEY AUTOINCREMENT,
  [name] TEXT(255) COLLATE NOCASE,
  [bCategory] BOOLEAN,
  [bOpen] BOOLEAN
);
CREATE INDEX [ix:name#19] ON [categories] ([name]);

CREATE TABLE [category parents] (
  [parentID] LONG,
  [childID] LONG,
  [position] SHORT
);
CREATE INDEX [ix:parentID#20] ON [category parents] ([parentID]);

CREATE TABLE [categoryTable] (
  [id] INTEGER PRIMARY KEY AUTOINCREMENT,
  [name] TEXT(255) COLLATE NOCASE,
  [catID] LONG
);

-- ---- packages and their maps -------------------------------------------------

CREATE TABLE [packages] (
  [id] INTEGER PRIMARY KEY AUTOINCREMENT,
  [PkgName] TEXT(50) COLLATE NOCASE NOT NULL,
  [Description] TEXT(50) COLLATE NOCASE,
  [PartPerPkg] LONG,
  [nPins] SHORT
);

CREATE TABLE [PackageNew] (
  [id] INTEGER PRIMARY KEY AUTOINCREMENT,
  [Name] TEXT(50) COLLATE NOCASE,
  [SymbolName] TEXT(50) COLLATE NOCASE,
  [SymbolID] LONG,
  [nPins] SHORT,
  [Description] TEXT(250) COLLATE NOCASE
);
CREATE UNIQUE INDEX [pk:id#21] ON [PackageNew] ([id] DESC);
CREATE INDEX [ix:Name#22] ON [PackageNew] ([Name]);

CREATE TABLE [PackageAlias] (
  [packageID] LONG,
  [Alias] TEXT(50) COLLATE NOCASE,
  [PCB_Language] TEXT(50) COLLATE NOCASE,
  [remapping_needed] BOOLEAN,
  [ID] INTEGER PRIMARY KEY AUTOINCREMENT,
  [confidence] LONG
);
CREATE INDEX [ix:packageID#23] ON [PackageAlias] ([packageID]);
CREATE INDEX [ix:Alias#24] ON [PackageAlias] ([Alias]);

CREATE TABLE [Pin_remap] (
  [sourcePinName] TEXT(50) COLLATE NOCASE,
  [AliasID] LONG,
  [DestPinName] TEXT(50) COLLATE NOCASE
);
CREATE INDEX [ix:AliasID#25] ON [Pin_remap] ([AliasID]);

CREATE TABLE [Part_Package_Map] (
  [id] INTEGER PRIMARY KEY AUTOINCREMENT,
  [PartID] LONG,
  [PackageID] LONG,
  [PartName] TEXT(50) COLLATE NOCASE,
  [PackageName] TEXT(50) COLLATE NOCASE,
  [ValueName] TEXT(50) COLLATE NOCASE
);
CREATE UNIQUE INDEX [pk:id#26] ON [Part_Package_Map] ([id] DESC);

CREATE TABLE [Part_Package_Pin_Map] (
  [PartPackageID] LONG,
  [SymbolPinName] TEXT(30) COLLATE NOCASE,
  [PadName] TEXT(10) COLLATE NOCASE,
  [Group] LONG,
  [ModelPinOrdinal] SHORT
);

CREATE TABLE [Eagle Pin Map] (
  [id] INTEGER PRIMARY KEY AUTOINCREMENT,
  [eagle part name] TEXT(50) COLLATE NOCASE,
  [eagle pin name] TEXT(50) COLLATE NOCASE,
  [qk part name] TEXT(50) COLLATE NOCASE,
  [qk pin name] TEXT(50) COLLATE NOCASE
);
CREATE UNIQUE INDEX [pk:id#27] ON [Eagle Pin Map] ([id] DESC);

CREATE TABLE [DevicePartMap] (
  [id] INTEGER PRIMARY KEY AUTOINCREMENT,
  [Device ID] LONG,
  [Part ID] LONG,
  [Group Start] SHORT,
  [nGroups] SHORT
);
CREATE UNIQUE INDEX [pk:id#28] ON [DevicePartMap] ([id] DESC);

CREATE TABLE [AD Model Map] (
  [id] INTEGER PRIMARY KEY AUTOINCREMENT,
  [Analog ID] LONG,
  [Digital ID] LONG,
  [Analog pin name] TEXT(10) COLLATE NOCASE,
  [Digital pin name] TEXT(10) COLLATE NOCASE
);
CREATE UNIQUE INDEX [pk:id#29] ON [AD Model Map] ([id] DESC);

-- ---- symbols and their graphics ----------------------------------------------

CREATE TABLE [Symbols] (
  [symbol name] TEXT(255) COLLATE NOCASE,
  [CategoryID] LONG,
  [description] TEXT(255) COLLATE NOCASE,
  [id] INTEGER PRIMARY KEY AUTOINCREMENT,
  [IsIEEE] BOOLEAN,
  [partID] LONG,
  [alternate symbol] TEXT(255) COLLATE NOCASE
);
CREATE INDEX [ix:symbol name#30] ON [Symbols] ([symbol name]);

CREATE TABLE [Sym_Pins] (
  [groupID] SHORT,
  [ID] INTEGER PRIMARY KEY AUTOINCREMENT,
  [Pointx] SHORT,
  [Pointy] SHORT,
  [Symbol Name] TEXT(255) COLLATE NOCASE,
  [bFill] BOOLEAN,
  [color] LONG,
  [fillColor] LONG,
  [thickness] SHORT,
  [PinName] TEXT(255) COLLATE NOCASE,
  [drawOrder] SHORT
);
CREATE UNIQUE INDEX [ix:ID#31] ON [Sym_Pins] ([ID]);
CREATE INDEX [ix:Symbol Name#32] ON [Sym_Pins] ([Symbol Name]);

CREATE TABLE [Text Blocks] (
  [Symbol Name] TEXT(255) COLLATE NOCASE,
  [theText] TEXT(255) COLLATE NOCASE,
  [useFontInfo] BOOLEAN,
  [rgbColors] LONG,
  [Point2y] SHORT,
  [Point2x] SHORT,
  [Point1y] SHORT,
  [Point1x] SHORT,
  [lfWidth] LONG,
  [lfWeight] LONG,
  [drawOrder] SHORT,
  [groupID] SHORT,
  [ID] INTEGER PRIMARY KEY AUTOINCREMENT,
  [iPointSize] SHORT,
  [lfCharSet] BYTE,
  [lfClipPrecision] BYTE,
  [lfEscapement] LONG,
  [lfFaceName] TEXT(255) COLLATE NOCASE,
  [lfHeight] LONG,
  [lfItalic] BOOLEAN,
  [lfOrientation] LONG,
  [lfOutPrecision] BYTE,
  [lfPitchAndFamily] BYTE,
  [lfQuality] BYTE,
  [lfStrikeOut] BOOLEAN,
  [lfUnderline] BOOLEAN,
  [cond value] LONG,
  [condition] LONG,
  [op value] LONG,
  [operation] LONG,
  [pin name] TEXT(255) COLLATE NOCASE,
  [false border color] LONG,
  [false fill color] LONG,
  [true border color] LONG,
  [true fill color] LONG,
  [visible false] BOOLEAN,
  [visible true] BOOLEAN
);
CREATE INDEX [ix:Symbol Name#33] ON [Text Blocks] ([Symbol Name]);

CREATE TABLE [Polygon] (
  [ID] INTEGER PRIMARY KEY AUTOINCREMENT,
  [Symbol Name] TEXT(255) COLLATE NOCASE,
  [groupID] SHORT,
  [drawOrder] SHORT,
  [thickness] SHORT,
  [firstPointID] LONG,
  [bFill] BOOLEAN,
  [color] LONG,
  [fillColor] LONG,
  [cond value] LONG,
  [condition] LONG,
  [op value] LONG,
  [operation] LONG,
  [pin name] TEXT(255) COLLATE NOCASE,
  [false border color] LONG,
  [false fill color] LONG,
  [true border color] LONG,
  [true fill color] LONG,
  [visible false] BOOLEAN,
  [visible true] BOOLEAN
);
CREATE INDEX [ix:Symbol Name#34] ON [Polygon] ([Symbol Name]);

CREATE TABLE [PolyPoints] (
  [ID] INTEGER PRIMARY KEY AUTOINCREMENT,
  [PolyID] LONG,
  [x] LONG,
  [y] LONG,
  [nextPoint] LONG
);
CREATE INDEX [ix:PolyID#35] ON [PolyPoints] ([PolyID]);

CREATE TABLE [GraphicGroup] (
  [Symbol Name] TEXT(255) COLLATE NOCASE,
  [ID] INTEGER PRIMARY KEY AUTOINCREMENT,
  [groupID] SHORT,
  [drawOrder] SHORT
);
CREATE INDEX [ix:Symbol Name#36] ON [GraphicGroup] ([Symbol Name]);

CREATE TABLE [GraphicObjects] (
  [ID] INTEGER PRIMARY KEY AUTOINCREMENT,
  [Symbol Name] TEXT(255) COLLATE NOCASE,
  [Point1x] SHORT,
  [Point1y] SHORT,
  [Point2x] SHORT,
  [Point2y] SHORT,
  [groupID] SHORT,
  [drawOrder] SHORT,
  [thickness] SHORT,
  [color] LONG,
  [fillColor] LONG,
  [bFill] BOOLEAN,
  [ShapeType] SHORT,
  [Point3x] SHORT,
  [Point3y] SHORT,
  [Point4x] SHORT,
  [Point4y] SHORT,
  [cond value] LONG,
  [condition] LONG,
  [op value] LONG,
  [operation] LONG,
  [pin name] TEXT(255) COLLATE NOCASE,
  [false border color] LONG,
  [false fill color] LONG,
  [true border color] LONG,
  [true fill color] LONG,
  [visible false] BOOLEAN,
  [visible true] BOOLEAN
);
CREATE INDEX [ix:Symbol Name#37] ON [GraphicObjects] ([Symbol Name]);

-- ---- stored queries ----------------------------------------------------------

-- Every part with the class and library of its model (none for a part
-- without a model).
CREATE VIEW [Parts With ModelClass] AS
SELECT p.[CategoryID], p.[Description], p.[Device Name], p.[Family Name], p.[id],
       p.[Keywords], p.[ManufacturerID], p.[modelID], p.[Package], p.[PartsPerPkg],
       p.[Revision Date], p.[Sch Name], p.[RezerID], p.[Status], p.[SymbolID], p.[Value],
       p.[VendorID], m.[Internal Type], m.[library Name], p.[IsNotDevice]
FROM [Parts] AS p LEFT JOIN [SimModels] AS m ON m.[id] = p.[modelID];

-- Parts whose model is digital and has an analog counterpart.
CREATE VIEW [AD Parts pure Digital] AS
SELECT p.[CategoryID], p.[Description], p.[Device Name], p.[Family Name], p.[id],
       p.[Keywords], p.[ManufacturerID], p.[modelID], p.[Package], p.[PartsPerPkg],
       p.[Revision Date], p.[Sch Name], p.[RezerID], p.[Status], p.[SymbolID], p.[Value],
       p.[VendorID], m.[Internal Type], a.[Analog ID], m.[library Name]
FROM [Parts] AS p
     INNER JOIN [SimModels] AS m ON m.[id] = p.[modelID]
     INNER JOIN [AD Model Map] AS a ON a.[Digital ID] = m.[id];

-- Parts whose model is analog and has a digital counterpart.
CREATE VIEW [AD Parts Analog] AS
SELECT p.[CategoryID], p.[Description], p.[Device Name], p.[Family Name], p.[id],
       p.[Keywords], p.[ManufacturerID], p.[modelID], p.[Package], p.[PartsPerPkg],
       p.[Revision Date], p.[Sch Name], p.[RezerID], p.[Status], p.[SymbolID], p.[Value],
       p.[VendorID], m.[Internal Type], a.[Digital ID], m.[library Name]
FROM [Parts] AS p
     INNER JOIN [SimModels] AS m ON m.[id] = p.[modelID]
     INNER JOIN [AD Model Map] AS a ON a.[Analog ID] = m.[id];

-- The children of every category with their names; a reader narrows it to
-- one parent by [parentID].
CREATE VIEW [category_tree] AS
SELECT r.[parentID], r.[childID], r.[position], c.[name], c.[bCategory]
FROM [category parents] AS r INNER JOIN [categories] AS c ON c.[id] = r.[childID];
