#include "cpuexec.h"
#include "cpuint.h"
#include "cpuintrf.h"
#include "dos/fileio.h"
#include "fixtures/scripted_cpu.h"
#include "state.h"
#include "timer.h"
#include "xobu.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <functional>
#include <string>
#include <vector>

using scripted_cpu::calls;
using scripted_cpu::cpu_slot;
using scripted_cpu::slices;

namespace {

class RunLoop : public ::testing::Test {
protected:
    scripted_cpu::install z80_{CPU_Z80};
    scripted_cpu::install m68k_{CPU_M68000};
    machine_driver drv_;

    void start(const std::vector<machine_cpu> &cpus, void (*init)() = nullptr)
    {
        drv_ = scripted_cpu::machine(cpus);
        drv_.machine_init = init;
        scripted_cpu::start(&drv_, false);
    }
};

// What a machine-init hook saw of the reset pass so far.
struct reset_view {
    bool interrupts_reset, watchdog_disarmed, cpus_resumed, timers_built;
    int frame;
    std::size_t calls_before;
};
std::vector<reset_view> resets;
std::size_t stop_after_resets;

void record_reset()
{
    reset_view v{};
    v.interrupts_reset = true;
    for (int i = 0; i < MAX_CPU; i++)
        v.interrupts_reset &= interrupt_enable[i] == 1 && interrupt_vector[i] == 0xff;
    v.watchdog_disarmed = watchdog_counter == -1;
    v.cpus_resumed = !timer_is_cpu_suspended(0, ~0);
    v.timers_built = cpu_cycles_per_frame() == 166666;
    v.frame = int(cpu_get_current_frame());
    v.calls_before = calls.size();
    calls.push_back("machine_init");
    resets.push_back(v);
    if (resets.size() == stop_after_resets)
        scripted_cpu::stop_run();
}

void disturb_and_reset(int)
{
    for (int i = 0; i < MAX_CPU; i++)
        interrupt_enable[i] = 0, interrupt_vector[i] = 3;
    watchdog_reset_w(0, 0);
    machine_reset();
}

TEST_F(RunLoop, ResetPassRunsInOrder)
{
    start({cpu_slot(CPU_M68000, 10000000), cpu_slot(CPU_Z80 | CPU_AUDIO_CPU, 4000000)}, record_reset);
    drv_.cpu[1].vblank_interrupts_per_frame = 4;
    resets.clear();
    stop_after_resets = 0;
    timer_set_oneshot(0.055, 0, disturb_and_reset);
    scripted_cpu::run_machine_until(0.06);

    ASSERT_EQ(resets.size(), 2u);
    for (const reset_view &v : resets) {
        EXPECT_TRUE(v.interrupts_reset);
        EXPECT_TRUE(v.watchdog_disarmed);
        EXPECT_TRUE(v.cpus_resumed);
        EXPECT_TRUE(v.timers_built);
    }
    EXPECT_EQ(resets[1].frame, 3);   // the frames before the reset
    // After the driver's init, each CPU is reset and gets its acknowledge callback.
    std::vector<std::string> first(calls.begin(), calls.begin() + resets[1].calls_before);
    EXPECT_EQ(first.front(), "0 init");
    auto init_at = std::find(first.begin(), first.end(), "machine_init");
    ASSERT_NE(init_at, first.end());
    EXPECT_EQ(std::vector<std::string>(init_at, init_at + 5),
              (std::vector<std::string>{"machine_init", "0 reset", "0 callback", "1 reset", "1 callback"}));
    EXPECT_EQ(std::vector<std::string>(calls.begin() + resets[1].calls_before, calls.end()),
              (std::vector<std::string>{"machine_init", "0 reset", "0 callback", "1 reset", "1 callback"}));
}

// An audio CPU of a game run without sound never executes and ignores
// interrupts.
int audio_routine() { return interrupt_gen_irq(); }

TEST_F(RunLoop, AudioCpuWithoutSoundNeverRuns)
{
    start({cpu_slot(CPU_M68000, 10000000), cpu_slot(CPU_Z80 | CPU_AUDIO_CPU, 4000000)});
    drv_.cpu[1].vblank_interrupt = audio_routine;
    drv_.cpu[1].vblank_interrupts_per_frame = 1;
    Machine->sample_rate = 0;
    scripted_cpu::at(0, 1000, [] { cpu_set_irq_line(1, 0, ASSERT_LINE); });
    scripted_cpu::run_machine_until(0.1);
    for (const auto &s : slices)
        EXPECT_EQ(s.cpu, 0);
    EXPECT_EQ(std::count_if(calls.begin(), calls.end(), [](const std::string &c) { return c.rfind("1 irq", 0) == 0; }), 0);
    EXPECT_EQ(cpu_records[1].iloops, -1);
    EXPECT_FALSE(cpu_is_running(1));
}

// A posting from CPU 0 cuts its own slice; CPU 1 runs only up to it, then
// takes the held line and clears it at the acknowledge.
TEST_F(RunLoop, PostingFromAnotherCpuCutsTheSlices)
{
    start({cpu_slot(CPU_M68000, 10000000), cpu_slot(CPU_Z80, 4000000)});
    scripted_cpu::at(0, 20000, [] { cpu_set_irq_line(1, 0, HOLD_LINE); });
    scripted_cpu::run_machine_until(0.01);

    ASSERT_GE(slices.size(), 4u);
    EXPECT_EQ(slices[0].cpu, 0);
    EXPECT_EQ(slices[0].budget, 100000);     // up to the end of the run at 10 ms
    EXPECT_EQ(slices[0].ran, 100000);
    EXPECT_EQ(slices[1].cpu, 1);
    EXPECT_EQ(slices[1].budget, 8000);      // up to the posting at 2 ms
    EXPECT_EQ(slices[2].cpu, 0);
    EXPECT_DOUBLE_EQ(slices[2].start_time, 0.002);
    EXPECT_EQ(slices[3].cpu, 1);
    auto posted = std::find(calls.begin(), calls.end(), "1 irq 0=1");
    ASSERT_NE(posted, calls.end());
    // The acknowledge clears the held line before it gives the vector.
    EXPECT_EQ(std::vector<std::string>(posted, posted + 3),
              (std::vector<std::string>{"1 irq 0=1", "1 irq 0=0", "1 ack 0 -> 255"}));
    EXPECT_EQ(irq_line_state[1][0], CLEAR_LINE);
}

// What interrupt routines saw: CPU, time, iloops, in-vblank flag.
struct interrupt_seen {
    int cpu;
    double time;
    int iloops;
    int vblank;
};
std::vector<interrupt_seen> seen;

// Records what the routine saw and asks for no interrupt.
template <int Type>
int recording()
{
    seen.push_back({cpu_get_active(), timer_get_time(), cpu_get_iloops(), cpu_get_vblank()});
    return cpuintrf[Type].no_int;
}
constexpr auto recording_routine = recording<CPU_M68000>;
constexpr auto recording_routine_z80 = recording<CPU_Z80>;

// One field of the first `count` interrupts of a CPU.
template <typename T>
std::vector<T> field_of(int cpu, std::size_t count, T interrupt_seen::*field)
{
    std::vector<T> v;
    for (const interrupt_seen &s : seen)
        if (s.cpu == cpu && v.size() < count)
            v.push_back(s.*field);
    return v;
}
std::vector<double> times_of(int cpu, std::size_t count) { return field_of(cpu, count, &interrupt_seen::time); }
std::vector<int> iloops_of(int cpu, std::size_t count) { return field_of(cpu, count, &interrupt_seen::iloops); }

void expect_times(const std::vector<double> &got, double first, double step, std::size_t count)
{
    ASSERT_EQ(got.size(), count);
    for (std::size_t k = 0; k < count; k++)
        EXPECT_NEAR(got[k], first + k * step, 1e-9) << k;
}

TEST_F(RunLoop, VblankInterruptsAreSpreadEvenlyOverTheFrame)
{
    struct {
        std::vector<int> counts;
        int duration;
        double first0, step0;   // CPU 0's first interrupt and spacing
        double first1, step1;
    } cases[] = {
        {{1, 4}, 0, 1 / 60.0, 1 / 60.0, 1 / 240.0, 1 / 240.0},
        {{2, 3}, 0, 1 / 120.0, 1 / 120.0, 1 / 180.0, 1 / 180.0},
        {{4, 0}, 0, 1 / 240.0, 1 / 240.0, 0, 0},
        {{10}, 2500, 2 / 600.0 - 0.0025, 1 / 600.0, 0, 0},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.counts[0] * 100 + c.counts.size());
        std::vector<machine_cpu> cpus;
        for (int count : c.counts) {
            machine_cpu slot = cpu_slot(cpus.empty() ? CPU_M68000 : CPU_Z80, 1000000);
            slot.vblank_interrupts_per_frame = count;
            slot.vblank_interrupt = cpus.empty() ? recording_routine : recording_routine_z80;
            cpus.push_back(slot);
        }
        start(cpus);
        drv_.vblank_duration = c.duration;
        seen.clear();
        scripted_cpu::run_machine_until(0.105);

        EXPECT_EQ(cpu_get_current_frame(), 6);
        expect_times(times_of(0, 6), c.first0, c.step0, 6);
        if (c.counts.size() > 1 && c.counts[1] > 0) {
            expect_times(times_of(1, 6), c.first1, c.step1, 6);
        }
        if (c.counts.size() > 1 && c.counts[1] == 0) {
            EXPECT_TRUE(times_of(1, 1).empty());
        }
    }
    // The first interrupt of a frame sees count - 1, the last 0. A vblank
    // before time 0 only counts: the first frame is one interrupt short.
    seen.clear();
    start({cpu_slot(CPU_M68000, 1000000), cpu_slot(CPU_Z80, 1000000)});
    drv_.cpu[1].vblank_interrupts_per_frame = 4;
    drv_.cpu[1].vblank_interrupt = recording_routine_z80;
    scripted_cpu::run_machine_until(0.04);
    EXPECT_EQ(iloops_of(1, 8), (std::vector<int>{3, 2, 1, 0, 3, 2, 1, 0}));
    seen.clear();
    machine_cpu one = cpu_slot(CPU_M68000, 1000000);
    one.vblank_interrupts_per_frame = 10;
    one.vblank_interrupt = recording_routine;
    start({one});
    drv_.vblank_duration = 2500;
    scripted_cpu::run_machine_until(0.03);
    EXPECT_EQ(iloops_of(0, 11), (std::vector<int>{9, 8, 7, 6, 5, 4, 3, 2, 1, 9, 8}));
    ASSERT_GE(seen.size(), 10u);
    EXPECT_EQ(seen[8].vblank, 0);   // the frame's last interrupt comes before its vblank
    EXPECT_EQ(seen[9].vblank, 1);   // within the 2.5 ms of vblank
}

