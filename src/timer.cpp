#include "timer.h"

#include "cpuintrf.h"
#include "osd_log.h"
#include "xobu.h"

#include <climits>
#include <cstdio>
#include <cstdlib>

namespace {

// What the scheduler keeps of one CPU.
struct cpu_timing_record {
    int *icount;                 // the core's cycle counter
    void (*burn)(int cycles);    // may be null
    int suspended;               // reason word; 0 = free to run
    int trigger;                 // the trigger it waits for
    int hold;                    // 1: its time stands still while suspended
    int lost;                    // cycles taken off the running slice
    double time;                 // how far it has run
    double cycles_per_second;
    double sec_per_cycle;
    double overclock;
};

timer_entry timers[MAX_TIMERS];
timer_entry *timer_head;        // sorted list, earliest expiry first
timer_entry *timer_free_head;

cpu_timing_record cpudata[MAX_CPU];
cpu_timing_record *running;     // the CPU of the current slice, or null
int lastcpu;                    // the CPU picked last

double slice_end_time;          // planned end of the slice, or the firing timer's expiry
double time_base_offset;        // whole seconds removed from every time

timer_entry *callback_timer;    // the timer whose callback runs
bool callback_timer_modified;   // it was re-armed or removed in its callback

// A time span as whole cycles, truncated; a span reaching "never" saturates
// instead of leaving the int range.
int cycles_in(double seconds, double rate)
{
    double c = seconds * rate;
    if (c >= double(INT_MAX))
        return INT_MAX;
    if (c <= double(INT_MIN))
        return INT_MIN;
    return int(c);
}

double now()
{
    if (running) {
        int left = running->lost + *running->icount;
        if (left > 0)
            return slice_end_time - left * running->sec_per_cycle;
    }
    return slice_end_time;
}

double first_expiry() { return timer_head ? timer_head->expire : TIME_NEVER; }

void list_insert(timer_entry *timer)
{
    double key = timer->enabled ? timer->expire : TIME_NEVER;
    timer_entry *prev = nullptr;
    for (timer_entry *t = timer_head; t; prev = t, t = t->next) {
        if (t->expire - key > TIME_ORDER_SLACK) {
            timer->prev = t->prev;
            timer->next = t;
            if (t->prev)
                t->prev->next = timer;
            else
                timer_head = timer;
            t->prev = timer;
            return;
        }
    }
    timer->prev = prev;
    timer->next = nullptr;
    if (prev)
        prev->next = timer;
    else
        timer_head = timer;
}

void list_remove(timer_entry *timer)
{
    if (timer->prev)
        timer->prev->next = timer->next;
    else
        timer_head = timer->next;
    if (timer->next)
        timer->next->prev = timer->prev;
    timer->next = timer->prev = nullptr;
}

void free_timer(timer_entry *timer)
{
    timer->next = timer_free_head;
    timer_free_head = timer;
}

timer_entry *new_timer()
{
    timer_entry *timer = timer_free_head;
    if (!timer) {
        // Every caller relies on getting a timer: stop rather than hand out none.
        log_printf("Fatal error: out of timers (all %d in use)\n", MAX_TIMERS);
        std::printf("Fatal error: out of timers (all %d in use)\n", MAX_TIMERS);
        std::fflush(stdout);
        std::exit(1);
    }
    timer_free_head = timer->next;
    return timer;
}

// Ends the running slice early enough that the CPU does not pass a timer
// just set or re-armed to expire inside it.
void cut_slice(const timer_entry *timer, double time, double delay)
{
    if (!running || !(timer->expire < slice_end_time))
        return;
    int may_run = delay == 0 ? 0 : cycles_in(timer->expire - time, running->cycles_per_second) + 1;
    int excess = *running->icount - may_run;
    if (excess > 0) {
        running->lost += excess;
        if (running->burn)
            running->burn(excess);
        else
            *running->icount = may_run;
    }
}

timer_entry *start_timer(double delay, double period, int param, void (*callback)(int))
{
    timer_entry *timer = new_timer();
    double time = now();
    timer->callback = callback;
    timer->param = param;
    timer->enabled = 1;
    timer->period = period;
    timer->start = time;
    timer->expire = time + delay;
    list_insert(timer);
    cut_slice(timer, time, delay);
    return timer;
}

void end_running_slice()
{
    if (running->burn)
        running->burn(*running->icount);
    else
        *running->icount = 0;
}

// Chooses the next CPU to run up to end, visiting each once, round robin
// after the last one picked.
bool pick_cpu(int *cpu, int *cycles, double end)
{
    int total = cpu_get_total();
    for (int k = 0; k < total; k++) {
        int i = (lastcpu + 1 + k) % total;
        cpu_timing_record &c = cpudata[i];
        if (c.suspended || !(c.time < end))
            continue;
        running = &c;
        lastcpu = i;
        int budget = cycles_in(end - c.time, c.cycles_per_second);
        if (budget > 0) {
            *cpu = i;
            *cycles = budget;
            slice_end_time = c.time + budget * c.sec_per_cycle;
            return true;
        }
        break;   // less than a cycle short: the timer fires first
    }
    // Suspended CPUs that are not held move on with the machine.
    for (int i = 0; i < total; i++) {
        cpu_timing_record &c = cpudata[i];
        if (c.suspended && !c.hold) {
            c.time = end;
            c.lost = 0;
        }
    }
    return false;
}

void set_rate(int cpu, double factor)
{
    cpu_timing_record &c = cpudata[cpu];
    c.overclock = factor;
    c.cycles_per_second = Machine->drv->cpu[cpu].cpu_clock * factor;
    c.sec_per_cycle = 1.0 / c.cycles_per_second;
    cycles_per_second[cpu] = c.cycles_per_second;
    sec_per_cycle[cpu] = c.sec_per_cycle;
}

} // namespace

