// Input configuration files: reading and writing the default file and the
// per-game file, with the conversions of the older formats.
#include "inpconfig.h"

#include "chips/ticket.h"
#include "common.h"
#include "osd_file.h"
#include "osd_input.h"
#include "sound/mixer.h"
#include "xobu.h"

#include <cstring>

namespace {

// Carries the input settings across runs in two files, both opened through osd_fopen. Loading
// first lets the platform adjust default_input_table, copies it into kept_defaults and lays the
// user's sequences over the table; then it checks the game file against the driver's default ports
// before it touches the live ones. Saving goes the same way round and ends the default part by
// putting kept_defaults back, so a load has to come before the next save. Both paths share the
// small big-endian helpers and the sequence readers, which pick the layout from the format number
// in the signature.
constexpr char default_signature[] = "XOBUDEF";
constexpr char game_signature[] = "XOBUCFG";
constexpr int current_format = 8;
// Signature bytes: the default file numbers its formats 5-8 as 4-7.
constexpr int default_version_offset = 1;

// The defaults as they stood before the default file was applied: what the
// writer stores as each row's default.
std::array<ik, DEFAULT_INPUT_ROWS> kept_defaults = default_input_table;

// A short read leaves value untouched and returns false, which the callers take as the end of
// usable data. The high byte comes first: 0x12 0x34 gives 0x1234.
bool read_u16(FakeFileHandle *file, unsigned &value)
{
    unsigned char b[2];
    if (osd_fread(file, b, 2) != 2)
        return false;
    value = unsigned(b[0]) << 8 | b[1];
    return true;
}

bool read_u32(FakeFileHandle *file, std::uint32_t &value)
{
    unsigned char b[4];
    if (osd_fread(file, b, 4) != 4)
        return false;
    value = std::uint32_t(b[0]) << 24 | std::uint32_t(b[1]) << 16 | std::uint32_t(b[2]) << 8 | b[3];
    return true;
}

void write_u16(FakeFileHandle *file, unsigned value)
{
    unsigned char b[2] = {std::uint8_t(value >> 8), std::uint8_t(value)};
    osd_fwrite(file, b, 2);
}

void write_u32(FakeFileHandle *file, std::uint32_t value)
{
    unsigned char b[4] = {std::uint8_t(value >> 24), std::uint8_t(value >> 16), std::uint8_t(value >> 8),
                          std::uint8_t(value)};
    osd_fwrite(file, b, 4);
}

// The format of an 8-byte signature: 5-8, or 0 when it is not one of ours.
int signature_format(const unsigned char *bytes, const char *letters, int version_offset)
{
    // Compares the seven letters only, since the eighth byte is the version. In the default file a
    // version byte of 7 plus the offset 1 gives format 8; in a game file the byte 8 is taken as it
    // stands.
    if (std::memcmp(bytes, letters, 7) != 0)
        return 0;
    int format = bytes[7] + version_offset;
    return format >= 5 && format <= current_format ? format : 0;
}

int read_signature(FakeFileHandle *file, const char *letters, int version_offset)
{
    unsigned char bytes[8];
    if (osd_fread(file, bytes, 8) != 8)
        return 0;
    return signature_format(bytes, letters, version_offset);
}

// Takes the version byte as it is to be stored, so a caller writing the default file subtracts the
// offset first.
void write_signature(FakeFileHandle *file, const char *letters, int version)
{
    osd_fwrite(file, letters, 7);
    unsigned char v = std::uint8_t(version);
    osd_fwrite(file, &v, 1);
}

// True for an ordinary key or joystick code and for "not", the codes that may begin a half joined
// to another; special codes such as CODE_DEFAULT give false.
bool is_standard_or_not(input_code code) { return code < __code_max || code == CODE_NOT; }

// Codes per half of an old-format sequence.
int old_half_length(int format) { return format == 5 ? 1 : format == 6 ? 2 : 8; }

// A sequence of any format: format 8 as written today, formats 5-7 as a
// keyboard half and a joystick half joined by "or".
int seq_read_any(FakeFileHandle *file, input_sequence *seq, int format)
{
    if (format == current_format)
        return seq_read(file, seq);
    seq_clear(seq);
    // Both halves share position, so the joystick half continues where the keyboard half stopped.
    // Each half has a fixed size in the file: in format 6 it is two codes of two bytes, so a whole
    // sequence takes 8 bytes.
    int position = 0, n = old_half_length(format);
    if (seq_read_old(file, seq, &position, n, old_key_code_convert) != 0)
        return -1;
    return seq_read_old(file, seq, &position, n, old_joystick_code_convert);
}

// Counts the entries before the IPT_END terminator; a null array gives 0.
int count_entries(const InputPort *in)
{
    int n = 0;
    while (in && in[n].type != IPT_END)
        n++;
    return n;
}

// The name is left out because it is not stored in the file.
bool same_entry(const InputPort &a, const InputPort &b)
{
    return a.type == b.type && a.mask == b.mask && a.default_value == b.default_value &&
           seq_compare(&a.seq, &b.seq) == 0;
}

// A stored live entry is taken only when its kind is the default's, and an
// extension only with a sensitivity above 0.
bool acceptable_entry(const InputPort &stored, const InputPort &def)
{
    if ((stored.type & 0xff) != (def.type & 0xff))
        return false;
    return (stored.type & 0xff) != IPT_EXTENSION || ((stored.type >> 8) & 0xff) != 0 ||
           ((def.type >> 8) & 0xff) == 0;
}

// The body of a game file after its signature; stops at the first short read
// or mismatch.
void read_game_file(FakeFileHandle *file, int format)
{
    // The file holds the default entries, then the live entries, then the counters, the tickets
    // and the mixer data. The default entries act as a fingerprint of the driver's port list.
    InputPort *defaults = Machine->input_ports_default, *live = Machine->input_ports;
    std::uint32_t n;
    if (!read_u32(file, n) || n != std::uint32_t(count_entries(defaults)))
        return;
    // The whole default list must match before a live entry is changed. If the driver's ports
    // differ in one mask, type, default or sequence, the file's settings are dropped.
    for (std::uint32_t i = 0; i < n; i++) {
        InputPort stored = defaults[i];
        if (read_port_entry(file, &stored, format) != 0 || !same_entry(stored, defaults[i]))
            return;
    }
    for (std::uint32_t i = 0; i < n; i++) {
        // Starts from the live entry so that the name, which read_port_entry does not set,
        // survives the assignment below.
        InputPort stored = live[i];
        if (read_port_entry(file, &stored, format) != 0)
            return;
        // An entry that is turned down keeps its live value and reading goes on, since its bytes
        // have already been consumed. A short read instead ends the load with the earlier entries
        // kept.
        if (acceptable_entry(stored, defaults[i]))
            live[i] = stored;
    }
    // Cleared before reading, so that counters the file is too short to supply stay at 0.
    for (int slot = 0; slot < COIN_COUNTERS; slot++)
        coin_count[slot] = last_coin_state[slot] = coin_lockedout[slot] = 0;
    dispensed_tickets = 0;
    for (int slot = 0; slot < COIN_COUNTERS; slot++) {
        std::uint32_t count;
        if (!read_u32(file, count))
            return;
        coin_count[slot] = int(count);
    }
    std::uint32_t tickets;
    if (!read_u32(file, tickets))
        return;
    dispensed_tickets = int(tickets);
    mixer_read_config(file);
}

} // namespace

