// The emulator reads the scenario file named in the environment when the
// program first reaches it, with flash files beside that scenario.
#include "EmulatorControl.h"
#include "UsbDevice.h"

#include <gtest/gtest.h>

TEST(StartupScenario, IsTakenFromTheFileTheEnvironmentNames)
{
    EXPECT_EQ(0x4605, QueryDeviceModel());
    const std::vector<uint8_t> stored = emu::ReadFlash(0, 0x7D0000, 8);
    EXPECT_EQ("VELMORAX", std::string(stored.begin(), stored.end()));
}
