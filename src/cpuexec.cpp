#include "cpuexec.h"

#include "cpuint.h"
#include "cpuintrf.h"
#include "osd_file.h"
#include "osd_log.h"
#include "hiscore.h"
#include "inptport.h"
#include "profiler.h"
#include "sndintrf.h"
#include "state.h"
#include "timer.h"
#include "xobu.h"

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdint>

namespace {

// Frame timing, rebuilt at every reset.
double timeslice_period;
double refresh_period, refresh_period_inv;
double scanline_period, scanline_period_inv;
int vblank_multiplier;
double vblank_period;
int vblank_countdown;

timer_entry *timeslice_timer;
timer_entry *refresh_timer;   // never fires: the time since the frame began
timer_entry *vblank_timer;

bool reset_requested;
bool quit_requested;
int in_vblank;
std::int64_t current_frame;   // 64 bits: a run may go on for longer than 2^31 frames

// A quit asked for from outside the machine (a signal handler): taken at
// the end of the current frame. Set and read in signal handlers, so only
// lock-free flags.
volatile std::sig_atomic_t run_active;       // cpu_run is running the machine
volatile std::sig_atomic_t outside_quit;     // a request is pending or was taken
volatile std::sig_atomic_t outside_dump;     // print every CPU's state when taking it

int state_job;                // 0 none, 1 save, 2 load
int state_name;

int yield_trigger_count;      // next k of the timed yields and spins
int spin_trigger_count;

const machine_driver &drv() { return *Machine->drv; }
const machine_cpu &slot(int cpunum) { return Machine->drv->cpu[cpunum]; }

// Suspended and not held, for any reason.
bool suspended(int cpunum) { return timer_is_cpu_suspended(cpunum, ~0); }

void reset_iloops()
{
    for (int i = 0; i < cpu_get_total(); i++)
        cpu_records[i].iloops = suspended(i) ? -1 : slot(i).vblank_interrupts_per_frame - 1;
}

double active_cycles_per_second() { return cycles_per_second[cpu_get_active()]; }

int cycles_in(double seconds) { return int(seconds * active_cycles_per_second()); }

void timeslice_callback(int) { timer_trigger(TRIGGER_TIMESLICE); }

void timed_interrupt_callback(int cpunum)
{
    if (slot(cpunum).timed_interrupt)
        cpu_generate_interrupt(cpunum, slot(cpunum).timed_interrupt, 0);
}

// The frame's update; true when the run is to end after it, because the
// user quit or a quit was asked for from outside.
bool frame_update_quits() { return frame_update() != 0 || outside_quit; }

void vblank_end_callback(int)
{
    if (drv().video_attributes & VIDEO_UPDATE_AFTER_VBLANK)
        quit_requested = frame_update_quits();
    in_vblank = 0;
    input_vblank_end();
    if (watchdog_counter > 0 && --watchdog_counter == 0) {
        log_printf("reset caused by the watchdog\n");
        machine_reset();
    }
    current_frame++;
    timer_rearm(refresh_timer, TIME_NEVER);
}

// Every vblank period: the CPUs' vblank interrupts, and on the frame's last
// tick the vblank itself. A parameter of -1 only counts.
void vblank_callback(int param)
{
    for (int i = 0; i < cpu_get_total(); i++) {
        cpu_run_record &rec = cpu_records[i];
        if (rec.vblankint_countdown == -1) {
            if (vblank_countdown == 1)
                timer_rearm(rec.vblankint_timer, TIME_NEVER);
        } else if (--rec.vblankint_countdown == 0) {
            if (param != -1 && slot(i).vblank_interrupt)
                cpu_generate_interrupt(i, slot(i).vblank_interrupt, 0);
            rec.iloops--;
            rec.vblankint_countdown = rec.vblankint_multiplier;
            timer_rearm(rec.vblankint_timer, TIME_NEVER);
        }
    }

    if (--vblank_countdown == 0) {
        if (!(drv().video_attributes & VIDEO_UPDATE_AFTER_VBLANK))
            quit_requested = frame_update_quits();
        timer_set_oneshot(drv().vblank_duration * 1e-6, 0, vblank_end_callback);
        in_vblank = 1;
        hiscore_update();
        profiler_mark(PROFILER_INPUT);
        update_input_ports();
        profiler_mark(PROFILER_END);
        reset_iloops();
        vblank_countdown = vblank_multiplier;
    }
}

void first_vblank_callback(int param)
{
    vblank_timer = timer_set_periodic(vblank_period, param, vblank_callback);
    vblank_callback(param);
}

// The least common multiple of the CPUs' vblank interrupts per frame (1 when
// none has any).
int vblank_lcm()
{
    int largest = 1;
    for (int i = 0; i < cpu_get_total(); i++)
        largest = std::max(largest, slot(i).vblank_interrupts_per_frame);
    for (int multiple = largest;; multiple += largest) {
        bool all = true;
        for (int i = 0; i < cpu_get_total(); i++) {
            int count = slot(i).vblank_interrupts_per_frame;
            if (count > 0 && multiple % count != 0)
                all = false;
        }
        if (all)
            return multiple;
    }
}

// One machine reset: the outer pass of the run loop.
void reset_machine_pass()
{
    hiscore_open(Machine->gamedrv->name);
    hiscore_init();
    cpu_init_timers();
    watchdog_counter = -1;
    sound_reset();

    for (int i = 0; i < cpu_get_total(); i++) {
        if ((slot(i).cpu_type & CPU_AUDIO_CPU) && Machine->sample_rate == 0)
            timer_suspend_cpu(i, 1, SUSPEND_REASON_DISABLE);
        else
            timer_suspend_cpu(i, 0, ~0);
    }

    reset_requested = false;
    in_vblank = 0;
    log_printf("Machine reset\n");

    cpu_reset_interrupt_state();
    if (drv().machine_init)
        drv().machine_init();

    for (int i = 0; i < cpu_get_total(); i++) {
        cpu_reset_with_acknowledge(i);
        cpu_records[i].total_cycles = 0;
    }

    hiscore_update();
    update_input_ports();
    reset_iloops();

    current_frame = 0;
    state_dump_registry();
    quit_requested = false;
}

// One CPU's turn in a save or a load: its state and memory switched in,
// then its tag.
template <typename Step>
void each_cpu_tag(Step step)
{
    for (int i = 0; i < cpu_get_total(); i++) {
        cpu_switch to(i);
        cpu_set_op_base(cpu_get_pc_byte());
        state_set_tag(i + 1);
        step();
    }
}

// A save or a load through the file layer: tag 0, then each CPU's tag;
// nothing happens when the file cannot be opened or the job cannot begin.
// finish gives 0 when the job completed.
template <typename Finish>
void run_state_job(const char *name, int write, int (*begin)(FakeFileHandle *), void (*tag)(), Finish finish)
{
    FakeFileHandle *file = osd_fopen(Machine->gamedrv->name, name, file_type_state, write);
    if (!file)
        return;
    bool done = false;
    if (begin(file) == 0) {
        state_set_tag(0);
        tag();
        each_cpu_tag(tag);
        done = finish() == 0;
    }
    // A save that did not complete leaves the earlier state file as it was.
    if (write && !done)
        osd_fdiscard(file);
    else
        osd_fclose(file);
}

// Serves the pending state job, one file per one-character state name.
void serve_state_job()
{
    const char name[2] = {char(state_name), '\0'};
    int job = state_job;
    state_job = 0;
    if (job == 1)
        run_state_job(name, 1, state_save_begin, state_save_tag, state_save_finish);
    else if (job == 2)
        run_state_job(name, 0, state_load_begin, state_load_tag, [] {
            state_load_finish();
            return 0;
        });
}

void run_slice(int cpunum, int cycles)
{
    cpu_run_record &rec = cpu_records[cpunum];
    int ran;
    {
        cpu_switch to(cpunum);
        cpu_set_op_base(cpu_get_pc_byte());
        cycles_running = cycles;
        profiler_mark(PROFILER_CPU1 + (cpunum & 7));
        ran = rec.intf->execute(cycles);
        profiler_mark(PROFILER_END);
        rec.total_cycles += ran;
    }
    timer_update_cpu(cpunum, ran);
}

void end_run()
{
    hiscore_close();
    for (int i = 0; i < cpu_get_total(); i++) {
        if (cpu_records[i].intf->exit)
            cpu_records[i].intf->exit();
        cpu_records[i].context.reset();
    }
    cpu_set_total(0);
}

void wait_for(int trigger, bool hold)
{
    if (hold)
        timer_hold_cpu_until(cpu_get_active(), trigger);
    else
        timer_suspend_cpu_until(cpu_get_active(), trigger);
}

void wait_for_time(double seconds, bool hold)
{
    int &count = hold ? yield_trigger_count : spin_trigger_count;
    int trigger = (hold ? TRIGGER_YIELDTIME : TRIGGER_SUSPENDTIME) + count;
    wait_for(trigger, hold);
    cpu_trigger_after(seconds, trigger);
    count = (count + 1) & 255;
}

void arm_watchdog()
{
    if (watchdog_counter == -1)
        log_printf("watchdog armed\n");
    watchdog_counter = int(2.0 * drv().frames_per_second);
}

} // namespace

