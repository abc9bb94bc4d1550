/*
 * Holds the process's one emulator and its lock, loads the startup scenario on first use, and
 * applies a scenario to both the bus and the device files. LoadScenario parses first and loads the
 * bus next. It creates the files and sets the device paths only when both steps succeed, so a
 * refused scenario leaves the files untouched.
 */
#include "Emulator.h"

#include <windows.h>

#include <cstdio>
#include <fstream>
#include <sstream>

namespace {

const char kScenarioVariable[] = "SCANTOOL_EMULATOR_SCENARIO";
const char kScenarioFileName[] = "scantool.scenario";
const char kDefaultScenario[] = "tool\n";

std::string ThisModuleFolder()
{
    HMODULE module = nullptr;
    // Finds the module holding this function, this DLL rather than the program, without adding a
    // reference.
    GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCSTR>(&ThisModuleFolder), &module);
    char path[MAX_PATH] = {};
    GetModuleFileNameA(module, path, MAX_PATH);
    const std::string file(path);
    // Cutting at the last backslash leaves the DLL's folder.
    return file.substr(0, file.find_last_of('\\'));
}

std::string StartupScenarioFile()
{
    char named[MAX_PATH] = {};
    // A set, non-empty variable wins over the file beside the DLL.
    if (GetEnvironmentVariableA(kScenarioVariable, named, MAX_PATH) > 0) {
        return named;
    }
    return ThisModuleFolder() + "\\" + kScenarioFileName;
}

void LoadStartupScenario(EmulatorState& state)
{
    const std::string file = StartupScenarioFile();
    std::ifstream stream(file);
    // A missing or unreadable file falls back to one tool with defaults, with no message.
    if (!stream) {
        LoadScenario(state, kDefaultScenario, "");
        return;
    }
    std::ostringstream text;
    text << stream.rdbuf();
    // The file's own folder, cut at either kind of slash, becomes the base folder.
    const std::string problem = LoadScenario(state, text.str(), file.substr(0, file.find_last_of("\\/")));
    if (!problem.empty()) {
        // No tool is attached then; say why, as the program itself will not.
        std::fprintf(stderr, "scantool emulator: %s: %s\n", file.c_str(), problem.c_str());
    }
}

} // namespace

std::mutex& EmulatorLock()
{
    // A function-local static, made on the first call and shared by every caller.
    static std::mutex lock;
    return lock;
}

EmulatorState& LoadedEmulator()
{
    static EmulatorState state;
    static bool loaded = false;
    // WithEmulator calls this under EmulatorLock, so the first-use load runs once.
    if (!loaded) {
        loaded = true;
        LoadStartupScenario(state);
    }
    return state;
}

std::string LoadScenario(EmulatorState& state, const std::string& text, const std::string& baseFolder)
{
    emulator::Scenario scenario;
    std::string problem = emulator::ParseScenario(text, baseFolder, scenario);
    if (problem.empty()) {
        problem = state.bus.Load(scenario);
    }
    if (!problem.empty()) {
        return problem;
    }
    // Files are made only after the bus accepted the scenario.
    state.files.Create(scenario.tools);
    for (size_t i = 0; i < scenario.tools.size(); ++i) {
        // Each tool reports the path DeviceFiles made, which may be longer than what can be
        // opened.
        state.bus.SetDevicePath(static_cast<int>(i), state.files.Path(static_cast<int>(i)));
    }
    return "";
}
