/*
 * Opens and replaces the program's parts database and keeps a set of table recordsets pointing at
 * whichever one is current. An opening routine first obtains a new Database through the read-only
 * fallback, and ReplaceDatabase then swaps it in, so a failed attempt leaves the current database
 * and its recordsets untouched. Start-up tries a series of paths through m_databasePath, which
 * OpenDatabase reads, while the chooser passes its path directly and stores it after success.
 * CreateRecordsets has to run before a database is attached, because attaching reaches just the
 * recordsets that exist at that moment.
 */
#include "partsdb/PartsDatabase.h"

#include <cstdlib>
#include <filesystem>

#include "partsdb/CategoryTree.h"
#include "partsdb/DigitalLibrary.h"
#include "platform/Profile.h"
#include "platform/ProgramFiles.h"
#include "platform/Ui.h"

namespace {

constexpr const char* kReadOnlyMessage = "Database opened in read-only mode";
constexpr const char* kStartUpFailedMessage =
    "The program can't open the database.  You might need to log on with better permissions to "
    "use this program.";
constexpr const char* kSelectFailedMessage =
    "Failed to open database.  If you are running the program in 'guest' mode, then please login "
    "with better permissions.";
constexpr const char* kUserCopyFailedMessage =
    "Your own copy of the parts database could not be made, so parts can't be stored.  The "
    "program's database is opened read-only instead.  The copy was to be:\n";
constexpr const char* kDatabaseFilter = "database (*.db)|*.db|All Files (*.*)|*.*||";

namespace fs = std::filesystem;

// An unset variable and one set to nothing both come back as empty text, so callers need a single
// test to move on to their next choice.
std::string NonEmptyEnv(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? std::string(value) : std::string();
}

// The file system comparison sees through links but needs existing files. The comparison of
// normalized text covers a file not made yet: data/./parts.db and data/parts.db count as the same.
// An empty path matches nothing.
bool SameFile(const std::string& a, const std::string& b) {
    if (a.empty() || b.empty()) return false;
    std::error_code ec;
    if (fs::equivalent(a, b, ec)) return true;
    return fs::path(a).lexically_normal() == fs::path(b).lexically_normal();
}

}  // namespace

void ReportDaoException(const DatabaseError& e) {
    // The full text names the file or table as well as the engine's reason.
    ShowMessage(std::string(e.what()) + "   (" + std::to_string(e.Code()) + ")", MsgButtons::Ok,
                MsgIcon::Error);
}

PartsDatabase::PartsDatabase() = default;

// Members are destroyed in reverse order of declaration, so m_database goes before the recordsets.
// Detaching them here keeps them from holding a pointer to a freed database while they are
// destroyed. The cache holds raw pointers, so its references have to be let go explicitly.
PartsDatabase::~PartsDatabase() {
    ClearTemplateCache();
    m_categoryTree.reset();
    AttachDatabase(nullptr);
}

// ---- recordsets ----------------------------------------------------------------------

