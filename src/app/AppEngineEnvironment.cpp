/*
 * Forwards the engine's questions to the application's settings object, which is held by reference
 * and must outlive this one.
 */
#include "app/AppEngineEnvironment.h"

#include "app/Settings.h"
#include "platform/Profile.h"

std::string AppEngineEnvironment::EnginePath() const { return m_settings.RezerPath; }

// The path changes in memory either way; save decides whether it is also written to the profile
// here.
void AppEngineEnvironment::SetEnginePath(const std::string& path, bool save) {
    m_settings.RezerPath = path;
    if (save) Profile::Application().WriteProfileString(kSettingsSection, "RezerPath", path);
}

std::string AppEngineEnvironment::DataFolder() const { return m_settings.SimData; }

void AppEngineEnvironment::SetDataFolder(const std::string& folder) { m_settings.SimData = folder; }

void AppEngineEnvironment::SaveSettings() { m_settings.SaveSettings(); }

void AppEngineEnvironment::WriteIPCDebug(const std::string& value) {
    EngineEnvironment::WriteIPCDebug(value);
    WritePrivateProfileString("Debug", "IPCDebug", value);
}