void cpu_run()
{
    // Requests from outside are taken from here on, until the loop is left
    // (also by an exception, as test programs leave it).
    struct active_run {
        active_run()
        {
            outside_quit = 0;
            run_active = 1;
        }
        ~active_run() { run_active = 0; }
    } active;
    for (;;) {
        reset_machine_pass();
        while (!reset_requested) {
            if (state_job)
                serve_state_job();
            int cpunum, cycles;
            if (timer_schedule_cpu(&cpunum, &cycles))
                run_slice(cpunum, cycles);
            if (quit_requested) {
                run_active = 0;
                if (outside_quit && outside_dump)
                    cpu_dump_states();
                end_run();
                return;
            }
        }
    }
}

bool cpu_request_quit(bool dump_states)
{
    if (!run_active || outside_quit)
        return false;
    outside_dump = dump_states;
    outside_quit = 1;
    return true;
}

bool cpu_quit_pending() { return run_active && outside_quit; }
bool cpu_running() { return run_active != 0; }

void machine_reset()
{
    hiscore_close();
    reset_requested = true;
}

void cpu_forget_frame_timers()
{
    timeslice_timer = refresh_timer = vblank_timer = nullptr;
}

void cpu_init_timers()
{
    timer_remove(timeslice_timer);
    timer_remove(refresh_timer);
    timer_remove(vblank_timer);

    const double fps = drv().frames_per_second;
    timeslice_period = 1.0 / (std::max(1, drv().cpu_slices_per_frame) * fps);
    timeslice_timer = timer_set_periodic(timeslice_period, 0, timeslice_callback);

    refresh_period = 1.0 / fps;
    refresh_period_inv = 1.0 / refresh_period;
    refresh_timer = timer_set_oneshot(TIME_NEVER, 0, nullptr);

    if (drv().vblank_duration)
        scanline_period = (refresh_period - drv().vblank_duration * 1e-6) /
                          (Machine->visible_area.max_y - Machine->visible_area.min_y + 1);
    else
        scanline_period = refresh_period / drv().screen_height;
    scanline_period_inv = 1.0 / scanline_period;

    vblank_multiplier = vblank_lcm();
    for (int i = 0; i < cpu_get_total(); i++) {
        int count = slot(i).vblank_interrupts_per_frame;
        cpu_records[i].vblankint_multiplier = count ? vblank_multiplier / count : -1;
        cpu_records[i].vblankint_countdown = cpu_records[i].vblankint_multiplier;
    }
    vblank_period = 1.0 / (vblank_multiplier * fps);
    vblank_countdown = vblank_multiplier;

    for (int i = 0; i < cpu_get_total(); i++) {
        cpu_run_record &rec = cpu_records[i];
        timer_remove(rec.vblankint_timer);
        timer_remove(rec.timedint_timer);
        rec.timedint_timer = nullptr;
        rec.vblankint_period = 1.0 / (std::max(1, slot(i).vblank_interrupts_per_frame) * fps);
        rec.vblankint_timer = timer_set_oneshot(TIME_NEVER, 0, nullptr);

        // Rates of 50000 and above are periods in nanoseconds; no machine
        // gives a negative rate, which counts as none.
        int rate = slot(i).timed_interrupts_per_second;
        if (rate > 0) {
            rec.timedint_period = rate < 50000 ? 1.0 / rate : rate * 1e-9;
            rec.timedint_timer = timer_set_periodic(rec.timedint_period, i, timed_interrupt_callback);
        }
    }

    // Time 0 lies at the end of a vblank.
    double first = vblank_period - drv().vblank_duration * 1e-6;
    while (first < 0) {
        vblank_callback(-1);
        first += vblank_period;
    }
    vblank_timer = timer_set_oneshot(first, 0, first_vblank_callback);
}

