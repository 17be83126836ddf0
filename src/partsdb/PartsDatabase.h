#pragma once
// The one open parts database of the program with a recordset object per
// table, the start-up lists built from it, and the routines that open,
// upgrade and search it. The application object owns one for as long as the
// program runs; every database routine works through these recordsets.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "partsdb/PartsRecordsets.h"
#include "partsdb/SymbolRecordsets.h"
#include "platform/Database.h"

class CBehavior;
class CCategoryTree;
class CDigitalLibrary;
class CPackage;
class CPartTemplate;
class CPrimitiveModelTemplate;
class CSymbolTemplate;

// A recordset on any one table, with no columns bound.
class TableRecordset : public Recordset {
public:
    explicit TableRecordset(std::string table, Database* db = nullptr)
        : Recordset(db), m_table(std::move(table)) {}
    std::string GetDefaultSQL() const override { return m_table; }

private:
    std::string m_table;
};

// Shows a database failure to the user: its description and error code.
void ReportDaoException(const DatabaseError& e);

class PartsDatabase {
public:
    static constexpr const char* kProfileSection = "Datasource DAO 2001";
    static constexpr const char* kProfileKey = "fileName";

    PartsDatabase();
    ~PartsDatabase();
    PartsDatabase(const PartsDatabase&) = delete;
    PartsDatabase& operator=(const PartsDatabase&) = delete;

    // ---- recordsets ----------------------------------------------------------------
    // Makes one recordset object per table, none open and none attached.
    void CreateRecordsets();
    // Gives every held recordset this database (or none); opens nothing.
    void AttachDatabase(Database* db);
    bool IsAttached() const { return m_attached; }
    // Closes the held recordsets that are open.
    void CloseRecordsets();
    // The held recordsets in the order they were made.
    std::vector<Recordset*> HeldRecordsets() const;

    // ---- opening ---------------------------------------------------------------------
    // The folder of the user's own files: $Z9_USER_DATA_DIR, else
    // $Z9_CONFIG_DIR, else $XDG_DATA_HOME/Z9Irure4, else
    // ~/.local/share/Z9Irure4.
    static std::string UserDataFolder();
    static constexpr const char* kUserFolderName = "Z9Irure4";
    // The user's own parts database, parts.db in the user's data folder.
    static std::string DefaultDatabasePath();
    // The database installed with the program (parts.db beside it, or
    // $Z9_SHIPPED_PARTS_DB), never written: it is only ever opened
    // read-only, and a user's copy starts from it.
    static std::string ShippedDatabasePath();
    static bool IsShippedDatabase(const std::string& path);
    // Makes the user's database at `path` from the shipped one when there
    // is none yet; false (after telling the user when a copy failed) when
    // there is none at the end.
    static bool EnsureUserCopy(const std::string& path);
    const std::string& GetDatabasePath() const { return m_databasePath; }
    void SetDatabasePath(std::string path) { m_databasePath = std::move(path); }
    Database* GetDatabase() const { return m_database.get(); }
    bool IsDatabaseOpen() const { return m_database != nullptr && m_database->IsOpen(); }

    // The start-up road: the stored path (the user's copy by default, made
    // from the shipped database on first use), then parts.db in the current
    // folder, then the chooser; the message when all fail. True when a
    // database is open at the end.
    bool OpenAtStartUp();
    // Opens the file of the database path (start-up road), keeps it in the
    // settings and upgrades it.
    bool OpenDatabase();
    // Opens `path` in place of the current database and makes it the path.
    bool OpenDatabaseFile(const std::string& path);
    // Asks for a file, opens it and upgrades it.
    bool PromptSelectDatabase();
    // The Select Database command.
    void OnSelectDatabase();
    // Called after Select Database opened another file, to rebuild the
    // parts trees of the Devices tab.
    void SetRebuildTreesHook(std::function<void()> hook) { m_rebuildTrees = std::move(hook); }
    // A store added or changed parts: the trees show them.
    void RebuildTrees() {
        if (m_rebuildTrees) m_rebuildTrees();
    }

