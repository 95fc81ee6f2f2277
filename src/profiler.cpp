// The profiler's nesting stack, its six frames of sums and its table.
#include "profiler.h"

#include "osd_log.h"
#include "osd_time.h"
#include "ui_draw.h"
#include "xobu.h"

#include <array>
#include <cstdio>

namespace {

constexpr int stack_size = 10;
constexpr int frames = 6;

// Indexed by category, so the order must follow the PROFILER_ enum; the equal seven-character
// width keeps the percentages in columns.
constexpr const char *labels[PROFILER_TOTAL] = {
    "CPU 1  ", "CPU 2  ", "CPU 3  ", "CPU 4  ", "CPU 5  ", "CPU 6  ", "CPU 7  ", "CPU 8  ",
    "Mem rd ", "Mem wr ", "Video  ", "drawgfx", "copybmp", "tmupdat", "tmdraw ", "Blit   ",
    "Sound  ", "Mixer  ", "Callbck", "Hiscore", "Input  ", "Extra  ", "User1  ", "User2  ",
    "User3  ", "User4  ", "Profilr", "Idle   ",
};

struct entry {
    int category;
    // Start of the stretch not yet charged, moved forward when a nested mark ends.
    TICKER start;
};

bool active = false;
std::array<entry, stack_size> stack;
int depth = 0;

struct frame_sums {
    std::array<TICKER, PROFILER_TOTAL> ticks;
    int switches;
};
std::array<frame_sums, frames> history;
int current = 0;

// Rounds to the nearest percent: 2 of 3 gives (200 + 1) / 3 = 67. The total must not be zero.
int share(TICKER part, TICKER total) { return int((part * 100 + total / 2) / total); }

} // namespace

void profiler_start()
{
    active = true;
    depth = 0;
}

void profiler_stop() { active = false; }

// Charges each category only its own time, without that of marks nested in it. If A starts at 100,
// B at 130, B ends at 150 and A at 170, A gets 30 + 20 and B gets 20.
void profiler_mark(int category)
{
    if (!active) {
        depth = 0;
        return;
    }
    frame_sums &f = history[current];
    if (category >= PROFILER_CPU1 && category < PROFILER_CPU1 + 8)
        f.switches++;
    const TICKER now = read_ticker();

    if (category == PROFILER_END) {
        if (depth == 0) {
            log_printf("Profiler error: FILO buffer underflow\n");
            return;
        }
        depth--;
        f.ticks[stack[depth].category] += now - stack[depth].start;
        // The enclosing category resumes now, so the nested time is not charged to it as well.
        if (depth > 0)
            stack[depth - 1].start = now;
        return;
    }
    if (category < 0 || category >= PROFILER_TOTAL)
        return;
    if (depth >= stack_size) {
        log_printf("Profiler error: FILO buffer overflow\n");
        return;
    }
    if (depth > 0)
        f.ticks[stack[depth - 1].category] += now - stack[depth - 1].start;
    stack[depth++] = {category, now};
}

void profiler_show(osd_bitmap *bitmap)
{
    profiler_mark(PROFILER_PROFILER);

    std::array<TICKER, PROFILER_TOTAL> sums{};
    int switches = 0;
    for (const frame_sums &f : history) {
        for (int i = 0; i < PROFILER_TOTAL; i++)
            sums[i] += f.ticks[i];
        switches += f.switches;
    }
    TICKER computed = 0, real = 0;
    for (int i = 0; i < PROFILER_TOTAL; i++) {
        real += sums[i];
        // Relies on the profiler and idle categories coming last in the enum: the second
        // percentage leaves both out.
        if (i < PROFILER_PROFILER)
            computed += sums[i];
    }

    // Both totals are divisors in share.
    if (computed > 0 && real > 0) {
        const int fh = Machine->ui_font_height;
        int line = 0;
        char text[40];
        for (int i = 0; i < PROFILER_TOTAL; i++) {
            if (!sums[i])
                continue;
            if (i < PROFILER_PROFILER)
                std::snprintf(text, sizeof text, "%s%3d%%%3d%%", labels[i], share(sums[i], real),
                              share(sums[i], computed));
            else
                std::snprintf(text, sizeof text, "%s%3d%%", labels[i], share(sums[i], real));
            ui_text_at(bitmap, text, 0, line++ * fh);
        }
        std::snprintf(text, sizeof text, "CPU switches%4d", switches / frames);
        ui_text_at(bitmap, text, 0, line * fh);
    }

    // The next slot holds the oldest frame; clearing it drops that frame from the sums.
    current = (current + 1) % frames;
    history[current] = {};

    // Since current has already moved on, the time spent drawing this table is charged to the new
    // frame.
    profiler_mark(PROFILER_END);
}