// Maps the fixed old numbers by range and hands the rest to the code table. The range covers 102
// keys, 0xff01 to 0xff66, which become codes 0 to 101; a value that code_add_key cannot place
// gives -1, which makes the reader fail.
int old_key_code_convert(unsigned value)
{
    switch (value) {
    case 0:
    case 0xff68:
    case 0xfffe: return CODE_NONE;
    case 0xff67: return CODE_OTHER;
    case 0xffff: return CODE_DEFAULT;
    case 0xfffd: return CODE_PREVIOUS;
    case 0xfffc: return CODE_NOT;
    case 0xfffb: return CODE_OR;
    }
    if (value >= 0xff01 && value <= 0xff01 + 101)
        return int(value - 0xff01);
    input_code code = code_add_key(value);
    return code == CODE_NONE ? -1 : int(code);
}

// Works like the keyboard version with a range of 40 inputs, 0xff01 to 0xff28, counted from
// JOYCODE_1_LEFT. The special numbers for "none" and "other" sit just above that range, so they
// differ from the keyboard ones.
int old_joystick_code_convert(unsigned value)
{
    switch (value) {
    case 0:
    case 0xff2a:
    case 0xfffe: return CODE_NONE;
    case 0xff29: return CODE_OTHER;
    case 0xffff: return CODE_DEFAULT;
    case 0xfffd: return CODE_PREVIOUS;
    case 0xfffc: return CODE_NOT;
    case 0xfffb: return CODE_OR;
    }
    if (value >= 0xff01 && value <= 0xff01 + 39)
        return int(JOYCODE_1_LEFT + (value - 0xff01));
    input_code code = code_add_joystick(value);
    return code == CODE_NONE ? -1 : int(code);
}

