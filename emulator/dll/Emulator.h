// The one emulator of the process, shared by the stand-in SetupAPI and
// WinUSB calls and the control calls, behind one lock.
#pragma once

#include "DeviceFiles.h"
#include "UsbBus.h"

#include <mutex>
#include <string>

struct EmulatorState {
    emulator::UsbBus bus;
    DeviceFiles files;
};

std::mutex& EmulatorLock();
// On first use it loads the scenario file named by SCANTOOL_EMULATOR_SCENARIO,
// else scantool.scenario beside this DLL, else one tool with the defaults.
EmulatorState& LoadedEmulator();

// Runs f on the emulator under its lock.
template <typename F>
auto WithEmulator(F&& f)
{
    std::lock_guard<std::mutex> lock(EmulatorLock());
    return f(LoadedEmulator());
}

// Replaces the scenario; returns "" or why it was refused (then nothing changed).
std::string LoadScenario(EmulatorState& state, const std::string& text, const std::string& baseFolder);
