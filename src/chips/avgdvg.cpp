// The DVG and AVG display-list interpreters, the busy timing, the colour RAM
// writers and the board palettes.
#include "chips/avgdvg.h"

#include "artwork.h"
#include "chips/vector.h"
#include "common.h"
#include "osd_options.h"
#include "osd_log.h"
#include "osd_video.h"
#include "romload.h"
#include "timer.h"
#include "xobu.h"

#include <algorithm>
#include <cstdlib>

// Turns a display list in vector memory into points and clip rectangles for the vector display.
// avgdvg_init sets up the two 8 KB windows, the screen limits and the centre and has to succeed
// first. After that, each accepted avgdvg_go runs one interpreter over the list to its end, and
// the interpreter adds up total_length, from which the busy time is taken. While busy is set
// further starts are ignored; the timer, a reset or the stop clears it. Drawn colours pass through
// colour_ram, which the write handlers and avg_init_palette fill with palette colour numbers.
unsigned char *vectorram;
std::size_t vectorram_size;
int vector_game_type;
int colour_ram[16];

namespace {

constexpr int BANK_BYTES = 0x2000;
// Window n of type 6 starts at 0x18000 + n * 0x2000, so window 3 needs a CPU region of at least
// 0x20000 bytes.
constexpr int TYPE6_BANK_BASE = 0x18000;

// One 8 KB window of the instruction stream: what lies outside `length`
// reads as 0.
struct bank {
    // Null only together with length 0; read_byte compares the offset with length before it
    // touches base.
    const unsigned char *base;
    std::size_t length;
};
bank banks[2];
int type6_missing_logged = -1;   // the bank whose absence was last reported

bool flip_word;   // the high byte comes first
// Nonzero from an accepted start until the busy time ends; avgdvg_go tests it and avgdvg_done
// reports its inverse.
int busy;
// The one timer that ends the busy time, while it is set; a reset, the stop
// and its own expiry let it go.
timer_entry *busy_timer;
// Work done by the current run, set to 1 by avgdvg_go. The DVG adds scale exponents to it, the AVG
// whole pixels, hence the different time factors.
int total_length;
// The limits are whole pixels, but the centre is 16.16 fixed point like the beam position.
int xmin, ymin, xmax, ymax, xcenter, ycenter;

// Palette colours for the low four bits of a colour RAM write, one table for each of the three
// write handlers. The results stay in 0-7, the primaries that avg_init_palette places first.
constexpr int table1[16] = {7, 7, 3, 3, 6, 6, 2, 2, 5, 5, 1, 1, 4, 4, 0, 0};
constexpr int table2[16] = {7, 6, 5, 4, 7, 6, 5, 4, 3, 2, 1, 0, 3, 2, 1, 0};
constexpr int table3[16] = {7, 0, 3, 1, 2, 5, 6, 4, 7, 0, 3, 1, 2, 5, 6, 4};

bank window(std::size_t offset)
{
    // A memory that ends inside the window gives a short one: with 0x3000 bytes, the window at
    // 0x2000 has length 0x1000.
    if (!vectorram || offset >= vectorram_size)
        return {nullptr, 0};
    return {vectorram + offset, std::min<std::size_t>(BANK_BYTES, vectorram_size - offset)};
}

void select_type6_bank(int which)
{
    const unsigned char *base = memory_region(REGION_CPU1);
    const std::size_t length = base ? memory_region_length(REGION_CPU1) : 0;
    const std::size_t offset = TYPE6_BANK_BASE + std::size_t(which) * BANK_BYTES;
    // The bank has to fit completely; a partly present one is treated as absent.
    if (!base || length < offset + BANK_BYTES) {
        // A list may select the same absent bank many times per run, so a repeat of the last
        // reported number is not logged again.
        if (type6_missing_logged != which) {
            type6_missing_logged = which;
            log_printf("Vector bank %d: region cpu1 ends before 0x%zx, the bank reads as 0\n", which,
                       offset + BANK_BYTES);
        }
        banks[1] = {nullptr, 0};
        return;
    }
    banks[1] = {base + offset, BANK_BYTES};
}

int read_byte(unsigned address)
{
    // Bit 13 picks the window and the low 13 bits the byte in it, so addresses wrap at 16 KB. The
    // byte at 0x2005 is offset 5 of banks[1].
    const bank &b = banks[(address >> 13) & 1];
    const unsigned offset = address & (BANK_BYTES - 1);
    return offset < b.length ? b.base[offset] : 0;
}

int read_word(unsigned word_address, bool high_first)
{
    // Programs address words while the windows hold bytes, hence the doubling.
    const int first = read_byte(word_address * 2), second = read_byte(word_address * 2 + 1);
    return high_first ? (first << 8 | second) : (second << 8 | first);
}

// Inverting the sign bit and subtracting its weight maps the upper half of the range to negatives:
// 0x1fff with sign bit 12 becomes 0xfff - 0x1000 = -1. Bits above the sign bit have to be masked
// off beforehand.
int sign_extend(int value, int sign_bit) { return (value ^ (1 << sign_bit)) - (1 << sign_bit); }

// The beam position moves modulo 2^32: a list may add up more than fits.
void move(int &position, int delta) { position = int(unsigned(position) + unsigned(delta)); }

// Counts an instruction of the run; false (logged) when the run hit the cap.
bool within_cap(int &executed)
{
    // Counting comes before the fetch, so exactly AVGDVG_MAX_INSTRUCTIONS instructions can run and
    // the next attempt ends the list.
    if (++executed <= AVGDVG_MAX_INSTRUCTIONS)
        return true;
    log_printf("Vector generator stopped after %d instructions without a halt\n", AVGDVG_MAX_INSTRUCTIONS);
    return false;
}

// Return addresses of nested calls. sp is the next free slot and stays in 0-7; since the push that
// finds sp at 7 fails, seven calls can be open at once. Both interpreters end the run when push or
// pop returns false.
struct call_stack {
    unsigned entries[8];
    int sp;
    // Pushes the return address; false (logged, the stack emptied) when full.
    bool push(unsigned pc)
    {
        entries[sp] = pc;
        if (sp == 7) {
            log_printf("\n*** Vector generator stack overflow! ***\n");
            sp = 0;
            return false;
        }
        sp++;
        return true;
    }
    bool pop(unsigned &pc)
    {
        // On an empty stack pc keeps its old value; the caller must stop instead of fetching from
        // it.
        if (sp == 0) {
            log_printf("\n*** Vector generator stack underflow! ***\n");
            sp = 7;
            return false;
        }
        sp--;
        pc = entries[sp];
        return true;
    }
};

int dvg_intensity(int z)
{
    // z is 0-15. With translucency the top value is 15 * 12 = 180; otherwise the low bits are
    // filled, so 1 gives 31 and 15 gives 255, while 0 stays dark.
    if (options.translucency)
        return z * 12;
    return z ? (z << 4) | 0xf : 0;
}

// Takes whole pixels and shifts them to the 16.16 format that avgdvg_init announces with
// vector_set_shift(16).
void clip_lines(int x1, int y1, int x2, int y2) { vector_add_clip(x1 << 16, y1 << 16, x2 << 16, y2 << 16); }

void busy_time_over(int param)
{
    // Cleared before anything else, because a later start_busy_time would otherwise rearm a timer
    // that no longer exists.
    busy_timer = nullptr;   // the scheduler frees a one-shot timer once it has fired
    avgdvg_clear_busy(param);
}

// Busy for `delay` seconds from now, on the generator's one timer.
void start_busy_time(double delay)
{
    // A timer can still be pending although busy is 0, since avgdvg_clear_busy may be called
    // directly and clears only the flag. Rearming it keeps a second timer from ending the new busy
    // time early.
    if (busy_timer)
        timer_rearm(busy_timer, delay);
    else
        busy_timer = timer_set_oneshot(delay, 1, busy_time_over);
}

void end_busy_time()
{
    busy = 0;
    timer_remove(busy_timer);
    busy_timer = nullptr;
}

} // namespace