int vblanks_seen;
int count_vblank()
{
    vblanks_seen++;
    return 0;
}

TEST_F(RunLoop, TimedInterruptsRunAtTheirOwnRate)
{
    struct {
        int rate;
        double period;
    } cases[] = {{250, 0.004}, {49999, 1 / 49999.0}, {50000, 50e-6}};
    for (auto &c : cases) {
        SCOPED_TRACE(c.rate);
        machine_cpu slot = cpu_slot(CPU_M68000, 1000000);
        slot.timed_interrupt = recording_routine;
        slot.timed_interrupts_per_second = c.rate;
        slot.vblank_interrupt = count_vblank;
        slot.vblank_interrupts_per_frame = 1;
        start({slot});
        seen.clear();
        vblanks_seen = 0;
        scripted_cpu::run_machine_until(0.1001);
        EXPECT_EQ(vblanks_seen, 6);
        if (c.rate == 250) {
            EXPECT_EQ(seen.size(), 25u);
        }
        expect_times(times_of(0, 3), c.period, c.period, 3);
    }
}

// The watchdog resets the machine after 2 x fps frames without a write; a
// write restarts the count; every reset disarms it.
void kick_watchdog(int) { watchdog_reset_w(0, 0); }

TEST_F(RunLoop, WatchdogResetsAfterTwiceFpsFramesWithoutAWrite)
{
    struct {
        float fps;
        double rearm_at;   // 0: no second write
        int reset_frame;
    } cases[] = {{60.0f, 0, 120}, {59.633331f, 0, 119}, {60.0f, 50.5 / 60, 170}};
    for (auto &c : cases) {
        SCOPED_TRACE(c.reset_frame);
        start({cpu_slot(CPU_M68000, 100000)}, record_reset);
        drv_.frames_per_second = c.fps;
        resets.clear();
        stop_after_resets = 0;
        timer_set_oneshot(0.001, 0, kick_watchdog);
        if (c.rearm_at)
            timer_set_oneshot(c.rearm_at, 0, kick_watchdog);
        scripted_cpu::run_machine_until(5.0);
        ASSERT_EQ(resets.size(), 2u);
        EXPECT_EQ(resets[1].frame, c.reset_frame);
    }
}

