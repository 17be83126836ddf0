// Parts-database rows made into objects: a SimModels row into the behavior
// of the class its model group calls for, a Symbols row into a symbol
// template, a process-model file name into a process-model template, an
// Eagle package alias into a package. Every restore that found its row but
// could not finish frees what it made and answers null.
#include <cctype>
#include <filesystem>
#include <fstream>

#include "behaviors/BehPin.h"
#include "behaviors/Behavior.h"
#include "behaviors/BehaviorFactory.h"
#include "behaviors/MacroBehavior.h"
#include "behaviors/ModelClass.h"
#include "digitalmodels/ModelFactory.h"
#include "parts/Package.h"
#include "partsdb/PartsDatabase.h"
#include "partsdb/PrimitiveModelTemplate.h"
#include "partsdb/SeekRoutines.h"
#include "partsdb/SymbolTemplate.h"
#include "platform/Ui.h"

namespace {

// Shared by the restore by id and the restore by name, so both report a failure in the same words.
constexpr const char* kRestoreBehaviorError =
    "Error in RestoreBehaviorDB(long modelDbID, BOOL queryAgain)";

// A behavior of a class made by its name, so classes that join the program
// later are made without this code knowing them; null while the class is
// not part of it.
CBehavior* CreateByClassName(const char* name) {
    const ClassRecord* record = ClassRecord::Find(name);
    if (record == nullptr || record->create == nullptr) return nullptr;
    Persistent* made = record->create();
    auto* behavior = dynamic_cast<CBehavior*>(made);
    // The class exists but is no behavior: the cast gives null, and the object must be freed here
    // because the caller sees only null.
    if (behavior == nullptr) delete made;
    return behavior;
}

// The macro-model's own steps after its text and header are read: the
// subcircuit name from its text, and its dependencies from the text again.
bool FinishMacro(CMacroBehavior& macro) {
    // The parse is wanted for its effect on the macro. The pins it returns are not stored, and
    // each gets a paired AddRef and Release.
    if (auto pins = macro.ParseSubcktPins()) {
        for (CBehPin* pin : *pins) {
            pin->AddRef();
            pin->Release();
        }
    }
    macro.UpdateDependencies();
    macro.m_modelRequired = 0;
    macro.m_modelAllowed = 0;
    // The bool lets this step close the && chain in RestoreBehaviorDB.
    return true;
}

// The library path: data path / library folder / letter / name.
std::string LibraryPath(std::string& dataPath, const std::string& folder, const std::string& name) {
    // Trims one trailing slash from the caller's own string, so the member passed in stays
    // trimmed; a lone "/" is kept as the root. With "/data/", "models" and "lm741" the result is
    // "/data/models/L/lm741".
    if (dataPath.size() > 1 && dataPath.back() == '/') dataPath.pop_back();
    if (name.empty()) return {};
    // The cast matters because toupper is undefined for negative char values, which accented
    // letters can have.
    char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    // Names that start with a digit or another sign are filed under A, so "2n2222" goes to
    // ".../A/2n2222".
    if (letter < 'A' || letter > 'Z') letter = 'A';
    return dataPath + "/" + folder + "/" + letter + "/" + name;
}

bool Readable(const std::string& path) {
    std::error_code ec;
    // The error_code form reports a bad path as false instead of throwing. The check also turns
    // away directories, which some platforms let a stream open.
    if (!std::filesystem::is_regular_file(path, ec)) return false;
    std::ifstream file(path);
    return file.good();
}

}  // namespace

void PartsDatabase::SetLibraryPaths(std::string dataPath, std::string modelPath,
                                    std::string processPath) {
    m_dataPath = std::move(dataPath);
    m_modelPath = std::move(modelPath);
    m_processPath = std::move(processPath);
}

// ---- behaviors ----------------------------------------------------------------------