int avgdvg_init(int type)
{
    if (vectorram_size == 0) {
        log_printf("Error: vectorram_size not initialized\n");
        return 1;
    }
    // Types other than 6 read both windows from vector RAM. Type 6 then replaces the second with a
    // bank of the CPU region, which its status instruction can change.
    banks[0] = window(0);
    banks[1] = window(BANK_BYTES);
    type6_missing_logged = -1;
    if (type == 6)
        select_type6_bank(0);
    vector_game_type = type;
    if (type < 1 || type > 8) {
        log_printf("Error: unknown Atari Vector Game Type\n");
        return 1;
    }
    // Only type 7 stores the high byte of a word first.
    flip_word = type == 7;
    busy = 0;
    busy_timer = nullptr;   // the machine's timers are new at each start
    const rectangle &va = Machine->visible_area;
    xmin = va.min_x;
    ymin = va.min_y;
    xmax = va.max_x;
    ymax = va.max_y;
    xcenter = ((xmax + xmin) / 2) << 16;
    ycenter = ((ymax + ymin) / 2) << 16;
    vector_set_shift(16);
    return vector_vh_start() ? 1 : 0;
}

void dvg_generate_list()
{
    // The old points go first, so the display list holds just this run's output. The program
    // counter counts words and wraps at 0x1000, which keeps the DVG inside the first window.
    vector_clear_list();
    call_stack stack{};
    unsigned pc = 0;
    int x = 0, y = 0, global_scale = 0, executed = 0;
    bool done = false;
    while (!done && within_cap(executed)) {
        const int w1 = read_word(pc, false);
        pc = (pc + 1) & 0xfff;
        const int opcode = w1 >> 12;
        int w2 = 0;
        // Opcodes 0 to 10 carry a second word; pc must pass it here, because a call pushes pc as
        // the return address and the next fetch starts from it.
        if (opcode <= 10) {
            w2 = read_word(pc, false);
            pc = (pc + 1) & 0xfff;
        }
        if (opcode <= 9 || opcode == 15) {
            int dx, dy, s, z;
            if (opcode <= 9) {
                // Long vector: each component is a 10-bit magnitude with its sign in bit 10, not
                // two's complement, so 0x401 means -1.
                dy = w1 & 0x3ff;
                if (w1 & 0x400)
                    dy = -dy;
                dx = w2 & 0x3ff;
                if (w2 & 0x400)
                    dx = -dx;
                s = (global_scale + opcode) & 15;
                z = w2 >> 12;
            } else {
                // Short vector in one word: two magnitude bits per axis, placed at bits 8 and 9 so
                // that the same scaling serves both forms. The scale is 2 to 5 plus the global
                // scale; with scale 2 a magnitude of 256 moves 256 / 128 = 2 pixels.
                dy = w1 & 0x300;
                if (w1 & 0x400)
                    dy = -dy;
                dx = (w1 & 3) << 8;
                if (w1 & 4)
                    dx = -dx;
                s = (((w1 >> 11) & 1) + 2 * ((w1 >> 3) & 1) + 2 + global_scale) & 15;
                z = (w1 >> 4) & 15;
            }
            // Sums 10 to 15 act as -1, which shifts by 10 and draws at half the size of scale 0.
            if (s > 9)
                s = -1;
            // Scale 9 moves one pixel per unit and each step below halves it: 512 units are 512
            // pixels at scale 9 and 256 at scale 8.
            move(x, (dx * 65536) >> (9 - s));
            // Negated because list coordinates grow upwards while screen rows grow downwards.
            move(y, -((dy * 65536) >> (9 - s)));
            // Time depends on the scale, not on the components. As s may be -1 the sum can fall
            // below zero, which avgdvg_go clamps.
            total_length += s;
            vector_add_point(x, y, colour_ram[1], dvg_intensity(z));
            continue;
        }
        switch (opcode) {
        case 10:
            // Sets the absolute beam position from two signed 12-bit values, and the scale that
            // later vectors add to their own. Multiplying instead of shifting handles negative
            // positions.
            global_scale = w2 >> 12;
            x = (sign_extend(w2 & 0xfff, 11) - xmin) * 65536;
            y = (ymax - sign_extend(w1 & 0xfff, 11)) * 65536;
            break;
        case 11:
            done = true;
            break;
        case 12:
            // pc already points past the call, so it is the return address. On overflow the jump
            // below has no effect, since the loop ends.
            if (!stack.push(pc))
                done = true;
            pc = w1 & 0xfff;
            break;
        case 13:
            if (!stack.pop(pc))
                done = true;
            break;
        default:   // 14
            pc = w1 & 0xfff;
            break;
        }
    }
}

