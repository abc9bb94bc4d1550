// QueryDeviceModel: the model code is the device descriptor's idProduct.
#include "EmulatorTest.h"
#include "UsbDevice.h"

#include <algorithm>
#include <cstdio>

struct ModelCase {
    uint16_t vendor;
    uint16_t product;
};

// Lets gtest show a case in hex in failure messages, e.g. "vendor 483 product 5265".
void PrintTo(const ModelCase& test, std::ostream* os)
{
    *os << std::hex << "vendor " << test.vendor << " product " << test.product;
}

class DeviceModel : public EmulatorTestWithParam<ModelCase> {};

TEST_P(DeviceModel, IsTheProductIdOfWhateverVendorAsAPositiveNumber)
{
    char scenario[64];
    // For vendor 0x0483 and product 0x5265 this gives "tool vendor=0x0483 model=0x5265".
    std::snprintf(scenario, sizeof(scenario), "tool vendor=0x%04X model=0x%04X", GetParam().vendor,
                  GetParam().product);
    LoadScenario(scenario);
    EXPECT_EQ(GetParam().product, QueryDeviceModel());

    // One descriptor request is expected: type 1, index 0, language 0, for the 18 bytes of a
    // device descriptor. One free shows the tool was opened once and closed.
    const std::vector<emu::Event> requests = emu::Calls(EMU_GET_DESCRIPTOR);
    ASSERT_EQ(1u, requests.size());
    EXPECT_EQ(1u, requests[0].arg[0]) << "device descriptor";
    EXPECT_EQ(0u, requests[0].arg[1]) << "index";
    EXPECT_EQ(0u, requests[0].arg[2]) << "language";
    EXPECT_EQ(18u, requests[0].requested);
    EXPECT_EQ(1u, CountCalls(EMU_FREE));
}

// Vendors 0xFFFF and 0x0000 show the vendor is not checked. Products 0x8000 and 0xFFFF have the
// top bit set and must still come back as the same positive number.
INSTANTIATE_TEST_SUITE_P(Models, DeviceModel,
                         ::testing::Values(ModelCase{0x0483, 0x5265}, ModelCase{0x1234, 0x5750},
                                           ModelCase{0xFFFF, 0x4605}, ModelCase{0x0000, 0x8000},
                                           ModelCase{0x0483, 0xFFFF}));

struct ModelFailureCase {
    const char* scenario;
    // How many get-descriptor requests the failing path is expected to make.
    size_t descriptorRequests;
};

void PrintTo(const ModelFailureCase& test, std::ostream* os)
{
    *os << (*test.scenario ? test.scenario : "no tool");
}

class DeviceModelFailure : public EmulatorTestWithParam<ModelFailureCase> {};

TEST_P(DeviceModelFailure, GivesMinusOneWithTheToolClosed)
{
    LoadScenario(GetParam().scenario);
    EXPECT_EQ(-1, QueryDeviceModel());
    EXPECT_EQ(GetParam().descriptorRequests, CountCalls(EMU_GET_DESCRIPTOR));
    const std::vector<emu::Event> opens = emu::Calls(EMU_INITIALIZE);
    // Only initialize calls with a nonzero result opened anything, so only those must be matched
    // by a free.
    const size_t opened = std::count_if(opens.begin(), opens.end(), [](const emu::Event& e) { return e.result; });
    EXPECT_EQ(opened, CountCalls(EMU_FREE)) << "every open is closed";
}

// No tool, or a failed initialize, stops before any descriptor request. A short descriptor read of
// 17 or 0 bytes, or a failed one, follows exactly one request.
INSTANTIATE_TEST_SUITE_P(
    Models, DeviceModelFailure,
    ::testing::Values(ModelFailureCase{"", 0}, ModelFailureCase{"tool\nfault call=initialize error=31", 0},
                      ModelFailureCase{"tool model=0x5265\nfault call=get-descriptor moved=17", 1},
                      ModelFailureCase{"tool model=0x5265\nfault call=get-descriptor moved=0", 1},
                      ModelFailureCase{"tool model=0x5265\nfault call=get-descriptor error=31", 1}));