void PartsDatabase::CreateRecordsets() {
    // This recordset takes a database in its constructor; the AttachDatabase(nullptr) at the end
    // brings it into the same detached state as the others. Calling the method again frees the
    // earlier objects, so pointers taken from HeldRecordsets before then become invalid.
    m_pGrpSet = std::make_unique<CGrpSet>(m_database.get());
    m_pPartsSet = std::make_unique<CParts>();
    m_pSimModSet = std::make_unique<CSimModSet>();
    m_pPrimModSet = std::make_unique<CPrimModSet>();
    m_pSymbSet = std::make_unique<CSymbSet>();
    m_pRezerModSet = std::make_unique<CRezerModSet>();
    m_pCategoryNameSet = std::make_unique<CCategoryName>();
    m_pCategoryRelationSet = std::make_unique<CCategoryRelation>();
    m_pCatTreeTopSet = std::make_unique<CCatTreeTop>();
    m_pCategoryTableSet = std::make_unique<CCategoryTableSet>();
    m_pDataTableSet = std::make_unique<CDataTableSet>();
    m_pDigitalLibrarySet = std::make_unique<CDigitalLibrarySet>();
    m_pManufacturerSet = std::make_unique<CManufacturerSet>();
    m_pDevModelTypeSet = std::make_unique<CDevModelTypeSet>();
    m_pTechModelTypeSet = std::make_unique<CTechModelTypeSet>();
    m_pParmValueSet = std::make_unique<CParmValueSet>();
    m_pParmDefnSet = std::make_unique<CParmDefnSet>();
    m_pTransientSet = std::make_unique<CTransientSet>();
    m_pSourceSet = std::make_unique<CSourceSet>();
    m_pSubTextSet = std::make_unique<CSubTextSet>();
    m_pPinsSet = std::make_unique<CPins>();
    m_pDependencySet = std::make_unique<CDependencySet>();
    m_pSubNameSet = std::make_unique<CSubNameSet>();
    m_pPackageNewSet = std::make_unique<CPackageNewSet>();
    m_pPackageAliasSet = std::make_unique<CPackageAliasSet>();
    m_pMapPkgPinsSet = std::make_unique<CMapPkgPinsSet>();
    m_pPinSet = std::make_unique<CPinSet>();
    m_pTextSet = std::make_unique<CTextSet>();
    m_pPolySet = std::make_unique<CPolySet>();
    m_pPolyPtSet = std::make_unique<CPolyPtSet>();
    m_pPartPinSet = std::make_unique<CPartPinSet>();
    m_pGraphObjectSet = std::make_unique<CGraphObjectSet>();
    m_pFileBasedSubcktSet = std::make_unique<CFileBasedSubcktSet>();
    m_pModelPropSet = std::make_unique<CModelPropSet>();
    m_pDigModelPinSet = std::make_unique<CDigModelPinSet>();
    m_pParamSubSet = std::make_unique<CParamSubSet>();
    m_pParamSubDefnSet = std::make_unique<CParamSubDefnSet>();
    m_pEaglePartPinMapSet = std::make_unique<CEaglePartPinMapSet>();
    m_pDevicePartMapSet = std::make_unique<CDevicePartMapSet>();
    m_pADmodelMapSet = std::make_unique<CADmodelMapSet>();
    AttachDatabase(nullptr);
}

std::vector<Recordset*> PartsDatabase::HeldRecordsets() const {
    // Attaching and closing both walk this list. A recordset added to the class must be entered
    // here too, or it would keep pointing at the old database after a replacement.
    std::vector<Recordset*> all = {
        m_pGrpSet.get(),
        m_pPartsSet.get(),
        m_pSimModSet.get(),
        m_pPrimModSet.get(),
        m_pSymbSet.get(),
        m_pRezerModSet.get(),
        m_pCategoryNameSet.get(),
        m_pCategoryRelationSet.get(),
        m_pCatTreeTopSet.get(),
        m_pCategoryTableSet.get(),
        m_pDataTableSet.get(),
        m_pDigitalLibrarySet.get(),
        m_pManufacturerSet.get(),
        m_pDevModelTypeSet.get(),
        m_pTechModelTypeSet.get(),
        m_pParmValueSet.get(),
        m_pParmDefnSet.get(),
        m_pTransientSet.get(),
        m_pSourceSet.get(),
        m_pSubTextSet.get(),
        m_pPinsSet.get(),
        m_pDependencySet.get(),
        m_pSubNameSet.get(),
        m_pPackageNewSet.get(),
        m_pPackageAliasSet.get(),
        m_pMapPkgPinsSet.get(),
        m_pPinSet.get(),
        m_pTextSet.get(),
        m_pPolySet.get(),
        m_pPolyPtSet.get(),
        m_pPartPinSet.get(),
        m_pGraphObjectSet.get(),
        m_pFileBasedSubcktSet.get(),
        m_pModelPropSet.get(),
        m_pDigModelPinSet.get(),
        m_pParamSubSet.get(),
        m_pParamSubDefnSet.get(),
        m_pEaglePartPinMapSet.get(),
        m_pDevicePartMapSet.get(),
        m_pADmodelMapSet.get(),
    };
    // Before CreateRecordsets the members are null; dropping them makes attaching and closing do
    // nothing to recordsets instead of following null pointers.
    std::erase(all, nullptr);
    return all;
}

void PartsDatabase::AttachDatabase(Database* db) {
    for (Recordset* rs : HeldRecordsets()) rs->SetDatabase(db);
    m_attached = true;
}

void PartsDatabase::CloseRecordsets() {
    for (Recordset* rs : HeldRecordsets())
        if (rs->IsOpen()) rs->Close();
}