void avg_generate_list()
{
    const int type = vector_game_type;
    // Both early returns come before vector_clear_list, so the previous picture stays;
    // total_length is still 1, which avgdvg_go takes as nothing drawn.
    const int first = read_word(0, flip_word), second = read_word(1, flip_word);
    if (first == 0 && second == 0) {
        log_printf("VGO with zeroed vector memory\n");
        return;
    }
    if (type == 6 && first == 0xafe2)
        return;

    int x = xcenter, y = ycenter, scale = 0;
    vector_clear_list();
    call_stack stack{};
    unsigned pc = 0;
    // The -1 in window_flag counts as set, so type 3 colours its long vectors by height from the
    // start. The -1 in clip_toggle makes the first type 6 toggle choose the full area.
    int status_intensity = 0, colour = 0, sparkle = 0, xflip = 0, window_flag = -1, clip_toggle = -1;
    int executed = 0;
    bool done = false;

    const auto intensity_of = [&](int z) {
        // Type 7 scales the vector's intensity by the status intensity: without translucency z = 8
        // gives the status value itself, and 14 * 255 / 8 = 446 is capped to 255.
        if (type == 7) {
            const int v = options.translucency ? z * status_intensity / 12 : (z * status_intensity) >> 3;
            return std::min(v, 255);
        }
        // An intensity of 2 is no brightness of its own but selects the one from the last status
        // instruction.
        if (z == 2)
            z = status_intensity;
        if (options.translucency)
            return z * 12;
        return z ? (z << 4) | 0x1f : 0;
    };
    const auto draw = [&](int vx, int vy, int z, bool window_colours) {
        const int intensity = intensity_of(z);
        // scale is 16.16 pixels per unit, so the product is already in beam format.
        int dx = scale * vx;
        if (xflip)
            dx = -dx;
        const int dy = scale * vy;
        move(x, dx);
        move(y, -dy);
        // Length is that of the longer axis in whole pixels; a vector shorter than one pixel adds
        // nothing to the busy time.
        total_length += std::max(std::abs(dx), std::abs(dy)) >> 16;
        // The random colour is stored in the shared variable and so outlasts the vector, until
        // another vector or status instruction replaces it.
        if (sparkle)
            colour = std::rand() & 7;
        // Tested after the move, so the end point decides: colour 4 when it lies above row 80,
        // otherwise 2.
        if (window_colours && type == 3 && window_flag)
            colour = y < (80 << 16) ? 4 : 2;
        vector_add_point(x, y, colour_ram[colour & 15], intensity);
    };

    while (!done && within_cap(executed)) {
        const int w1 = read_word(pc, flip_word);
        pc = (pc + 1) & 0x1fff;
        int opcode = w1 >> 13;
        int w2 = 0;
        if (opcode == 0) {
            w2 = read_word(pc, flip_word);
            pc = (pc + 1) & 0x1fff;
        }
        // Opcode 3 covers two instructions; bit 12 tells scale (8 here) from status.
        if (opcode == 3 && (w1 & 0x1000))
            opcode = 8;
        switch (opcode) {
        case 0: {
            // Type 8 has 12-bit components, the others 13-bit. The intensity sits in the top three
            // bits of the second word and comes out as an even number from 0 to 14.
            const int vx = type == 8 ? sign_extend(w2 & 0xfff, 11) : sign_extend(w2 & 0x1fff, 12);
            const int vy = type == 8 ? sign_extend(w1 & 0xfff, 11) : sign_extend(w1 & 0x1fff, 12);
            draw(vx, vy, (w2 >> 12) & 0xe, true);
            break;
        }
        case 2:
            // Five-bit signed components are doubled, giving -32 to 30 units. The false keeps type
            // 3 from recolouring these by height.
            draw(sign_extend(w1 & 0x1f, 4) * 2, sign_extend((w1 >> 8) & 0x1f, 4) * 2, (w1 >> 4) & 0xe, false);
            break;
        case 3:
            if (type == 7) {
                colour = (w1 >> 8) & 7;
                status_intensity = w1 & 0xff;
                break;
            }
            colour = w1 & 15;
            status_intensity = (w1 >> 4) & 15;
            // Types 5 and 6 read bit 11 with opposite sense: clear turns random colours on for
            // type 5, set does so for type 6.
            if (type == 5)
                sparkle = !(w1 & 0x800);
            if (type == 6) {
                sparkle = (w1 >> 11) & 1;
                xflip = (w1 >> 10) & 1;
                // Takes effect at the next fetch from word address 0x1000 up, and stays selected
                // for later runs until changed.
                select_type6_bank((w1 >> 8) & 3);
            }
            if (type == 3) {
                // Colour 0 clips away the rows above 80 and draws in colour 2; any other value
                // restores the full area and the colouring by height in draw.
                window_flag = colour;
                if (colour == 0) {
                    clip_lines(xmin, 80, xmax, ymax);
                    colour = 2;
                } else {
                    clip_lines(xmin, ymin, xmax, ymax);
                }
            }
            break;
        case 8: {
            // The linear part is stored inverted, the binary part halves. With a low byte of 0, l
            // is 255: b = 0 gives 65280, just under one pixel per unit, and b = 1 gives 32640.
            const int b = (w1 >> 8) & 7, l = ~w1 & 0xff;
            scale = (l << 16) >> (b + 8);
            if (type == 6 && (w1 & 0x800)) {
                log_printf("CLIP %d\n", w1 & 0x800);
                if (clip_toggle == 0) {
                    clip_toggle = 1;
                    clip_lines(xmin, 72, xmax, ymax);
                } else {
                    clip_toggle = 0;
                    clip_lines(xmin, ymin, xmax, ymax);
                }
            }
            break;
        }
        case 4:
            x = xcenter;
            y = ycenter;
            // The point has intensity 0: it moves the beam to the centre without drawing. The
            // scale is left as it was.
            vector_add_point(xcenter, ycenter, 0, 0);
            break;
        case 5: {
            const unsigned target = w1 & 0x1fff;
            // Target 0 ends the list, as it does for a jump. It is tested first, so nothing is
            // pushed then.
            if (target == 0 || !stack.push(pc)) {
                done = true;
                break;
            }
            pc = target;
            break;
        }
        case 6:
            if (!stack.pop(pc))
                done = true;
            break;
        case 7: {
            const unsigned target = w1 & 0x1fff;
            if (target == 0)
                done = true;
            else
                pc = target;
            break;
        }
        default:   // 1: halt
            done = true;
            break;
        }
    }
}

