/*
 * Starts, updates, resets and stops the sound chips named in the driver's slots, and keeps four
 * latches that hold a byte or word until it is read. A slot's type indexes sound_chip_table, and
 * for_each_slot hands each slot with its row to a callback, which calls the function for that
 * stage. sound_start has to come first, since the update, reset and stop calls do nothing until it
 * has set sound_started. The latches do not depend on that flag; their write handlers store
 * through timers.
 */
#include "sndintrf.h"

#include "common.h"
#include "osd_log.h"
#include "sound/chip_entries.h"
#include "sound/mixer.h"
#include "sound/streams.h"
#include "timer.h"
#include "xobu.h"

// Row i must describe type i, because row_of indexes by type without searching; sound_start checks
// this. A null function means the chip has no such step, and a null count or clock function is
// answered with 0.
sound_chip_interface sound_chip_table[SOUND_CHIP_ROWS] = {
    {SOUND_DUMMY, "", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
    {SOUND_YM2151, "YM-2151", YM2151_num, YM2151_clock, YM2151_start, YM2151_stop, nullptr, YM2151_reset},
    {SOUND_OKIM6295, "OKI6295", OKIM6295_num, OKIM6295_clock, OKIM6295_sh_start, OKIM6295_sh_stop,
     OKIM6295_sh_update, nullptr},
    {SOUND_QSOUND, "QSound", nullptr, QSound_clock, QSound_sh_start, QSound_sh_stop, nullptr, nullptr},
};

// The sound update timer never fires: it is re-armed at every frame's sound
// step, so the time elapsed on it is the time since that step.
static timer_entry *sound_update_timer;
// Set once the timing is in place; the run loop of a machine whose sound was
// never started (test machines) finds nothing to step or reset.
static bool sound_started;
static double refresh_period;
// Frames per second, used as a factor that turns elapsed seconds into a fraction of a frame.
static double refresh_period_inv;

static const sound_chip_interface *row_of(const machine_sound *msound)
{
    // Null for a type outside the table, so callers test the result before using it.
    int type = msound->sound_type;
    return type >= 0 && type < SOUND_CHIP_ROWS ? &sound_chip_table[type] : nullptr;
}

// The machine's sound slots in order, up to the first empty one. A slot of a
// type without a row is refused by sound_start and never reached here.
template <typename F> static int for_each_slot(F &&f)
{
    // A nonzero result from f ends the walk and is handed back, which keeps later chips from
    // starting once one has failed. Callbacks that must reach every slot return 0.
    const machine_sound *slots = Machine->drv->sound;
    for (int i = 0; i < MAX_SOUND && slots[i].sound_type != 0; i++)
        if (const sound_chip_interface *row = row_of(&slots[i]))
            if (int res = f(slots[i], *row))
                return res;
    return 0;
}

// Logs the first slot whose type has no row in the table; 1 when there is one.
static int unknown_slot_type()
{
    const machine_sound *slots = Machine->drv->sound;
    for (int i = 0; i < MAX_SOUND && slots[i].sound_type != 0; i++) {
        if (!row_of(&slots[i])) {
            log_printf("Sound #%d: unknown sound chip type %d\n", i, slots[i].sound_type);
            return 1;
        }
    }
    return 0;
}

int sound_start()
{
    // A misplaced row would give its slots another chip's functions, so the order is checked
    // before anything is set up. The rows before the bad one are logged to show where the
    // numbering breaks.
    for (int i = 0; i < SOUND_CHIP_ROWS; i++) {
        if (sound_chip_table[i].sound_num != i) {
            log_printf("Sound #%d wrong ID %d: check enum SOUND_... in src/sndintrf.h!\n", i,
                       sound_chip_table[i].sound_num);
            for (int j = 0; j < i; j++)
                log_printf("ID %2d: %s\n", j, sound_chip_table[j].name);
            return 1;
        }
    }
    // Nothing is started for a machine that names a chip type the table
    // does not have.
    if (unknown_slot_type())
        return 1;

    Machine->samples = nullptr;

    refresh_period = 1.0 / Machine->drv->frames_per_second;
    refresh_period_inv = 1.0 / refresh_period;
    // The timing is set up before the mixer, streams and chips, so their start code can already
    // use sound_scale_buffer_position. With the flag set here, sound_stop also acts after a start
    // that fails further down.
    sound_update_timer = timer_set_oneshot(TIME_NEVER, 0, nullptr);
    sound_started = true;

    if (mixer_start() != 0)
        return 1;
    if (stream_init() != 0)
        return 1;

    return for_each_slot([](const machine_sound &slot, const sound_chip_interface &row) {
        return row.start && row.start(&slot) != 0 ? 1 : 0;
    });
}

void sound_stop()
{
    if (!sound_started)
        return;
    // Cleared first, so a second call returns at once. The teardown then runs against the order of
    // the start: chips, streams, mixer, timer.
    sound_started = false;
    for_each_slot([](const machine_sound &, const sound_chip_interface &row) {
        if (row.stop)
            row.stop();
        return 0;
    });
    stream_shutdown();
    mixer_stop();
    if (sound_update_timer) {
        timer_remove(sound_update_timer);
        sound_update_timer = nullptr;
    }
    free_samples(Machine->samples);
    Machine->samples = nullptr;
}

void sound_update()
{
    if (!sound_started)
        return;
    for_each_slot([](const machine_sound &, const sound_chip_interface &row) {
        if (row.update)
            row.update();
        return 0;
    });
    stream_update_frame();
    mixer_update_frame();
    // Re-armed last, so the chip, stream and mixer updates above still measure time from the
    // previous frame's step.
    timer_rearm(sound_update_timer, TIME_NEVER);
}

void sound_reset()
{
    if (!sound_started)
        return;
    for_each_slot([](const machine_sound &, const sound_chip_interface &row) {
        if (row.reset)
            row.reset();
        return 0;
    });
}

const char *sound_chip_name(const machine_sound *msound)
{
    const sound_chip_interface *row = row_of(msound);
    return row ? row->name : "";
}

int sound_chip_count(const machine_sound *msound)
{
    const sound_chip_interface *row = row_of(msound);
    return row && row->chips_num ? row->chips_num(msound) : 0;
}

int sound_chip_clock(const machine_sound *msound)
{
    const sound_chip_interface *row = row_of(msound);
    return row && row->chips_clock ? row->chips_clock(msound) : 0;
}

int sound_scale_buffer_position(int n)
{
    // Scales n by the part of the frame that has passed, and limits the result to n. At 64 frames
    // per second, 1/128 s after the last step, n = 800 gives 400; after 1.5 frames it would be
    // 1200 and is held at 800. A negative n works the same way towards its own limit: -1200 is
    // held at -800. Before sound_start the result is 0.
    double elapsed = sound_started ? timer_elapsed(sound_update_timer) : 0.0;
    int x = int(elapsed * n * refresh_period_inv);
    if (n >= 0)
        return x < n ? x : n;
    return x > n ? x : n;
}

// The four latches. Values are stored by a zero-delay timer, so they land
// between CPU slices.
namespace {
struct sound_latch {
    // Holds a byte or a word; the read functions cut it to their own width.
    int value;
    int read;           // 1 once the value was read since the last write
    data16_t holder;    // the last word written
};
sound_latch latches[4];
// Shared by the four latches.
int cleared_value = 0;

template <int N> data8_t latch_r(offs_t)
{
    // Marks the value as taken, so the next write gives no warning.
    latches[N].read = 1;
    return data8_t(latches[N].value & 0xff);
}

template <int N> data16_t latch_word_r(offs_t, data16_t)
{
    latches[N].read = 1;
    return data16_t(latches[N].value & 0xffff);
}

template <int N> void latch_callback(int value)
{
    sound_latch &latch = latches[N];
    // Only an unread value replaced by a different one is logged; writing the same value again is
    // silent. The new value is stored in either case.
    if (!latch.read && value != latch.value) {
        if (N == 0)
            log_printf("Warning: sound latch written before being read. Previous: %02x, new: %02x\n",
                       latch.value, value);
        else
            log_printf("Warning: sound latch %d written before being read. Previous: %02x, new: %02x\n",
                       N + 1, latch.value, value);
    }
    latch.value = value;
    latch.read = 0;
}

// The byte travels as the timer's argument, so what lands is the value at the time of the write.
template <int N> void latch_w(offs_t, data8_t data) { timer_set_oneshot(0, data & 0xff, latch_callback<N>); }

template <int N> void latch_word_w(offs_t, data16_t data, data16_t mem_mask)
{
    sound_latch &latch = latches[N];
    // Set bits in mem_mask keep the old contents: holder 0x1234, data 0x00ab and mask 0xff00 give
    // 0x12ab. Merging with holder instead of value lets two half-word writes combine even if the
    // first has not landed yet.
    latch.holder = data16_t((latch.holder & mem_mask) | (data & ~mem_mask));
    timer_set_oneshot(0, latch.holder, latch_callback<N>);
}

// Takes effect at once, without a timer, and leaves the read mark as it was.
template <int N> void latch_clear_w(offs_t, data8_t) { latches[N].value = cleared_value; }
} // namespace

// The public names count from 1 and the template argument from 0, so sound_latch2_r reads
// latches[1].
data8_t sound_latch_r(offs_t offset) { return latch_r<0>(offset); }
data8_t sound_latch2_r(offs_t offset) { return latch_r<1>(offset); }
data8_t sound_latch3_r(offs_t offset) { return latch_r<2>(offset); }
data8_t sound_latch4_r(offs_t offset) { return latch_r<3>(offset); }
data16_t sound_latch_word_r(offs_t offset, data16_t mask) { return latch_word_r<0>(offset, mask); }
data16_t sound_latch2_word_r(offs_t offset, data16_t mask) { return latch_word_r<1>(offset, mask); }
data16_t sound_latch3_word_r(offs_t offset, data16_t mask) { return latch_word_r<2>(offset, mask); }
data16_t sound_latch4_word_r(offs_t offset, data16_t mask) { return latch_word_r<3>(offset, mask); }
void sound_latch_w(offs_t offset, data8_t data) { latch_w<0>(offset, data); }
void sound_latch2_w(offs_t offset, data8_t data) { latch_w<1>(offset, data); }
void sound_latch3_w(offs_t offset, data8_t data) { latch_w<2>(offset, data); }
void sound_latch4_w(offs_t offset, data8_t data) { latch_w<3>(offset, data); }
void sound_latch_word_w(offs_t offset, data16_t data, data16_t mask) { latch_word_w<0>(offset, data, mask); }
void sound_latch2_word_w(offs_t offset, data16_t data, data16_t mask) { latch_word_w<1>(offset, data, mask); }
void sound_latch3_word_w(offs_t offset, data16_t data, data16_t mask) { latch_word_w<2>(offset, data, mask); }
void sound_latch4_word_w(offs_t offset, data16_t data, data16_t mask) { latch_word_w<3>(offset, data, mask); }
void sound_latch_clear_w(offs_t offset, data8_t data) { latch_clear_w<0>(offset, data); }
void sound_latch2_clear_w(offs_t offset, data8_t data) { latch_clear_w<1>(offset, data); }
void sound_latch3_clear_w(offs_t offset, data8_t data) { latch_clear_w<2>(offset, data); }
void sound_latch4_clear_w(offs_t offset, data8_t data) { latch_clear_w<3>(offset, data); }
void sound_latch_set_cleared_value(int value) { cleared_value = value; }
// These store at once and uncut, where the write handlers limit the value to a byte or word and
// wait for the timer.
void sound_latch_callback(int value) { latch_callback<0>(value); }
void sound_latch2_callback(int value) { latch_callback<1>(value); }
void sound_latch3_callback(int value) { latch_callback<2>(value); }
void sound_latch4_callback(int value) { latch_callback<3>(value); }