    // ---- upgrade ---------------------------------------------------------------------
    // Adds what an older layout lacks to the open database.
    void UpgradeDatabase();

    // ---- lookups ---------------------------------------------------------------------
    // Not-found answers: -1 for ids, the empty text or "xxxxx" for names.
    void SymbolIDtoName(int32_t id, std::string& name);
    void SimModelIDtoName(int32_t id, std::string& name);
    void SimModelNameToID(const std::string& name, int32_t& id);
    int32_t SymbolNameToID(const std::string& name, int32_t& id);
    void CategoryIDtoName(int32_t id, std::string& name);
    int32_t CategoryNameToID(const std::string& name, int32_t& id);
    int32_t FindOrAddCategory(const std::string& name, int32_t& id);
    void ManufacturerIDtoName(int32_t id, std::string& name);
    int32_t ManufacturerNameToID(const std::string& name, int32_t& id);
    int32_t FindOrAddManufacturer(const std::string& name, int32_t& id);
    int32_t LookupSubcktName(const std::string& name, int32_t& id, bool& isSubckt);
    std::string LookupSubcktById(int32_t id, std::string& name, bool& isSubckt);
    int32_t FindSimModelID(const std::string& name);
    int32_t FindParamSubDefnID(const std::string& name);
    int32_t FindSymbolID(const std::string& name);
    int32_t FindPartID(const std::string& name);

    // ---- restores (BehaviorRestore.cpp) ----------------------------------------------
    // A new behavior (count 0) of the class the SimModels row of that id
    // (or the row the recordset stands on) calls for; null after the message
    // when there is no row, no class for it, or its restore failed.
    CBehavior* RestoreBehaviorDB(int32_t modelDbId, bool queryAgain);
    CBehavior* RestoreBehaviorByName(const std::string& name, bool queryAgain);
    std::unique_ptr<CSymbolTemplate> RestoreSymbolDB(int32_t symbolDbId, bool queryAgain);
    std::unique_ptr<CSymbolTemplate> RestoreSymbolByName(const std::string& name, bool queryAgain);
    // The process model kept in the file of that name, looked for in the
    // process library's folder of the process's first letter, then at the
    // library path of the process name (which `fileName` then becomes).
    std::unique_ptr<CPrimitiveModelTemplate> RestoreProcessModel(std::string& fileName,
                                                                 const std::string& processName);
    // Data Path / library folder / first letter (A to Z, else A) / name;
    // empty for an empty name.
    std::string GetModelLibraryPath(const std::string& name);
    std::string GetProcessLibraryPath(const std::string& name);
    // The package with an Eagle alias of that name; null when none.
    std::unique_ptr<CPackage> FindEaglePackageByAlias(const std::string& alias);

    // The folders the model and process libraries live under: the "Data
    // Path", "Model Path" and "Process Path" settings.
    void SetLibraryPaths(std::string dataPath, std::string modelPath, std::string processPath);
    const std::string& GetDataPath() const { return m_dataPath; }

    // ---- part templates (PartTemplateCache.cpp) ---------------------------------------
    // The "USE_CACHE" setting: placed parts' templates are kept and found
    // again by device name instead of being restored each time.
    void SetUseTemplateCache(bool use) { m_useTemplateCache = use; }
    bool UsesTemplateCache() const { return m_useTemplateCache; }
    // A template of that device name holding one reference for the caller:
    // from the cache when it is on and has one, else restored (and, with
    // the cache on, kept there). Null when the database has no such part.
    CPartTemplate* AcquirePartTemplate(const std::string& deviceName);
    const std::vector<CPartTemplate*>& GetTemplateCache() const { return m_templateCache; }
    // Keeps the template in the cache, which takes a reference of its own.
    void AddToTemplateCache(CPartTemplate* t);
    // Lets go of every cached template: they describe another database
    // once one is selected.
    void ClearTemplateCache();