// ---- opening -------------------------------------------------------------------------

std::string PartsDatabase::UserDataFolder() {
    if (std::string dir = NonEmptyEnv("Z9_USER_DATA_DIR"); !dir.empty()) return dir;
    // A private settings folder (a test's, or one the user chose) keeps the
    // user's data beside it.
    if (std::string dir = NonEmptyEnv("Z9_CONFIG_DIR"); !dir.empty()) return dir;
    // A relative XDG_DATA_HOME is ignored, as the XDG convention asks. For example, /srv/data
    // gives /srv/data/Z9Irure4, while plain data falls through to HOME. The two variables tried
    // earlier are used as they stand, with no folder name added.
    if (std::string xdg = NonEmptyEnv("XDG_DATA_HOME"); !xdg.empty() && xdg.front() == '/')
        return (fs::path(xdg) / kUserFolderName).string();
    std::string home = NonEmptyEnv("HOME");
    // Without HOME the folder is relative, so it depends on the current directory of the process.
    if (home.empty()) home = ".";
    return (fs::path(home) / ".local" / "share" / kUserFolderName).string();
}

std::string PartsDatabase::DefaultDatabasePath() {
    return (fs::path(UserDataFolder()) / "parts.db").string();
}

std::string PartsDatabase::ShippedDatabasePath() {
    if (std::string path = NonEmptyEnv("Z9_SHIPPED_PARTS_DB"); !path.empty()) return path;
    return ProgramFolder() + "/parts.db";
}

bool PartsDatabase::IsShippedDatabase(const std::string& path) {
    return SameFile(path, ShippedDatabasePath());
}

bool PartsDatabase::EnsureUserCopy(const std::string& path) {
    std::error_code ec;
    // An existing file is left as it is, so the user's additions survive and later starts copy
    // nothing.
    if (fs::exists(path, ec)) return true;
    const std::string shipped = ShippedDatabasePath();
    // With no shipped database there is nothing to copy, and the result is false without a
    // message.
    if (!fs::exists(shipped, ec)) return false;
    const fs::path target(path);
    // From here each step runs only while ec is clear, so the first failure skips the rest and its
    // reason is what gets reported.
    if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
    // Copied under a passing name and then renamed, so that an interrupted
    // copy never stands where the database is looked for.
    const fs::path partial = target.string() + ".part";
    if (!ec) fs::copy_file(shipped, partial, fs::copy_options::overwrite_existing, ec);
    // The program's copy may be read-only; the user's must not be.
    if (!ec)
        fs::permissions(partial, fs::perms::owner_read | fs::perms::owner_write,
                        fs::perm_options::add, ec);
    if (!ec) fs::rename(partial, target, ec);
    if (!ec) return true;
    // The text is taken before the removal below, which reuses ec and would overwrite the reason.
    const std::string reason = ec.message();
    fs::remove(partial, ec);
    ShowMessage(std::string(kUserCopyFailedMessage) + path + "\n(" + reason + ")", MsgButtons::Ok,
                MsgIcon::Warning);
    return false;
}

std::unique_ptr<Database> PartsDatabase::OpenWithReadOnlyFallback(
    const std::string& path, bool exclusiveRetry,
    const std::function<void(const DatabaseError&)>& failed) {
    auto db = std::make_unique<Database>();
    try {
        // The program's own database is never written: a user's additions
        // go to the user's copy.
        if (IsShippedDatabase(path)) throw DatabaseError("the program's database is read-only");
        db->Open(path);
        // The engine falls back to reading by itself when the file cannot
        // be written: the same case as a refused read-write open.
        if (db->IsReadOnly()) ShowMessage(kReadOnlyMessage, MsgButtons::Ok, MsgIcon::Information);
        return db;
    } catch (const DatabaseError&) {
    }
    // The same Database object is tried again, this time for reading. The error of the first
    // attempt is dropped, and just this second one reaches the callback, if there is one.
    try {
        db->Open(path, exclusiveRetry, true);
    } catch (const DatabaseError& e) {
        if (failed) failed(e);
        return nullptr;
    }
    ShowMessage(kReadOnlyMessage, MsgButtons::Ok, MsgIcon::Information);
    return db;
}

