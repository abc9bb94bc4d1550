// Fixture for tests against the emulated scan tool: each test loads its
// own scenario, and every test ends with no device handle left open.
#pragma once

#include "EmulatorControl.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

class EmulatorTest : public ::testing::Test {
protected:
    void LoadScenario(const std::string& scenario) { ASSERT_EQ("", emu::Load(scenario)); }

    void TearDown() override
    {
        const EmuHandleCounts open = EmuOpenHandles();
        EXPECT_EQ(0u, open.deviceInfoSets) << "device-information sets not destroyed";
        EXPECT_EQ(0u, open.winUsbHandles) << "WinUSB handles not freed";
        EXPECT_EQ(0u, open.deviceFiles) << "device files still open";
    }

    static size_t CountCalls(EmuCall call) { return emu::Calls(call).size(); }
};

template <typename Param>
class EmulatorTestWithParam : public EmulatorTest, public ::testing::WithParamInterface<Param> {};