void cpu_schedule_state(int kind, int name)
{
    state_job = kind;
    state_name = name;
}

void cpu_clear_scheduled_state() { state_job = 0; }

void watchdog_reset_w(offs_t, data8_t) { arm_watchdog(); }

data8_t watchdog_reset_r(offs_t)
{
    arm_watchdog();
    return 0;
}

void watchdog_reset16_w(offs_t, data16_t, data16_t) { arm_watchdog(); }

data16_t watchdog_reset16_r(offs_t, data16_t)
{
    arm_watchdog();
    return 0;
}

int cpu_get_iloops() { return cpu_records[cpu_get_active()].iloops; }
int cpu_get_vblank() { return in_vblank; }
std::int64_t cpu_get_current_frame() { return current_frame; }

int cpu_is_running(int cpunum) { return cpunum >= 0 && cpunum < MAX_CPU && !cpu_refuses_interrupts(cpunum); }

// The time since the frame began; 0 before the frame timers exist (a query
// made before the first reset).
static double frame_elapsed() { return refresh_timer ? timer_elapsed(refresh_timer) : 0.0; }

int cpu_get_scanline() { return int(frame_elapsed() * scanline_period_inv); }
double cpu_get_scanline_period() { return scanline_period; }
int cpu_cycles_per_scanline() { return cycles_in(scanline_period); }