void avgdvg_go(offs_t, data8_t)
{
    // A start during the busy time is dropped, not queued.
    if (busy)
        return;
    vector_updates++;
    total_length = 1;
    busy = 1;
    if (vector_game_type == 1) {
        dvg_generate_list();
        // The DVG sets the timer even after an empty list, and a negative sum becomes a delay of
        // 0.
        start_busy_time(std::max(0, total_length) * 4.5e-6);
        return;
    }
    avg_generate_list();
    // Above 1 means that at least one whole pixel was drawn: 1000 pixels keep the generator busy
    // for 1001 * 1.5 = about 1500 microseconds. Otherwise the run is taken out of the count and
    // the generator is idle at once.
    if (total_length > 1) {
        start_busy_time(total_length * 1.5e-6);
    } else {
        vector_updates--;
        busy = 0;
    }
}

void avgdvg_go_word(offs_t offset, data16_t, data16_t) { avgdvg_go(offset, 0); }
void avgdvg_reset(offs_t, data8_t) { end_busy_time(); }
void avgdvg_reset_word(offs_t, data16_t, data16_t) { end_busy_time(); }
void avgdvg_clear_busy(int) { busy = 0; }
int avgdvg_done() { return busy ? 0 : 1; }

void avgdvg_stop()
{
    end_busy_time();
    vector_clear_list();
    vector_vh_stop();
}