CBehavior* PartsDatabase::RestoreBehaviorDB(int32_t modelDbId, bool queryAgain) {
    // With queryAgain the row is looked up by modelDbId and the set is closed afterwards. Without
    // it the row the set already stands on is used, modelDbId is ignored, and closing is left to
    // the caller. The object returned belongs to the caller.
    if (!m_pSimModSet) return nullptr;
    CSimModSet& rs = *m_pSimModSet;
    const bool found = queryAgain ? SeekByID(rs, modelDbId) : rs.IsOpen() && !rs.IsEOF();
    if (!found) {
        if (queryAgain) CloseWhenOpen(rs);
        ShowMessage("Behavior not found: Z9FrontEndApp::RestoreBehaviorDB");
        return nullptr;
    }
    // Taken from the row itself, since modelDbId need not match it when queryAgain is false.
    const int32_t id = rs.m_id;
    const ModelClass code = rs.m_InternalType;
    CBehavior* made = nullptr;
    bool restored = false;
    try {
        switch (static_cast<int>(ModelClassToGroup(code))) {
            case 2: {
                auto* macro = new CMacroBehavior;
                // made is set before the restore starts, so a macro whose restore throws can still
                // be freed below.
                made = macro;
                restored = macro->RestoreDBWithOwner(*this, id, true) && FinishMacro(*macro);
                break;
            }
            case 4:
                // The factory's unique_ptr gives up ownership here; from now on the error path
                // below has to free the object.
                made = CreateDigitalModelByClass(rs.m_digitalClass).release();
                break;
            case 7:
                made = CreateByClassName("TSubcktModel");
                break;
            case 10:
                made = CreateByClassName("CParamSubBehavior");
                break;
            case 11:
                made = new CBehavior;
                made->SetModelClass(code);
                break;
            case 12:
                made = CreateByClassName("CTwoPortBehavior");
                break;
            default:
                made = CreateBehavior(code, rs.m_Name);
                break;
        }
        // The macro case has done its own restore above and must not be read twice. If no object
        // could be made, restored stays false and the call ends as an error.
        if (made != nullptr && !made->IsMacro()) restored = made->RestoreById(*this, id, true);
    } catch (const DatabaseError&) {
        // Database errors become an ordinary failure so that the closing and freeing below still
        // take place; other exceptions pass through.
        restored = false;
    }
    if (queryAgain) CloseWhenOpen(rs);
    if (!restored) {
        ShowMessage(kRestoreBehaviorError);
        // Reached both when a restore failed and when no object was made, in which case made is
        // null.
        CElementInList::Delete(made);
        return nullptr;
    }
    return made;
}

CBehavior* PartsDatabase::RestoreBehaviorByName(const std::string& name, bool queryAgain) {
    if (!m_pSimModSet) return nullptr;
    CSimModSet& rs = *m_pSimModSet;
    CBehavior* made = nullptr;
    try {
        if (queryAgain) {
            OpenWhere(rs, Filter::Equals("Name", name));
        }
        // An empty result passes -1, but the id plays no part with queryAgain false:
        // RestoreBehaviorDB sees the set at its end and reports the behavior as not found.
        made = RestoreBehaviorDB(rs.IsOpen() && !rs.IsEOF() ? rs.m_id : -1, false);
    } catch (const DatabaseError&) {
        ShowMessage(kRestoreBehaviorError);
    }
    // Closes the set in both modes, even when the caller had positioned it, unlike
    // RestoreBehaviorDB, which leaves it open when queryAgain is false.
    CloseWhenOpen(rs);
    return made;
}

// ---- symbols ----------------------------------------------------------------------------

std::unique_ptr<CSymbolTemplate> PartsDatabase::RestoreSymbolDB(int32_t symbolDbId,
                                                                bool queryAgain) {
    if (!m_pSymbSet) return nullptr;
    CSymbSet& rs = *m_pSymbSet;
    // The same contract as RestoreBehaviorDB: look up and close, or use the current row and leave
    // the set open.
    const bool found = queryAgain ? SeekByID(rs, symbolDbId) : rs.IsOpen() && !rs.IsEOF();
    if (!found) {
        if (queryAgain) CloseWhenOpen(rs);
        ShowMessage("Symbol not found: Z9FrontEndApp::RestoreSymbolDB");
        return nullptr;
    }
    auto symbol = std::make_unique<CSymbolTemplate>(this);
    bool restored = false;
    try {
        restored = symbol->Restore(rs.m_id, true);
    } catch (const DatabaseError&) {
        restored = false;
    }
    // Closed only after Restore, which takes its id from the current row; a failed template is
    // freed by its unique_ptr on return.
    if (queryAgain) CloseWhenOpen(rs);
    if (!restored) {
        ShowMessage("Error in RestoreSymbolDB(long symbolDbID, BOOL queryAgain)");
        return nullptr;
    }
    return symbol;
}