    // ---- device browser ---------------------------------------------------------------
    // The digital library the device browser narrows to; empty for none.
    void SetLibraryFilter(std::string library) { m_libraryFilter = std::move(library); }
    const std::string& GetLibraryFilter() const { return m_libraryFilter; }
    // Whether the stored analog/digital pair queries are read with their
    // [library Name] column; the browsers set it for their own fills.
    bool m_adQueriesWithLibraryName = true;

    // ---- store conflicts --------------------------------------------------------------
    // The program-wide list that model, process-model, symbol and part
    // stores append to when a merge meets a row of the same name.
    void AddStoreConflict(std::string text) { m_storeConflicts.push_back(std::move(text)); }
    const std::vector<std::string>& GetStoreConflicts() const { return m_storeConflicts; }
    void ClearStoreConflicts() { m_storeConflicts.clear(); }

    // ---- lists -----------------------------------------------------------------------
    void LoadCategories();
    void LoadManufacturerNames();
    void LoadDigitalLibraries();
    void LoadPackageNames();
    void FillManufacturerCombo(std::vector<std::string>& combo);
    void FillCategoryCombo(std::vector<std::string>& combo);

    // "Default" (any case) or the name of a PCB language.
    void SetPcbLanguage(std::string language) { m_pcbLanguage = std::move(language); }
    const std::string& GetPcbLanguage() const { return m_pcbLanguage; }

    const std::vector<std::string>& GetAllCategoryNames() const { return m_allCategoryNames; }
    const std::vector<std::string>& GetDigitalCategoryNames() const {
        return m_digitalCategoryNames;
    }
    const std::vector<std::string>& GetAnalogCategoryNames() const { return m_analogCategoryNames; }
    const std::vector<std::string>& GetAnalogTopCategoryNames() const {
        return m_analogTopCategoryNames;
    }
    const std::vector<std::string>& GetMenuCategoryNames() const { return m_menuCategoryNames; }
    const std::vector<std::string>& GetManufacturerNames() const { return m_manufacturerNames; }
    const std::vector<std::string>& GetPackageNames() const { return m_packageNames; }
    const std::vector<std::unique_ptr<CDigitalLibrary>>& GetDigitalLibraries() const {
        return m_digitalLibraries;
    }
    // The tree LoadCategories built, or null.
    CCategoryTree* GetCategoryTree() const { return m_categoryTree.get(); }