void avgdvg_colour_w(offs_t offset, data8_t data) { colour_ram[offset & 15] = table1[data & 15]; }

void avgdvg_colour_logged_w(offs_t offset, data8_t data)
{
    log_printf("colorram: %02x: %02x\n", unsigned(offset), unsigned(data));
    colour_ram[offset & 15] = table2[data & 15];
}

void avgdvg_colour_word_w(offs_t offset, data16_t data, data16_t mem_mask)
{
    // Bits set in mem_mask are not written, so a write to the high byte alone leaves the colour
    // unchanged.
    if ((mem_mask & 0xff) == 0)
        colour_ram[offset & 15] = table3[data & 15];
}

namespace {

// The palette being written: colours at or past the machine's count lie
// outside the buffer and are skipped.
struct palette_writer {
    unsigned char *bytes;
    int count;
    void set(int colour, int r, int g, int b) const
    {
        if (colour < 0 || colour >= count)
            return;
        unsigned char *p = bytes + 3 * colour;
        p[0] = static_cast<unsigned char>(r);
        p[1] = static_cast<unsigned char>(g);
        p[2] = static_cast<unsigned char>(b);
    }
};

// A ramp of count colours from colour `first` on: each component the mask
// selects gets base + i * span / (count - 1). Returns the colour after it.
int ramp(const palette_writer &palette, int first, int count, int base, int span, int mask)
{
    // The end values are exact: base 1, span 253 and count 8 run from 1 to 254. count has to be at
    // least 2 because of the divisor.
    for (int i = 0; i < count; i++) {
        const int v = base + i * span / (count - 1);
        palette.set(first + i, (mask & 4) ? v : 0, (mask & 2) ? v : 0, (mask & 1) ? v : 0);
    }
    // Advances by the full count even if set skipped colours, so the ramps that follow keep their
    // places on a machine with few colours.
    return first + count;
}

constexpr int R = 4, G = 2, B = 1;

// Loads the backdrop and copies its colours in; false without one.
bool backdrop(const palette_writer &palette, const char *file, int first_pen)
{
    // The load is limited to the colours left after first_pen, and never to a negative number.
    backdrop_load(file, first_pen, std::max(0, palette.count - first_pen));
    if (!artwork_backdrop)
        return false;
    const unsigned char *rgb = artwork_backdrop->orig_palette;
    const int count = artwork_backdrop->num_pens_used, start = artwork_backdrop->start_pen;
    for (int i = 0; i < count; i++)
        palette.set(start + i, rgb[3 * i], rgb[3 * i + 1], rgb[3 * i + 2]);
    return true;
}

} // namespace

