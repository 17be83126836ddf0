#pragma once
// The engine interface's questions answered by the application's settings:
// the engine program's path ("RezerPath"), the simulation data folder
// ("SimData") and the IPC debug mark of the program's INI file.
#include <string>

#include "engine/EngineLaunch.h"

struct AppSettings;

class AppEngineEnvironment : public EngineEnvironment {
public:
    explicit AppEngineEnvironment(AppSettings& settings) : m_settings(settings) {}

    std::string EnginePath() const override;
    void SetEnginePath(const std::string& path, bool save) override;
    std::string DataFolder() const override;
    void SetDataFolder(const std::string& folder) override;
    void SaveSettings() override;
    void WriteIPCDebug(const std::string& value) override;

private:
    AppSettings& m_settings;
};
