// The sound Z80's bank switches: which 16 KB page of the region above 0x10000
// bank 1 shows. (A switch under the running code is tested with the Z80 on
// the real memory system, in tests/cpu/z80.)
#include "drivers/cps_sndbank.h"
#include "memory.h"
#include "romload.h"
#include "xobu.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class SoundBankTest : public ::testing::Test {
protected:
    std::vector<data8_t> region;
    memory_region_slot saved{};

    void use_region(std::size_t length)
    {
        region.assign(length, 0);
        Machine->regions[1] = {region.data(), length, REGION_CPU2, 0};
        bank_base[1] = nullptr;
        opcode_region_handler = mem_ram;   // the CPU runs elsewhere: no re-base
    }
    void SetUp() override { saved = Machine->regions[1]; }
    void TearDown() override { Machine->regions[1] = saved; }
    offs_t bank_offset() const { return offs_t(bank_base[1] - region.data()); }
};

TEST_F(SoundBankTest, Cps1PagesWrapAtTheRegion)
{
    use_region(0x18000);   // two pages
    const struct { data8_t data; offs_t offset; } cases[] = {
        {0, 0x10000}, {1, 0x14000}, {2, 0x10000}, {3, 0x14000},
    };
    for (const auto &c : cases) {
        cps1_snd_bankswitch_w(0, c.data);
        EXPECT_EQ(bank_offset(), c.offset) << int(c.data);
    }
}

TEST_F(SoundBankTest, QsoundTakesFourBitsAndFallsBackBeyondTheRegion)
{
    use_region(0x50000);   // sixteen pages
    qsound_banksw_w(0, 0x0f);
    EXPECT_EQ(bank_offset(), 0x4c000u);
    qsound_banksw_w(0, 0x13);
    EXPECT_EQ(bank_offset(), 0x1c000u);
    use_region(0x20000);   // four pages
    qsound_banksw_w(0, 0x05);
    EXPECT_EQ(bank_offset(), 0x10000u);
}

TEST_F(SoundBankTest, NoBankedMemoryLeavesTheBankAlone)
{
    use_region(0x10000);
    cps1_snd_bankswitch_w(0, 1);
    qsound_banksw_w(0, 1);
    EXPECT_EQ(bank_base[1], nullptr);
}

}  // namespace
