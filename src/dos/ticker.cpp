#include "osd_time.h"

#include "osd_log.h"
#include "pc/clock.h"

#include <allegro.h>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

TICKER ticks_per_sec = UCLOCKS_PER_SEC;

// Set when the processor's time-stamp counter is the source. Allegro reports
// no processor features on this platform, so the fine clock is used and the
// counter path never runs; it is kept for hosts whose Allegro reports them.
static bool use_rdtsc = false;

static TICKER read_tsc()
{
#if defined(__x86_64__) || defined(__i386__)
    return __builtin_ia32_rdtsc();
#else
    return TICKER(uclock());
#endif
}

// Bit 4 of the feature word of identification function 1: a time-stamp counter.
static bool has_tsc()
{
#if defined(__x86_64__) || defined(__i386__)
    unsigned eax, ebx, ecx, edx;
    return __get_cpuid(1, &eax, &ebx, &ecx, &edx) && (edx & (1u << 4));
#else
    return false;
#endif
}

void init_ticker()
{
    if ((cpu_capabilities & CPU_ID) && has_tsc()) {
        use_rdtsc = true;
        uclock_t a = uclock();
        while (uclock() - a <= 119317) {
        }
        a = uclock();
        TICKER start = read_tsc();
        while (uclock() - a <= 298294) {
        }
        TICKER end = read_tsc();
        ticks_per_sec = 4 * (end - start);
        log_printf("using RDTSC for timing, CPU speed = %d.%06d MHz\n",
                   int(ticks_per_sec / 1000000), int(ticks_per_sec % 1000000));
    } else {
        use_rdtsc = false;
        ticks_per_sec = UCLOCKS_PER_SEC;
        log_printf("using uclock() for timing\n");
    }
}

TICKER read_ticker()
{
    return use_rdtsc ? read_tsc() : TICKER(uclock());
}

long osd_clock() { return dos_clock(); }