// Reads a 16-bit count and then that many packed 32-bit codes. On failure seq may already be
// cleared or partly filled, so callers must not use it after -1.
int seq_read(FakeFileHandle *file, input_sequence *seq)
{
    unsigned count;
    if (!read_u16(file, count))
        return -1;
    seq_clear(seq);
    // Codes past the sixteenth are read and dropped.
    for (unsigned i = 0; i < count; i++) {
        std::uint32_t packed;
        if (!read_u32(file, packed))
            return -1;
        if (i >= SEQ_MAX)
            continue;
        input_code code = code_unpack(packed);
        unsigned kind = packed >> 28;
        if (code == CODE_NONE && (kind == 2 || kind == 3))   // the code table could not grow
            return -1;
        (*seq)[i] = code;
    }
    return 0;
}

void seq_write(FakeFileHandle *file, const input_sequence *seq)
{
    int count = 0;
    // The first CODE_NONE ends a sequence, so only the codes in use are stored. A key "or" a
    // joystick input is three codes and takes 2 + 3 × 4 = 14 bytes.
    while (count < SEQ_MAX && (*seq)[count] != CODE_NONE)
        count++;
    write_u16(file, unsigned(count));
    for (int i = 0; i < count; i++)
        write_u32(file, code_pack((*seq)[i]));
}

// Consumes exactly n codes when it succeeds, whether or not the half is taken, so that the next
// field starts at the right byte.
int seq_read_old(FakeFileHandle *file, input_sequence *seq, int *position, int n, old_code_conversion convert)
{
    int left = n;
    auto next = [&](int &code) {
        unsigned value;
        if (!read_u16(file, value))
            return false;
        left--;
        code = convert(value);
        return code >= 0;
    };
    // Two full halves of format 7 with the "or" between them make 8 + 1 + 8 = 17 codes, one more
    // than fits; the last is dropped.
    auto append = [&](input_code code) {
        if (*position < SEQ_MAX)   // never past the sixteenth slot
            (*seq)[(*position)++] = code;
    };

    int code;
    if (!next(code))
        return -1;
    // A real joystick input replaces a keyboard half that said "default".
    if (*position == 1 && (*seq)[0] == CODE_DEFAULT && is_standard_or_not(code))
        *position = 0;
    // The first code decides for the whole half. An empty half adds nothing, and a second half is
    // joined only if both it and the first half begin with a standard code or "not", so "default"
    // is never mixed into an "or".
    bool take = (*position == 0 || is_standard_or_not((*seq)[0])) && input_code(code) != CODE_NONE;
    if (take && *position != 0 && !is_standard_or_not(code))
        take = false;
    if (take) {
        if (*position != 0)
            append(CODE_OR);
        append(code);
        while (left > 0) {
            if (!next(code))
                return -1;
            if (input_code(code) == CODE_NONE)
                break;
            append(code);
        }
    }
    // Codes after an early "none", or those of a half that was not taken, are read past without
    // conversion, so they cannot make the read fail.
    unsigned skipped;
    while (left > 0) {
        if (!read_u16(file, skipped))
            return -1;
        left--;
    }
    return 0;
}