// The frame is updated at the vblank, or at its end for a machine that
// updates after vblank; a quit asked for there ends the run after that slice,
// each CPU's exit called and the machine left with no CPUs.
TEST_F(RunLoop, QuitFromTheFrameUpdateAtVblankOrAtItsEnd)
{
    for (bool after : {false, true}) {
        SCOPED_TRACE(after);
        start({cpu_slot(CPU_M68000, 1000000), cpu_slot(CPU_Z80, 1000000)});
        drv_.vblank_duration = 2500;
        drv_.video_attributes = after ? VIDEO_UPDATE_AFTER_VBLANK : 0;
        frames_until_quit = 2;
        timer_set_oneshot(1.0, 0, [](int) { scripted_cpu::stop_run(); });   // only if the quit never came
        scripted_cpu::run_machine_until(1.0);
        frames_until_quit = 0;

        ASSERT_LT(timer_get_time(), 0.5);
        // The second frame's update: at 2/60 - 2.5 ms inside the vblank, or at 2/60 after it.
        EXPECT_EQ(cpu_get_vblank(), after ? 0 : 1);
        EXPECT_EQ(cpu_get_current_frame(), after ? 2 : 1);
        EXPECT_EQ(cpu_get_total(), 0);
        // exit is a call on the core, made once per CPU without switching to it.
        EXPECT_EQ(std::count_if(calls.begin(), calls.end(),
                                [](const std::string &c) { return c.find(" exit") != std::string::npos; }),
                  2);
        EXPECT_EQ(cpu_records[0].context, nullptr);
    }
}

