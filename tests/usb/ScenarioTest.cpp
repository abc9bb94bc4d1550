// The emulator refuses scenarios it cannot follow, and keeps the one it had.
#include "EmulatorTest.h"
#include "UsbDevice.h"

class BadScenario : public EmulatorTestWithParam<const char*> {};

TEST_P(BadScenario, IsRefusedWithItsLineAndChangesNothing)
{
    LoadScenario("tool model=0x4605");
    const std::string problem = emu::Load(std::string("tool model=0x5265\n") + GetParam());
    EXPECT_EQ(0u, problem.rfind("line 2:", 0)) << problem;
    EXPECT_EQ(0x4605, QueryDeviceModel());
}

INSTANTIATE_TEST_SUITE_P(Scenario, BadScenario,
                         ::testing::Values("tool model=lots", "tool endpoints=int:0x81,pipe:0x01",
                                           "fault call=nonsense error=1", "fault item=reply bogus",
                                           "flash address=0", "unplug tool=0"));