void avg_init_palette(int type, unsigned char *bytes, unsigned short *, const unsigned char *)
{
    const palette_writer palette{bytes, int(Machine->drv->total_colors)};
    for (int i = 0; i < 8; i++)
        palette.set(i, (i & 4) ? 255 : 0, (i & 2) ? 255 : 0, (i & 1) ? 255 : 0);
    // Restores the plain mapping first; some types below then override single entries.
    for (int i = 0; i < 16; i++)
        colour_ram[i] = i & 7;

    switch (type) {
    case 1:
        ramp(palette, 8, 129, 0, 255, R | G | B);
        // The DVG draws every vector with entry 1, so this makes its lines white.
        colour_ram[1] = 7;
        break;
    case 2:
        ramp(palette, 8, 129, 1, 253, G | B);
        colour_ram[0] = 3;
        break;
    case 3: {
        // The ramps fill 8-23, 24-31 and 32-47, which is why the backdrop starts at 48. Changing a
        // count means moving that number too.
        int next = ramp(palette, 8, 16, 1, 253, R);
        next = ramp(palette, next, 8, 1, 253, G);
        ramp(palette, next, 16, 1, 253, R | G | B);
        backdrop(palette, "bzone.png", 48);
        break;
    }
    case 4:
    case 5: {
        // The seven ramps end at colour 194; the six mixed sets of ten below take 195 to 254.
        int next = ramp(palette, 8, 40, 10, 240, R);
        next = ramp(palette, next, 40, 10, 240, B);
        next = ramp(palette, next, 40, 10, 240, R | B);
        next = ramp(palette, next, 20, 10, 240, G);
        next = ramp(palette, next, 20, 10, 240, R | G);
        next = ramp(palette, next, 14, 10, 240, G | B);
        next = ramp(palette, next, 13, 10, 240, R | G | B);
        // (strong, weak) components: red-green, red-blue, blue-red,
        // blue-green, green-red, green-blue.
        static constexpr int pairs[6][2] = {{0, 1}, {0, 2}, {2, 0}, {2, 1}, {1, 0}, {1, 2}};
        for (const auto &pair : pairs) {
            for (int k = 7; k <= 16; k++, next++) {
                int c[3] = {0, 0, 0};
                // The strong component runs from 111 to 255 and the weak one from 55 to 127, about
                // half of it.
                c[pair[0]] = k * 16 - 1;
                c[pair[1]] = k * 8 - 1;
                palette.set(next, c[0], c[1], c[2]);
            }
        }
        break;
    }
    case 6:
        if (backdrop(palette, "astdelux.png", 32)) {
            const int next = ramp(palette, 8, 16, 1, 253, G | B);
            const int end = ramp(palette, next, 8, 1, 253, G | B);
            // Colours 24 to 31 get a constant red part on top of the ramp. This writes to the
            // buffer directly, past the check in set, so the loop tests the count itself.
            for (int i = next; i < end && i < palette.count; i++)
                bytes[3 * i] = 0x50;
        } else {
            ramp(palette, 8, 129, 1, 253, G | B);
        }
        colour_ram[1] = 3;
        break;
    default:
        log_printf("Wrong palette type in avgdvg.c");
        break;
    }
}