// A quit asked for from outside (a signal handler) is taken at the end of
// the frame, like the user's: the run ends by its normal path. Only one
// request per run is taken, and none while no machine runs.
TEST_F(RunLoop, QuitRequestFromOutsideEndsTheRunAtTheFrameEnd)
{
    EXPECT_FALSE(cpu_request_quit(false));
    start({cpu_slot(CPU_M68000, 1000000)});
    static bool first, second;
    timer_set_oneshot(0.02, 0, [](int) {
        first = cpu_request_quit(false);
        second = cpu_request_quit(false);
    });
    timer_set_oneshot(1.0, 0, [](int) { scripted_cpu::stop_run(); });   // only if the quit never came
    scripted_cpu::run_machine_until(1.0);
    EXPECT_TRUE(first);
    EXPECT_FALSE(second);
    EXPECT_EQ(cpu_get_current_frame(), 2);   // asked for in the second frame, which ends at 2/60 s
    EXPECT_EQ(cpu_get_total(), 0);           // ended as at a quit: no CPUs left
    EXPECT_FALSE(cpu_request_quit(false));
}

// A run longer than 2^32 cycles of one CPU (43 s at 100 MHz; a 10 MHz CPU
// gets there in 430 s): the run loop's cycle total, the core's own count, the
// timer's time and the frame count still agree.
TEST_F(RunLoop, CountsAgreePastTwoToThe32Cycles)
{
    constexpr int clock = 100000000;
    start({cpu_slot(CPU_M68000, clock)});
    scripted_cpu::set_instruction_cycles(0, 10);
    struct seen {
        long long core, total, frame;
        double time;
    };
    static std::vector<seen> marks;
    marks.clear();
    for (long long at : {1LL << 31, 1LL << 32, (1LL << 32) + 123456790}) {
        scripted_cpu::at(0, at, [] {
            marks.push_back({scripted_cpu::cycles_of(0), cpu_get_total_cycles(), cpu_get_current_frame(),
                             timer_get_time()});
        });
    }
    scripted_cpu::run_machine_until(((1LL << 32) + 200000000) / double(clock));
    ASSERT_EQ(marks.size(), 3u);
    for (const seen &m : marks) {
        EXPECT_EQ(m.total, m.core);
        EXPECT_NEAR(m.time * clock, double(m.core), 1.0);
        EXPECT_EQ(m.frame, (long long)(m.time * 60.0));
    }
    EXPECT_GT(marks[2].total, 1LL << 32);
}