    // ---- the held recordsets, in the order they are made ----------------------------
    std::unique_ptr<CGrpSet> m_pGrpSet;
    std::unique_ptr<CParts> m_pPartsSet;
    std::unique_ptr<CSimModSet> m_pSimModSet;
    std::unique_ptr<CPrimModSet> m_pPrimModSet;
    std::unique_ptr<CSymbSet> m_pSymbSet;
    std::unique_ptr<CRezerModSet> m_pRezerModSet;
    std::unique_ptr<CCategoryName> m_pCategoryNameSet;
    std::unique_ptr<CCategoryRelation> m_pCategoryRelationSet;
    std::unique_ptr<CCatTreeTop> m_pCatTreeTopSet;
    std::unique_ptr<CCategoryTableSet> m_pCategoryTableSet;
    std::unique_ptr<CDataTableSet> m_pDataTableSet;
    std::unique_ptr<CDigitalLibrarySet> m_pDigitalLibrarySet;
    std::unique_ptr<CManufacturerSet> m_pManufacturerSet;
    std::unique_ptr<CDevModelTypeSet> m_pDevModelTypeSet;
    std::unique_ptr<CTechModelTypeSet> m_pTechModelTypeSet;
    std::unique_ptr<CParmValueSet> m_pParmValueSet;
    std::unique_ptr<CParmDefnSet> m_pParmDefnSet;
    std::unique_ptr<CTransientSet> m_pTransientSet;
    std::unique_ptr<CSourceSet> m_pSourceSet;
    std::unique_ptr<CSubTextSet> m_pSubTextSet;
    std::unique_ptr<CPins> m_pPinsSet;
    std::unique_ptr<CDependencySet> m_pDependencySet;
    std::unique_ptr<CSubNameSet> m_pSubNameSet;
    std::unique_ptr<CPackageNewSet> m_pPackageNewSet;
    std::unique_ptr<CPackageAliasSet> m_pPackageAliasSet;
    std::unique_ptr<CMapPkgPinsSet> m_pMapPkgPinsSet;
    std::unique_ptr<CPinSet> m_pPinSet;
    std::unique_ptr<CTextSet> m_pTextSet;
    std::unique_ptr<CPolySet> m_pPolySet;
    std::unique_ptr<CPolyPtSet> m_pPolyPtSet;
    std::unique_ptr<CPartPinSet> m_pPartPinSet;
    std::unique_ptr<CGraphObjectSet> m_pGraphObjectSet;
    std::unique_ptr<CFileBasedSubcktSet> m_pFileBasedSubcktSet;
    std::unique_ptr<CModelPropSet> m_pModelPropSet;
    std::unique_ptr<CDigModelPinSet> m_pDigModelPinSet;
    std::unique_ptr<CParamSubSet> m_pParamSubSet;
    std::unique_ptr<CParamSubDefnSet> m_pParamSubDefnSet;
    std::unique_ptr<CEaglePartPinMapSet> m_pEaglePartPinMapSet;
    std::unique_ptr<CDevicePartMapSet> m_pDevicePartMapSet;
    std::unique_ptr<CADmodelMapSet> m_pADmodelMapSet;

private:
    // Opens `path` read-write, else read-only with the message; null when
    // both fail (the second failure is handed to `failed`).
    std::unique_ptr<Database> OpenWithReadOnlyFallback(
        const std::string& path, bool exclusiveRetry,
        const std::function<void(const DatabaseError&)>& failed);
    // Puts `db` in place of the current database, re-attaching the
    // recordsets; the previous one is closed and freed after.
    void ReplaceDatabase(std::unique_ptr<Database> db);
    void WritePathSetting();

    // A filter lookup: the first row of `rs` under `filter` handed to
    // `read`; the recordset is closed afterwards, the filter left set.
    bool ReadFirstRow(Recordset& rs, const Filter& filter, const std::function<void()>& read);
    int32_t FindOrAdd(Recordset& rs, const char* column, const std::string& name);

    void UpgradePackagesStep();
    void UpgradePartPinsStep();
    void UpgradePartsColumnsStep();
    void UpgradeDeviceFlagStep();
    void UpgradePackageTables();
    void UpgradeMapTables();

    std::unique_ptr<Database> m_database;
    std::string m_databasePath;
    bool m_attached = false;
    std::function<void()> m_rebuildTrees;
    std::string m_pcbLanguage = "Default";
    std::string m_dataPath;
    std::string m_modelPath = "models";
    std::string m_processPath = "processes";
    std::vector<std::string> m_storeConflicts;
    bool m_useTemplateCache = false;
    std::string m_libraryFilter;
    std::vector<CPartTemplate*> m_templateCache;

    std::vector<std::string> m_allCategoryNames;
    std::vector<std::string> m_digitalCategoryNames;
    std::vector<std::string> m_analogCategoryNames;
    std::vector<std::string> m_analogTopCategoryNames;
    std::vector<std::string> m_menuCategoryNames;
    std::vector<std::string> m_manufacturerNames;
    std::vector<std::string> m_packageNames;
    std::vector<std::unique_ptr<CDigitalLibrary>> m_digitalLibraries;
    std::unique_ptr<CCategoryTree> m_categoryTree;
};