double cycles_per_second[MAX_CPU];
double sec_per_cycle[MAX_CPU];

void timer_init()
{
    slice_end_time = 0;
    time_base_offset = 0;
    callback_timer = nullptr;
    callback_timer_modified = false;

    timer_head = nullptr;
    timer_free_head = nullptr;
    for (int i = MAX_TIMERS - 1; i >= 0; i--) {
        timers[i] = timer_entry{};
        free_timer(&timers[i]);
    }

    int total = cpu_get_total();
    running = nullptr;
    lastcpu = total - 1;
    for (int i = 0; i < MAX_CPU; i++) {
        cpudata[i] = cpu_timing_record{};
        cycles_per_second[i] = sec_per_cycle[i] = 0;
    }
    for (int i = 0; i < total; i++) {
        const cpu_interface *intf = cpu_records[i].intf;
        cpu_timing_record &c = cpudata[i];
        c.suspended = SUSPEND_REASON_RESET;
        c.icount = intf->icount;
        c.burn = intf->burn;
        set_rate(i, intf->overclock);
    }
}

timer_entry *timer_set_periodic(double period, int param, void (*callback)(int))
{
    return start_timer(period, period, param, callback);
}

timer_entry *timer_set_oneshot(double delay, int param, void (*callback)(int))
{
    return start_timer(delay, 0, param, callback);
}

void timer_rearm(timer_entry *timer, double delay)
{
    double time = now();
    timer->start = time;
    timer->expire = time + delay;
    list_remove(timer);
    list_insert(timer);
    cut_slice(timer, time, delay);
    if (timer == callback_timer)
        callback_timer_modified = true;
}

void timer_remove(timer_entry *timer)
{
    if (!timer)
        return;
    list_remove(timer);
    free_timer(timer);
    // The scheduler must not free or re-insert it after its own callback.
    if (timer == callback_timer)
        callback_timer_modified = true;
}

double timer_elapsed(const timer_entry *timer) { return now() - timer->start; }
double timer_remaining(const timer_entry *timer) { return timer->expire - now(); }
double timer_get_time() { return now() + time_base_offset; }
double timer_start_time(const timer_entry *timer) { return time_base_offset + timer->start; }
double timer_expire_time(const timer_entry *timer) { return time_base_offset + timer->expire; }

