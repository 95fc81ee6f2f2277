// The sound Z80's bank switches of the CPS1 and QSound boards.
#include "drivers/cps_sndbank.h"

#include "common.h"
#include "cpuintrf.h"
#include "osd_log.h"
#include "memory.h"
#include "romload.h"

namespace {

constexpr offs_t banked_start = 0x10000;   // the pages follow the 64 KB the CPU sees
constexpr offs_t page_size = 0x4000;

// The sound CPU's region when it holds at least one page above 0x10000;
// otherwise null (and the switch to data is logged).
data8_t *banked_region(offs_t &length, data8_t data)
{
    data8_t *base = memory_region(REGION_CPU2);
    length = offs_t(memory_region_length(REGION_CPU2));
    if (base && length >= banked_start + page_size)
        return base;
    log_printf("cpu #%d (PC=%08X): sound bank %02X selected without banked memory\n",
               cpu_get_active(), cpu_get_pc(), data);
    return nullptr;
}

// Points bank 1 at host memory; when the CPU runs from bank 1 its opcode
// fetches move along at once.
void set_bank1(data8_t *base)
{
    bank_base[1] = base;
    if (opcode_region_handler == mem_bank1) {
        opcode_region_handler = 255;
        cpu_set_op_base(unsigned(cpu_get_pc_byte()));
    }
}

}  // namespace

void cps1_snd_bankswitch_w(offs_t, data8_t data)
{
    offs_t length;
    data8_t *region = banked_region(length, data);
    if (!region)
        return;
    const offs_t pages = (length - banked_start) / page_size;
    set_bank1(region + banked_start + (data % pages) * page_size);
}

void qsound_banksw_w(offs_t, data8_t data)
{
    offs_t length;
    data8_t *region = banked_region(length, data);
    if (!region)
        return;
    offs_t address = banked_start + (data & 0x0f) * page_size;
    if (address + page_size > length) {
        log_printf("cpu #%d (PC=%08X): sound bank %02X lies beyond the region, bank 0 used\n",
                   cpu_get_active(), cpu_get_pc(), data);
        address = banked_start;
    }
    set_bank1(region + address);
}