void PartsDatabase::ReplaceDatabase(std::unique_ptr<Database> db) {
    // The order matters: cached templates go first, recordsets are closed while their database is
    // still open, and the old object is freed only after the recordsets point at the new one.
    ClearTemplateCache();
    if (m_database) {
        CloseRecordsets();
        m_database->Close();
    }
    std::unique_ptr<Database> previous = std::move(m_database);
    m_database = std::move(db);
    AttachDatabase(m_database.get());
    previous.reset();
}

void PartsDatabase::WritePathSetting() {
    Profile::Application().WriteProfileString(kProfileSection, kProfileKey, m_databasePath);
}

bool PartsDatabase::OpenDatabase() {
    // No callback is given, so a failure is silent and OpenAtStartUp can go on to its next path
    // without a message for each attempt.
    std::unique_ptr<Database> db = OpenWithReadOnlyFallback(m_databasePath, true, nullptr);
    if (!db) return false;
    ReplaceDatabase(std::move(db));
    // The path is stored even when it names the shipped database opened as a fallback; the next
    // start recognizes that setting and turns it back into the user's path.
    WritePathSetting();
    UpgradeDatabase();
    return true;
}

bool PartsDatabase::OpenDatabaseFile(const std::string& path) {
    // Unlike OpenDatabase, this reports the failure, and it neither stores the setting nor
    // upgrades; both are left to the callers. The path changes only after success, so it keeps
    // naming the database that is still open.
    std::unique_ptr<Database> db = OpenWithReadOnlyFallback(path, false, ReportDaoException);
    if (!db) return false;
    ReplaceDatabase(std::move(db));
    m_databasePath = path;
    return true;
}

bool PartsDatabase::PromptSelectDatabase() {
    // With no database open, the path is one that could not be opened, so the chooser starts
    // without a suggestion.
    if (!IsDatabaseOpen()) m_databasePath.clear();
    FileChooserRequest request;
    request.fileName = m_databasePath;
    request.defaultExt = "db";
    request.filter = kDatabaseFilter;
    const std::optional<std::string> chosen = Ui::Get().ChooseOpenFile(request);
    if (!chosen) return false;
    if (!OpenDatabaseFile(*chosen)) {
        ShowMessage(kSelectFailedMessage, MsgButtons::Ok, MsgIcon::Error);
        return false;
    }
    UpgradeDatabase();
    return true;
}

void PartsDatabase::OnSelectDatabase() {
    // A cancelled or failed choice ends here, leaving the stored setting and the trees as they
    // were.
    if (!PromptSelectDatabase()) return;
    WritePathSetting();
    if (m_rebuildTrees) m_rebuildTrees();
}

bool PartsDatabase::OpenAtStartUp() {
    m_databasePath = Profile::Application().GetProfileString(kProfileSection, kProfileKey,
                                                             DefaultDatabasePath());
    // A setting that names the program's own database (as older settings
    // did) is taken as the user's copy of it.
    if (IsShippedDatabase(m_databasePath)) m_databasePath = DefaultDatabasePath();
    // A copy is attempted just for the default path; a setting that names some other file is never
    // filled from the shipped database. The shipped path is taken only if the user's file is still
    // absent after the attempt.
    if (SameFile(m_databasePath, DefaultDatabasePath()) && !EnsureUserCopy(m_databasePath) &&
        !std::filesystem::exists(m_databasePath))
        // No copy could be made: the program's database, read-only, still
        // lets the user browse and place parts.
        m_databasePath = ShippedDatabasePath();
    if (!m_databasePath.empty()) OpenDatabase();
    // Success is judged by IsDatabaseOpen, so each stage below is skipped once an earlier one has
    // worked.
    if (!IsDatabaseOpen()) {
        std::error_code ec;
        // The error_code form doesn't throw. If the current folder can't be determined, the path
        // is empty and the name becomes plain parts.db.
        const std::filesystem::path here = std::filesystem::current_path(ec);
        m_databasePath = (here / "parts.db").string();
        OpenDatabase();
    }
    if (!IsDatabaseOpen()) {
        m_databasePath.clear();
        // This road also stores the chosen path, so the next start opens that file directly.
        OnSelectDatabase();
    }
    if (!IsDatabaseOpen()) {
        ShowMessage(kStartUpFailedMessage, MsgButtons::Ok, MsgIcon::Error);
        return false;
    }
    return true;
}