std::unique_ptr<CSymbolTemplate> PartsDatabase::RestoreSymbolByName(const std::string& name,
                                                                    bool queryAgain) {
    if (!m_pSymbSet) return nullptr;
    CSymbSet& rs = *m_pSymbSet;
    std::unique_ptr<CSymbolTemplate> symbol;
    try {
        if (queryAgain) {
            OpenWhere(rs, Filter::Equals("symbol name", name));
        }
        // Follows RestoreBehaviorByName: the query happens here, so the inner call is told to use
        // the current row and leaves the closing to this method.
        symbol = RestoreSymbolDB(rs.IsOpen() && !rs.IsEOF() ? rs.m_id : -1, false);
    } catch (const DatabaseError&) {
        ShowMessage("Error in RestoreSymbolDB(long symbolDbID, BOOL queryAgain)");
    }
    CloseWhenOpen(rs);
    return symbol;
}

// ---- library paths and process models ---------------------------------------------------

std::string PartsDatabase::GetModelLibraryPath(const std::string& name) {
    // Only builds the path and does not look whether the file exists; an empty name gives an empty
    // path.
    return LibraryPath(m_dataPath, m_modelPath, name);
}

std::string PartsDatabase::GetProcessLibraryPath(const std::string& name) {
    return LibraryPath(m_dataPath, m_processPath, name);
}

// fileName is both input and output: when the file is found only in the process library, the
// caller's string is replaced by that path.
std::unique_ptr<CPrimitiveModelTemplate> PartsDatabase::RestoreProcessModel(
    std::string& fileName, const std::string& processName) {
    // The process folder is joined to the name rather than made the working
    // folder, which would move every relative path of the program.
    std::string path = fileName;
    // An absolute name, or one without a process name, is tried as it is. Otherwise data path
    // "/data/", folder "proc", process "cmos" and file "n.lib" give "/data/proc/c/n.lib"; the
    // letter keeps its case here, while LibraryPath makes it upper case.
    if (!processName.empty() && !std::filesystem::path(fileName).is_absolute()) {
        std::string data = m_dataPath;
        if (data.size() > 1 && data.back() == '/') data.pop_back();
        path = data + "/" + m_processPath + "/" + processName[0] + "/" + fileName;
    }
    if (!Readable(path)) {
        const std::string library = GetProcessLibraryPath(processName);
        // The empty test covers a missing process name, for which there is no library path to try.
        if (library.empty() || !Readable(library)) {
            std::string text =
                "Path " + fileName + "  for process model " + processName +
                " not found.  If path is incorrect,then set the path using the item in the File "
                "menu and try again.";
            ShowMessage(text);
            return nullptr;
        }
        fileName = library;
    }
    auto model = std::make_unique<CPrimitiveModelTemplate>(this);
    if (!model->RestoreByName(fileName)) return nullptr;
    return model;
}

// ---- Eagle packages -------------------------------------------------------------------

std::unique_ptr<CPackage> PartsDatabase::FindEaglePackageByAlias(const std::string& alias) {
    // Both sets are needed: the alias set leads to a package id, and the package set holds the row
    // for that id.
    if (!m_pPackageAliasSet || !m_pPackageNewSet) return nullptr;
    CPackageAliasSet& aliases = *m_pPackageAliasSet;
    CPackageNewSet& packages = *m_pPackageNewSet;
    std::unique_ptr<CPackage> package;
    try {
        // The alias must match exactly, but the language only has to begin with "Eagle". Several
        // rows may match, and just the first is used.
        OpenWhere(aliases, Filter::Equals("Alias", alias) && Filter::Like("PCB_language", "Eagle*"),
                  "ID");
        if (!aliases.IsEOF()) {
            aliases.MoveFirst();
            // Copied out before the alias set is closed, as the field belongs to its current row.
            const int32_t packageId = aliases.m_packageID;
            aliases.Close();
            // The package set may still be open from earlier use; it is closed so that the new
            // filter takes effect when it opens.
            CloseWhenOpen(packages);
            packages.SetFilter(Filter::Equals("id", FieldValue(packageId)));
            packages.Open();
            // An alias whose package row is missing gives null without a message, just like an
            // alias that is not found.
            if (!packages.IsEOF()) {
                package = std::make_unique<CPackage>();
                package->RestoreFromRecordset(*this, packages);
                std::string eagleAlias, library;
                package->GetAliasForLanguage("Eagle", eagleAlias, library, {}, 0);
            }
            CloseWhenOpen(packages);
        }
        // Matters when no alias matched; after a match the set was closed above.
        CloseWhenOpen(aliases);
    } catch (const DatabaseError& e) {
        // An error can strike with either set open, so both are closed before it is reported. A
        // half-restored package is freed by its unique_ptr.
        CloseWhenOpen(aliases);
        CloseWhenOpen(packages);
        ReportDaoException(e);
        return nullptr;
    }
    return package;
}
