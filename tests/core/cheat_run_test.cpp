// A cheat in a real run: the run loop on a machine of a 68000 and a Z80 whose
// programs stop at once, with cheats on and a cheat file read at start; a
// switched-on type-0 cheat writes its byte once each frame.
#include "cheat.h"

#include "cpuexec.h"
#include "osd_options.h"
#include "fixtures/fixture_files.h"
#include "fixtures/real_machine.h"
#include "memory.h"
#include "timer.h"
#include "xobu.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

std::vector<int> cheat_writes;   // the bytes written to the watched word
int frames_ended = 0;

// The end of each frame: what the cheats wrote by then.
std::vector<std::size_t> writes_at_frame_end;
void count_frame()
{
    frames_ended++;
    writes_at_frame_end.push_back(cheat_writes.size());
}

void watched_write(offs_t, data16_t data, data16_t mem_mask)
{
    cheat_writes.push_back((mem_mask & 0xff00) ? data & 0xff : data >> 8);
}

const mem_read_entry main_read[] = {
    MEMORY_READ_START16,
    {0x000000, 0x000fff, mem_rom},
    {0xff0000, 0xff0fff, mem_ram},
    MEMORY_READ_END,
};
const mem_write_entry main_write[] = {
    MEMORY_WRITE_START16,
    {0x000000, 0x000fff, mem_rom},
    {0xff0010, 0xff0011, watched_write},
    {0xff0000, 0xff0fff, mem_ram},
    MEMORY_WRITE_END,
};
const mem_read_entry sound_read[] = {
    MEMORY_READ_START8,
    {0x0000, 0x0fff, mem_rom},
    MEMORY_READ_END,
};
const mem_write_entry sound_write[] = {
    MEMORY_WRITE_START8,
    MEMORY_WRITE_END,
};

void put_host16(data8_t *region, offs_t a, std::uint16_t w) { std::memcpy(region + a, &w, 2); }

TEST(CheatRun, ATypeZeroCheatIsWrittenEveryFrame)
{
    TempDir dir;
    write_file(dir.path() / "cheat.dat", "other:0:ff0010:11:0:Not ours\ncheatrun:0:ff0010:5a:0:Hold\n");
    machine_driver drv{};
    drv.frames_per_second = 60;
    drv.video_eof = count_frame;
    drv.cpu[0] = {CPU_M68000, 8000000, main_read, main_write, nullptr, nullptr, nullptr, 0, nullptr, 0, nullptr};
    drv.cpu[1] = {CPU_Z80, 4000000, sound_read, sound_write, nullptr, nullptr, nullptr, 0, nullptr, 0, nullptr};
    real_machine machine;
    data8_t *rom = machine.region(0, 0x1000);
    put_host16(rom, 0, 0x00ff);   // stack 0xff1000
    put_host16(rom, 2, 0x1000);
    put_host16(rom, 4, 0x0000);   // start 0x100
    put_host16(rom, 6, 0x0100);
    put_host16(rom, 0x100, 0x4e72);   // STOP #$2700
    put_host16(rom, 0x102, 0x2700);
    machine.region(1, 0x10000)[0] = 0x76;   // HALT
    machine.game.name = "cheatrun";
    ASSERT_EQ(machine.start(&drv), 1);

    const options_record saved_options = options;
    const std::string saved_file = cheatfile;
    options.cheat = 1;
    cheatfile = dir / "cheat.dat";
    cheat_init();
    ASSERT_EQ(cheat_count, 1);
    cheat_set_active(0, 1);
    cheat_writes.clear();
    // Quit after the sixth frame's end (vblank at every 1/60 s).
    timer_set_oneshot(6.5 / 60, 0, [](int) { cpu_request_quit(false); });
    timer_set_oneshot(1.0, 0, [](int) { FAIL() << "the run did not end"; });
    machine.run_until(1.0);
    // One write of the cheat's byte in each frame, none in between.
    ASSERT_GE(frames_ended, 6);
    EXPECT_EQ(cheat_writes, std::vector<int>(cheat_writes.size(), 0x5a));
    for (int f = 0; f < frames_ended; f++)
        EXPECT_EQ(writes_at_frame_end[std::size_t(f)], std::size_t(f + 1)) << "frame " << f;
    cheat_exit();
    cheat_used = 0;
    cheatfile = saved_file;
    options = saved_options;
}

} // namespace