int cpu_get_hpos()
{
    double elapsed = frame_elapsed();
    double scanline = std::trunc(elapsed * scanline_period_inv);
    return int(drv().screen_width * scanline_period_inv * (elapsed - scanline * scanline_period));
}

int cpu_cycles_since_frame() { return cycles_in(frame_elapsed()); }
int cpu_cycles_per_frame() { return cycles_in(refresh_period); }
int cpu_cycles_left_in_frame() { return std::max(0, cycles_in(refresh_period - frame_elapsed())); }

int cpu_cycles_to_interrupt()
{
    const cpu_run_record &rec = cpu_records[cpu_get_active()];
    if (!rec.vblankint_timer)
        return 0;
    return std::max(0, cycles_in(rec.vblankint_period - timer_elapsed(rec.vblankint_timer)));
}

int cpu_scale_by_frame(int value)
{
    int scaled = int(value * frame_elapsed() * refresh_period_inv);
    return value >= 0 ? std::min(scaled, value) : std::max(scaled, value);
}

void cpu_spin_until_trigger(int trigger) { wait_for(trigger, false); }
void cpu_spin_until_interrupt() { wait_for(TRIGGER_INT + cpu_get_active(), false); }
void cpu_spin_until_slice() { wait_for(TRIGGER_TIMESLICE, false); }
void cpu_spin_for_time(double seconds) { wait_for_time(seconds, false); }
void cpu_yield_until_trigger(int trigger) { wait_for(trigger, true); }
void cpu_yield_until_interrupt() { wait_for(TRIGGER_INT + cpu_get_active(), true); }
void cpu_yield_until_slice() { wait_for(TRIGGER_TIMESLICE, true); }
void cpu_yield_for_time(double seconds) { wait_for_time(seconds, true); }

void cpu_trigger_after(double seconds, int trigger) { timer_set_oneshot(seconds, trigger, cpu_trigger_callback); }
void cpu_trigger_callback(int trigger) { timer_trigger(trigger); }