// Frame-timing queries at chosen times, against values worked out by hand.
struct frame_query {
    int scanline, hpos, vblank, frame, since, left, to_interrupt, scaled;
};
frame_query queried;
void query_frame(int)
{
    queried = {cpu_get_scanline(), cpu_get_hpos(), cpu_get_vblank(), int(cpu_get_current_frame()),
               cpu_cycles_since_frame(), cpu_cycles_left_in_frame(), cpu_cycles_to_interrupt(),
               cpu_scale_by_frame(1000)};
}

TEST_F(RunLoop, FrameTimingQueriesBeforeTheFirstResetAnswerZero)
{
    start({cpu_slot(CPU_Z80, 1000000)});
    cpu_forget_frame_timers();
    cpu_set_active(0);
    query_frame(0);
    cpu_set_active(-1);
    EXPECT_EQ(queried.scanline, 0);
    EXPECT_EQ(queried.hpos, 0);
    EXPECT_EQ(queried.since, 0);
    EXPECT_EQ(queried.to_interrupt, 0);
    EXPECT_EQ(queried.scaled, 0);
}

TEST_F(RunLoop, FrameTimingQueriesAtChosenTimes)
{
    struct {
        int duration, vblanks, height, min_y;
        double time;
        frame_query expected;
    } cases[] = {
        // 262 lines of 1/15720 s; a frame of 16666 cycles at 1 MHz.
        {0, 1, 262, 0, 0.0050321, {79, 33, 0, 0, 5032, 11634, 11634, 301}},
        {0, 4, 262, 0, 0.0050321, {79, 33, 0, 0, 5032, 11634, 3301, 301}},
        // 224 visible lines over 1/60 - 2.5 ms; the vblank from 14.17 to 16.67 ms.
        {2500, 1, 262, 16, 0.015, {237, 56, 1, 0, 15000, 1666, 15833, 900}},
        {2500, 1, 262, 16, 0.020, {52, 225, 0, 1, 3333, 13333, 10833, 200}},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.time);
        machine_cpu slot = cpu_slot(CPU_M68000, 1000000);
        slot.vblank_interrupts_per_frame = c.vblanks;
        start({slot});
        drv_.vblank_duration = c.duration;
        drv_.screen_height = c.height;
        Machine->visible_area = {0, 319, c.min_y, c.min_y + 223};
        timer_set_oneshot(c.time, 0, query_frame);
        scripted_cpu::run_machine_until(0.03);
        EXPECT_EQ(queried.scanline, c.expected.scanline);
        EXPECT_EQ(queried.hpos, c.expected.hpos);
        EXPECT_EQ(queried.vblank, c.expected.vblank);
        EXPECT_EQ(queried.frame, c.expected.frame);
        EXPECT_EQ(queried.since, c.expected.since);
        EXPECT_EQ(queried.left, c.expected.left);
        EXPECT_EQ(queried.to_interrupt, c.expected.to_interrupt);
        EXPECT_EQ(queried.scaled, c.expected.scaled);
    }
    EXPECT_EQ(cpu_cycles_per_frame(), 16666);
    EXPECT_EQ(cpu_cycles_per_scanline(), 63);
}

// A spin waits with the machine's time; a yield catches up afterwards.
TEST_F(RunLoop, SpinAndYieldWakeOnTheirTriggers)
{
    struct {
        std::function<void()> wait;
        std::function<void()> wake;   // run by CPU 0 at 3 ms
        double resume_time;           // CPU 1's next slice starts here
    } cases[] = {
        {cpu_spin_until_interrupt, [] { cpu_set_irq_line(1, 0, ASSERT_LINE); }, 0.003},
        {cpu_yield_until_interrupt, [] { cpu_set_irq_line(1, 0, ASSERT_LINE); }, 0.001},
        {[] { cpu_spin_for_time(0.0045); }, [] {}, 0.0055},
        {cpu_spin_until_slice, [] {}, 1 / 60.0},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.resume_time);
        start({cpu_slot(CPU_M68000, 1000000), cpu_slot(CPU_Z80, 1000000)});
        scripted_cpu::set_instruction_cycles(1, 1);
        scripted_cpu::at(1, 1000, c.wait);
        scripted_cpu::at(0, 3000, c.wake);
        scripted_cpu::run_machine_until(0.02);
        const scripted_cpu::slice *resumed = nullptr;
        bool waited = false;
        for (const auto &s : slices) {
            if (s.cpu != 1)
                continue;
            if (waited) {
                resumed = &s;
                break;
            }
            waited = s.ran > 0 && s.start_time < 0.001 && s.start_time + s.ran * 1e-6 > 0.001 - 1e-12;
        }
        ASSERT_NE(resumed, nullptr);
        EXPECT_NEAR(resumed->start_time, c.resume_time, 1e-9);
    }
}