// Changes type, mask and default even if the sequence then fails, which is why callers read into a
// copy. The name is never touched.
int read_port_entry(FakeFileHandle *file, InputPort *entry, int format)
{
    std::uint32_t type;
    unsigned mask, def;
    if (!read_u32(file, type) || !read_u16(file, mask) || !read_u16(file, def))
        return -1;
    entry->type = type;
    entry->mask = std::uint16_t(mask);
    entry->default_value = std::uint16_t(def);
    return seq_read_any(file, &entry->seq, format);
}

void write_port_entry(FakeFileHandle *file, const InputPort *entry)
{
    write_u32(file, entry->type);
    write_u16(file, entry->mask);
    write_u16(file, entry->default_value);
    seq_write(file, &entry->seq);
}

void load_default_keys()
{
    // The platform's changes must come before the copy into kept_defaults, so that they count as
    // defaults and not as the user's changes.
    osd_customize_input_defaults(default_input_table.data());
    kept_defaults = default_input_table;

    FakeFileHandle *file = osd_fopen("default", nullptr, file_type_config, 0);
    if (!file)
        return;
    int format = read_signature(file, default_signature, default_version_offset);
    if (format) {
        // The file holds no row count; the loop ends at the first record that cannot be read
        // whole.
        for (;;) {
            std::uint32_t type;
            input_sequence stored_default, stored_user;
            if (!read_u32(file, type) || seq_read_any(file, &stored_default, format) != 0 ||
                seq_read_any(file, &stored_user, format) != 0)
                break;
            for (int i = 0; i < DEFAULT_INPUT_ROWS - 1; i++) {
                ik &row = default_input_table[i];
                // The user's sequence is applied only while the row still has the default it was
                // saved against. If the default has changed since, the saved choice is ignored.
                if (row.type == type && seq_compare(&row.seq, &stored_default) == 0)
                    row.seq = stored_user;
            }
        }
    }
    osd_fclose(file);
}

void save_default_keys()
{
    FakeFileHandle *file = osd_fopen("default", nullptr, file_type_config, 1);
    if (file) {
        write_signature(file, default_signature, current_format - default_version_offset);
        // Leaves out the last row, the IPT_END terminator.
        for (int i = 0; i < DEFAULT_INPUT_ROWS - 1; i++) {
            write_u32(file, default_input_table[i].type);
            seq_write(file, &kept_defaults[i].seq);
            seq_write(file, &default_input_table[i].seq);
        }
        osd_fclose(file);
    }
    // Runs even when the file could not be opened, so after a save the table holds the defaults
    // without the user's changes.
    default_input_table = kept_defaults;
}

int load_input_port_settings()
{
    load_default_keys();

    int opened = 0;
    FakeFileHandle *file = osd_fopen(Machine->gamedrv->name, nullptr, file_type_config, 0);
    if (file) {
        opened = 1;
        if (int format = read_signature(file, game_signature, 0))
            read_game_file(file, format);
        osd_fclose(file);
    }

    // Analog positions must start again from the loaded defaults and sensitivities, so the reset
    // comes before the first update.
    input_port_reset_analog();
    update_input_ports();
    return opened;
}

void save_input_port_settings()
{
    // Restoring the table here does not affect the game file, because port entries are written
    // with their own sequences, CODE_DEFAULT included, and not with the rows they refer to.
    save_default_keys();

    FakeFileHandle *file = osd_fopen(Machine->gamedrv->name, nullptr, file_type_config, 1);
    if (!file)
        return;
    write_signature(file, game_signature, current_format);
    const InputPort *defaults = Machine->input_ports_default, *live = Machine->input_ports;
    int n = count_entries(defaults);
    write_u32(file, std::uint32_t(n));
    for (int i = 0; i < n; i++)
        write_port_entry(file, &defaults[i]);
    for (int i = 0; i < n; i++)
        write_port_entry(file, &live[i]);
    for (int slot = 0; slot < COIN_COUNTERS; slot++)
        write_u32(file, std::uint32_t(coin_count[slot]));
    write_u32(file, std::uint32_t(dispensed_tickets));
    mixer_write_config(file);
    osd_fclose(file);
}