int timer_schedule_cpu(int *cpu, int *cycles)
{
    double end = first_expiry();
    if (pick_cpu(cpu, cycles, end))
        return 1;

    // Every CPU has caught up: fire what is due, including timers that the
    // callbacks set to expire by the same end.
    while (timer_head && timer_head->expire <= end) {
        timer_entry *timer = timer_head;
        slice_end_time = timer->expire;
        callback_timer_modified = false;
        callback_timer = timer;
        if (timer->callback)
            timer->callback(timer->param);
        callback_timer = nullptr;
        if (callback_timer_modified)
            continue;
        list_remove(timer);
        if (timer->period == 0) {
            free_timer(timer);
        } else {
            timer->start = timer->expire;
            timer->expire += timer->period;
            list_insert(timer);
        }
    }

    lastcpu = cpu_get_total() - 1;
    return pick_cpu(cpu, cycles, first_expiry());
}

void timer_update_cpu(int cpu, int cycles_run)
{
    cpu_timing_record &c = cpudata[cpu];
    if (!c.suspended) {
        c.time += (cycles_run - c.lost) * c.sec_per_cycle;
        c.lost = 0;
    }
    if (c.time >= 1.0) {
        int total = cpu_get_total();
        for (int i = 0; i < total; i++)
            cpudata[i].time -= 1.0;
        for (timer_entry *t = timer_head; t; t = t->next) {
            t->start -= 1.0;
            t->expire -= 1.0;
        }
        time_base_offset += 1.0;
    }
    slice_end_time = c.time;
    running = nullptr;
}

void timer_suspend_cpu(int cpu, int suspend, int reason)
{
    cpu_timing_record &c = cpudata[cpu];
    int old = c.suspended;
    c.suspended = suspend ? (old | reason) : (old & ~reason);
    int was_held = c.hold;
    c.hold = 0;

    if (running == &c && !old && c.suspended) {
        // Stopping the running CPU: its time ends here.
        slice_end_time = now();
        c.time = slice_end_time;
        c.lost = 0;
        end_running_slice();
    } else if (old && !c.suspended && !was_held) {
        double time = now();
        if (c.time < time)
            c.time = time;
        c.lost = 0;
    }
}

void timer_hold_cpu(int cpu, int hold, int reason)
{
    timer_suspend_cpu(cpu, hold, reason);
    if (hold)
        cpudata[cpu].hold = 1;
}

void timer_suspend_cpu_until(int cpu, int trigger)
{
    timer_suspend_cpu(cpu, 1, SUSPEND_REASON_TRIGGER);
    cpudata[cpu].trigger = trigger;
}

void timer_hold_cpu_until(int cpu, int trigger)
{
    timer_hold_cpu(cpu, 1, SUSPEND_REASON_TRIGGER);
    cpudata[cpu].trigger = trigger;
}

int timer_is_cpu_suspended(int cpu, int reason)
{
    const cpu_timing_record &c = cpudata[cpu];
    return (c.suspended & reason) && !c.hold;
}

int timer_is_cpu_held(int cpu, int reason)
{
    const cpu_timing_record &c = cpudata[cpu];
    return (c.suspended & reason) && c.hold;
}

void timer_trigger(int trigger)
{
    // End the running slice so that the woken CPUs get their turn.
    if (running && *running->icount > 0) {
        running->lost += *running->icount;
        end_running_slice();
    }
    int total = cpu_get_total();
    for (int i = 0; i < total; i++) {
        cpu_timing_record &c = cpudata[i];
        if (c.suspended && c.trigger == trigger) {
            timer_suspend_cpu(i, 0, SUSPEND_REASON_TRIGGER);
            c.trigger = 0;
        }
    }
}

double timer_get_overclock(int cpu) { return cpudata[cpu].overclock; }

void timer_set_overclock(int cpu, double factor) { set_rate(cpu, factor); }