// A save job, then a load job, both served between slices: the load brings
// back what was registered (machine-wide and each CPU's, with the CPUs'
// states swapped in for their tags).
std::uint32_t machine_value;
struct state_seen {
    std::uint32_t value, reg0, reg1, pc1;
    int enable1;
};
std::vector<state_seen> checks;

void set_values(int v)
{
    machine_value = v;
    cpunum_set_reg(0, 2, 0x100 + v);
    cpunum_set_reg(1, 2, 0x200 + v);
    cpunum_set_reg(1, REG_PC, 0x300 + v);
    interrupt_enable[1] = std::uint8_t(v == 1 ? 0 : 1);
}
void schedule_save(int) { cpu_schedule_state(1, '1'); }

std::string saved_state, file_before_failed_save;
std::string state_file_contents()
{
    std::ifstream in(std::string(stadir) + "/fixpar-1.sta", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}
void read_saved_state_and_grow_registry(int)
{
    saved_state = state_file_contents();
    static double huge;
    state_register_double("huge", 0, "data", &huge, 0x10000000);   // 2 GB: more than one file write
}
void read_state_after_failed_save(int) { file_before_failed_save = state_file_contents(); }
void schedule_load(int name) { cpu_schedule_state(2, name); }
void check_values(int)
{
    checks.push_back({machine_value, cpunum_get_reg(0, 2), cpunum_get_reg(1, 2), cpunum_get_reg(1, REG_PC),
                      interrupt_enable[1]});
}

TEST_F(RunLoop, SaveThenLoadBetweenSlicesRestoresRegisteredState)
{
    static const std::string dir = ::testing::TempDir() + "xobu_sta";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const char *old_stadir = stadir;
    stadir = dir.c_str();

    start({cpu_slot(CPU_Z80, 4000000), cpu_slot(CPU_Z80, 4000000)});
    state_register_u32("test", 0, "value", &machine_value, 1);
    checks.clear();
    timer_set_oneshot(0.010, 1, set_values);
    timer_set_oneshot(0.011, 0, schedule_save);
    timer_set_oneshot(0.020, 2, set_values);
    timer_set_oneshot(0.021, '9', schedule_load);   // no such state: nothing happens
    timer_set_oneshot(0.022, 0, check_values);
    timer_set_oneshot(0.023, '1', schedule_load);
    timer_set_oneshot(0.024, 0, check_values);
    // A save that cannot complete (a registry too large for one file) keeps
    // the earlier state file byte for byte.
    timer_set_oneshot(0.025, 0, read_saved_state_and_grow_registry);
    timer_set_oneshot(0.026, 0, schedule_save);
    timer_set_oneshot(0.027, 0, read_state_after_failed_save);
    scripted_cpu::run_machine_until(0.028);
    stadir = old_stadir;

    EXPECT_EQ(file_before_failed_save, saved_state);
    EXPECT_FALSE(saved_state.empty());
    // Nothing is left beside the state file.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator()), 1);

    EXPECT_TRUE(std::filesystem::exists(dir + "/fixpar-1.sta"));
    ASSERT_EQ(checks.size(), 2u);
    EXPECT_EQ(checks[0].value, 2u);
    EXPECT_EQ(checks[0].reg1, 0x202u);
    EXPECT_EQ(checks[1].value, 1u);
    EXPECT_EQ(checks[1].reg0, 0x101u);
    EXPECT_EQ(checks[1].reg1, 0x201u);
    EXPECT_EQ(checks[1].pc1, 0x301u);
    EXPECT_EQ(checks[1].enable1, 0);
}

} // namespace
