#pragma once
// The application started on a fresh configuration, with the engine program
// of this build and a data folder of the test's own, for tests that run
// circuits through the engine and pump its session by hand.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "AppTestSupport.h"
#include "Patience.h"
#include "app/CircuitProject.h"
#include "app/FrontEndApp.h"
#include "document/CktDoc.h"
#include "engine/EngineLaunch.h"
#include "engine/EngineRunState.h"
#include "engine/SimIF.h"
#include "platform/PipeWatch.h"
#include "platform/PostedCalls.h"
#include "platform/ScriptedUi.h"
#include "platform/Timers.h"

class EngineRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        app = std::make_unique<Z9FrontEndApp>();
        ui.CancelFile();
        ASSERT_TRUE(app->InitInstance({}));
        ui.Clear();
        EngineRun = EngineRunState{};
        folder = (temp.Dir() / "data").string() + "/";
        std::filesystem::create_directories(folder);
        environment.SetEnginePath(Z9_XREZER_PATH, false);
        environment.SetDataFolder(folder);
    }
    void TearDown() override {
        calls.RunPending();
        CloseWindows();
        circuit.reset();
        EngineRun = EngineRunState{};
        app->ExitInstance();
    }
    // Windows the test opened, closed before the circuit goes.
    virtual void CloseWindows() {}

    // Posted calls, pipes and timers stepped by hand until done, or false
    // after the limit.
    bool PumpUntil(const std::function<bool()>& done, int limitMs = kPatienceMs) {
        return WaitUntil(
            done,
            [this] {
                if (calls.RunPending() == 0) {
                    watch.Step(20);
                    timers.Advance(20);
                }
            },
            limitMs);
    }

    // Every run of the set-up, as Run starts them, to the end of the last.
    void RunSeries(CSimIF& simIF) {
        EngineRun.runIndex = 0;
        EngineRun.runTotal = simIF.CountRuns();
        simIF.RunInteractive(0);
        ASSERT_TRUE(PumpUntil([&] {
            return EngineRun.currentSession == nullptr &&
                   EngineRun.runIndex >= EngineRun.runTotal && calls.Pending() == 0;
        }));
    }

    TempFolderForTest temp;
    ScopedEnv dataHome{"XDG_DATA_HOME", (temp.Dir() / "share").string()};
    ScopedEnv dataDir{"Z9_DATA_DIR", std::string(Z9_SOURCE_DIR) + "/data"};
    ScriptedUi ui;
    // Results and graph windows are filed in the project, and graph windows
    // a test leaves open close with the application, reading their project:
    // it outlives both.
    std::unique_ptr<CCircuitProject> project;
    std::unique_ptr<Z9FrontEndApp> app;
    ScopedManualPipeWatch watch;
    ScopedManualPostedCalls calls;
    ScopedManualTimers timers;
    EngineEnvironment environment;
    ScopedEngineEnvironment environmentInstalled{environment};
    // The engine's data folder, ending in a slash.
    std::string folder;
    std::unique_ptr<CCktDoc> circuit;
};
