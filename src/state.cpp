// The save-state registry: modules sorted by name, each with 25 instance
// lists of items sorted by name, the pre-save and post-load functions, and
// the state file written and read through the file layer.
#include "state.h"

#include "osd_file.h"
#include "osd_log.h"
#include "usrintrf.h"
#include "xobu.h"

#include <zlib.h>

#include <algorithm>
#include <climits>
#include <array>
#include <cstring>
#include <map>
#include <memory>
#include <new>
#include <vector>

namespace {

struct state_type_info {
    const char *name;
    unsigned size;
};
// Indexed by state_type, so the rows must stay in the order of that enum. The sizes fix the file
// layout; the names serve the registry dump.
constexpr std::array<state_type_info, STATE_TYPE_COUNT> state_types = {{
    {"i8", 1}, {"u8", 1}, {"i16", 2}, {"u16", 2}, {"i32", 4}, {"u32", 4}, {"int", 4}, {"dbl", 8},
}};

// Eight characters with no terminating zero, hence memcpy and memcmp rather than string functions.
constexpr char state_id[8] = {'Z', 'I', 'V', 'I', 'Z', 'I', 'Z', 'U'};
constexpr std::uint8_t state_version = 1;
constexpr std::size_t header_size = sizeof(state_file_header);

// std::string orders by unsigned byte values, as the registry wants.
struct state_module_node {
    std::array<std::map<std::string, state_entry>, STATE_INSTANCES> instances;
};

struct state_func_node {
    void (*func)();
    int tag;
};

// Map nodes do not move when others are added, so an entry pointer handed out by
// state_register_entry stays valid until state_reset.
std::map<std::string, state_module_node> modules;
std::vector<state_func_node> presave_funcs;    // oldest first; run newest first
std::vector<state_func_node> postload_funcs;
// Has two uses: it is stamped on items and functions as they are registered, and it selects which
// of them a save_tag or load_tag call handles.
int current_tag;
// Non-null exactly while a save or load is under way; the tag and finish functions do nothing
// useful without it.
std::unique_ptr<std::uint8_t[]> buffer;
// For a save the computed total, for a load the bytes actually read, which may be more than the
// registry needs.
std::size_t buffer_size;
FakeFileHandle *state_file;
bool swap_on_load;

// Calls f(module name, instance, entry) for every entry in registry order.
template <class F> void for_each_state_entry(F f)
{
    // The order is module name, then instance by number, then item name. It does not depend on the
    // order of registration, so two runs that register the same items in a different sequence get
    // the same layout. Entries are passed by reference so that offsets_assign can write to them.
    for (auto &[name, module] : modules)
        for (int instance = 0; instance < STATE_INSTANCES; instance++)
            for (auto &[item, entry] : module.instances[instance])
                f(name, instance, entry);
}

// The file stores its 32-bit numbers little-endian.
void le32_put(std::uint8_t *to, std::uint32_t v)
{
    // 0x01020304 is stored as 04 03 02 01 on any host.
    for (int i = 0; i < 4; i++)
        to[i] = std::uint8_t(v >> (8 * i));
}
std::uint32_t le32_get(const std::uint8_t *from)
{
    // Each byte is widened to unsigned before its shift; otherwise it would be promoted to signed
    // int and a top byte of 0x80 or more would run into the sign bit.
    return std::uint32_t(from[0]) | std::uint32_t(from[1]) << 8 | std::uint32_t(from[2]) << 16 |
           std::uint32_t(from[3]) << 24;
}

std::size_t entry_size(const state_entry &e) { return std::size_t(state_types[e.type].size) * e.count; }

// Gives every entry its file offset; returns the file's total length.
std::size_t offsets_assign()
{
    // Data starts right behind the header and is packed without padding. Three i16 values at
    // offset 24 take 6 bytes, so the next entry begins at 30.
    std::size_t offset = header_size;
    for_each_state_entry([&](const std::string &, int, state_entry &e) {
        e.offset = std::uint32_t(offset);
        offset += entry_size(e);
    });
    return offset;
}

// CRC-32 over every module name, instance number, and item name, type and
// count, in registry order.
std::uint32_t signature_compute()
{
    std::vector<std::uint8_t> text;
    auto put = [&](const void *p, std::size_t n) {
        const auto *b = static_cast<const std::uint8_t *>(p);
        text.insert(text.end(), b, b + n);
    };
    for (auto &[name, module] : modules) {
        // The terminating zero goes in too, so that names cannot run together: "ab" followed by
        // "c" differs from "a" followed by "bc".
        put(name.c_str(), name.size() + 1);
        for (int instance = 0; instance < STATE_INSTANCES; instance++) {
            // Added for empty instances as well, so a module "a" without items still contributes 2
            // + 25 = 27 bytes. An item "x" adds 7 more: 2 for the name, 1 for the type, 4 for the
            // count. Tags and data pointers stay out, so changing them keeps old files loadable.
            text.push_back(std::uint8_t(instance));
            for (auto &[item, e] : module.instances[instance]) {
                put(item.c_str(), item.size() + 1);
                text.push_back(std::uint8_t(e.type));
                std::uint8_t count[4];
                le32_put(count, e.count);
                put(count, sizeof count);
            }
        }
    }
    return std::uint32_t(crc32(0, text.data(), uInt(text.size())));
}

void functions_call(const std::vector<state_func_node> &list)
{
    int called = 0;
    // Walks backwards so that the newest registration runs first. Functions registered under
    // another tag are passed over and not counted.
    for (auto node = list.rbegin(); node != list.rend(); ++node)
        if (node->tag == current_tag) {
            node->func();
            called++;
        }
    log_printf("    %d functions called\n", called);
}

void function_register(std::vector<state_func_node> &list, void (*func)())
{
    // The comparison ignores the tag: a function can be in a list once, and a second registration
    // under another tag leaves it with its first tag and position. As state_reset keeps the lists,
    // this also holds for functions registered again afterwards.
    for (const state_func_node &node : list)
        if (node.func == func) {
            log_printf("Duplicate save state function (0x%x)\n", unsigned(reinterpret_cast<std::uintptr_t>(func)));
            return;
        }
    list.push_back({func, current_tag});
}

void entry_log(const std::string &module, int instance, const state_entry &e)
{
    // Prints the first and last byte in hexadecimal, both inclusive: 6 bytes at offset 24 appear
    // as 18..1d.
    log_printf("    %s.%d.%s: %x..%x\n", module.c_str(), instance, e.name.c_str(), e.offset,
               unsigned(e.offset + entry_size(e) - 1));
}

void buffer_release()
{
    // Ends the save or load in progress. The file handle is merely forgotten, not closed; closing
    // it is left to the caller of the begin function.
    buffer.reset();
    buffer_size = 0;
    state_file = nullptr;
}

} // namespace

// ---------------------------------------------------------------------------
// Registration

state_entry *state_register_entry(const char *module, int instance, const char *name, int type, void *data,
                                  unsigned count)
{
    // Both values are used as array indexes later, the instance at once and the type whenever a
    // size is looked up, so bad ones must not enter the registry.
    if (instance < 0 || instance >= STATE_INSTANCES || type < 0 || type >= STATE_TYPE_COUNT) {
        log_printf("Invalid save state registration entry (%s, %d, %s)\n", module, instance, name);
        return nullptr;
    }
    auto &items = modules[module].instances[instance];
    // The entry keeps the data pointer, not the values, so the variable must outlive the
    // registration. For a name already taken, try_emplace leaves the first entry as it was.
    auto [it, added] = items.try_emplace(name, state_entry{name, type, data, count, current_tag, 0});
    if (!added) {
        log_printf("Duplicate save state registration entry (%s, %d, %s)\n", module, instance, name);
        return nullptr;
    }
    return &it->second;
}

// The typed wrappers differ in the type constant, which sets the element size. count is in
// elements, not bytes: 3 for a u16 array means 6 bytes. They discard the result, so a rejected
// item shows up in the log alone.
void state_register_i8(const char *module, int instance, const char *name, std::int8_t *val, unsigned count)
{
    state_register_entry(module, instance, name, STATE_TYPE_I8, val, count);
}
void state_register_u8(const char *module, int instance, const char *name, std::uint8_t *val, unsigned count)
{
    state_register_entry(module, instance, name, STATE_TYPE_U8, val, count);
}
void state_register_i16(const char *module, int instance, const char *name, std::int16_t *val, unsigned count)
{
    state_register_entry(module, instance, name, STATE_TYPE_I16, val, count);
}
void state_register_u16(const char *module, int instance, const char *name, std::uint16_t *val, unsigned count)
{
    state_register_entry(module, instance, name, STATE_TYPE_U16, val, count);
}
void state_register_i32(const char *module, int instance, const char *name, std::int32_t *val, unsigned count)
{
    state_register_entry(module, instance, name, STATE_TYPE_I32, val, count);
}
void state_register_u32(const char *module, int instance, const char *name, std::uint32_t *val, unsigned count)
{
    state_register_entry(module, instance, name, STATE_TYPE_U32, val, count);
}
void state_register_double(const char *module, int instance, const char *name, double *val, unsigned count)
{
    state_register_entry(module, instance, name, STATE_TYPE_DOUBLE, val, count);
}
// Single values only. This type goes through le32_put and le32_get, so its bytes are the same on
// every host and are never swapped on load.
void state_register_int(const char *module, int instance, const char *name, int *val)
{
    state_register_entry(module, instance, name, STATE_TYPE_INT, val, 1);
}

void state_register_presave(void (*func)()) { function_register(presave_funcs, func); }
void state_register_postload(void (*func)()) { function_register(postload_funcs, func); }

void state_set_tag(int tag) { current_tag = tag; }

void state_reset()
{
    // Invalidates every entry pointer handed out and abandons a save or load under way. The
    // registered variables themselves are untouched.
    modules.clear();
    current_tag = 0;
    buffer_release();
}

void state_dump_registry()
{
    for_each_state_entry([](const std::string &module, int instance, const state_entry &e) {
        // The count is printed in hexadecimal: 16 elements show as 10.
        log_printf("%d %s.%d.%s: %s, %x\n", e.tag, module.c_str(), instance, e.name.c_str(), state_types[e.type].name,
                   e.count);
    });
}

// ---------------------------------------------------------------------------
// Saving

int state_save_begin(FakeFileHandle *file)
{
    log_printf("Beginning save\n");
    // Fixes the layout for the whole save. Registering items between here and state_save_finish
    // would leave new entries without a valid offset and change the signature.
    const std::size_t total = offsets_assign();
    log_printf("   total size %u\n", unsigned(total));
    // The file is written in one piece, whose length the file layer takes as an int.
    if (total <= std::size_t(INT_MAX))
        buffer.reset(new (std::nothrow) std::uint8_t[total]());
    if (!buffer) {
        log_printf("Save failed: no memory for %u bytes\n", unsigned(total));
        buffer_release();
        return 1;
    }
    buffer_size = total;
    state_file = file;
    return 0;
}

void state_save_tag()
{
    if (!buffer)
        return;
    log_printf("Saving tag %d\n", current_tag);
    log_printf("  calling pre-save functions\n");
    // Runs before the copy so that these functions can bring the registered variables up to date
    // first.
    functions_call(presave_funcs);
    log_printf("  copying data\n");
    for_each_state_entry([](const std::string &module, int instance, const state_entry &e) {
        if (e.tag != current_tag)
            return;
        std::uint8_t *to = buffer.get() + e.offset;
        if (e.type == STATE_TYPE_INT) {
            le32_put(to, std::uint32_t(*static_cast<const int *>(e.data)));
        } else if (entry_size(e)) {
            // A plain copy, so elements wider than a byte are stored in the host's byte order.
            std::memcpy(to, e.data, entry_size(e));
        }
        entry_log(module, instance, e);
    });
}

int state_save_finish()
{
    if (!buffer)
        return 1;
    log_printf("Finishing save\n");
    const std::uint32_t signature = signature_compute();
    // Zeroed first, which pads a short game name. A name of 10 or more characters fills the field
    // and has no terminator.
    state_file_header header{};
    std::memcpy(header.id, state_id, sizeof header.id);
    header.version = state_version;
    header.flags = Machine->sample_rate == 0 ? STATE_FLAG_NO_SOUND : 0;
    if (Machine->gamedrv && Machine->gamedrv->name)
        std::memcpy(header.gamename, Machine->gamedrv->name,
                    std::min(std::strlen(Machine->gamedrv->name), sizeof header.gamename));
    le32_put(header.signature, signature);
    // Goes into the 24 bytes that offsets_assign left free at the front of the buffer.
    std::memcpy(buffer.get(), &header, header_size);

    // A save counts only when every byte reached the file.
    int written = osd_fwrite(state_file, buffer.get(), int(buffer_size));
    // stdio may hold data back and report a full disk only on flushing, so the flush result counts
    // as part of the write. The -1 can never equal the buffer size and forces the failure path.
    if (state_file->kind == stream_file && (std::fflush(state_file->file) != 0 || std::ferror(state_file->file)))
        written = -1;
    const bool complete = written == int(buffer_size);
    if (!complete)
        log_printf("Save failed: %d of %u bytes written\n", written, unsigned(buffer_size));
    buffer_release();
    return complete ? 0 : 1;
}

// ---------------------------------------------------------------------------
// Loading

int state_load_begin(FakeFileHandle *file)
{
    log_printf("Beginning load\n");
    const std::uint32_t signature = signature_compute();
    // A length of zero or less is treated as an empty file and ends in the too-short message.
    const int length = osd_fsize(file);
    const std::size_t size = length > 0 ? std::size_t(length) : 0;
    std::unique_ptr<std::uint8_t[]> data(new (std::nothrow) std::uint8_t[size + 1]);
    if (!data) {
        ui_show_message("Error: Not enough memory to load the save file");
        return 1;
    }
    const int got = size ? osd_fread(file, data.get(), int(size)) : 0;
    const std::size_t have = got > 0 ? std::size_t(got) : 0;

    // Nothing is taken from a file that does not pass every check.
    const std::size_t expected = offsets_assign();
    state_file_header header{};
    // Copies no more than was read; the rest of the header stays zero when the file is shorter
    // than 24 bytes.
    std::memcpy(&header, data.get(), std::min(have, header_size));
    const std::uint32_t stored = le32_get(header.signature);
    auto too_short = [&] {
        ui_show_message("Error: Save file is too short (%u bytes, %u expected)", unsigned(have), unsigned(expected));
        return 1;
    };
    if (have < header_size)
        return too_short();
    if (std::memcmp(header.id, state_id, sizeof state_id) != 0) {
        ui_show_message("Error: This is not a xobu save file");
        return 1;
    }
    if (header.version != state_version) {
        ui_show_message("Error: Wrong version in save file (%d, 1 expected)", header.version);
        return 1;
    }
    // Comes before the full length check, because the expected length means something only for a
    // file with the same registry layout.
    if (stored != signature) {
        ui_show_message("Error: Incompatible save file (signature %08x, expected %08x)", stored, signature);
        return 1;
    }
    // Guarantees that every entry's offset plus size lies inside the buffer, which state_load_tag
    // relies on without checking again. Extra bytes at the end are accepted.
    if (have < expected)
        return too_short();

    // A sound mismatch in either direction is just reported; the load goes on.
    if ((header.flags & STATE_FLAG_NO_SOUND) && Machine->sample_rate != 0)
        ui_show_message("Warning: Game was saved with sound off, but sound is on.  Result may be interesting.");
    if (!(header.flags & STATE_FLAG_NO_SOUND) && Machine->sample_rate == 0)
        ui_show_message("Warning: Game was saved with sound on, but sound is off.  Result may be interesting.");
    swap_on_load = header.flags & STATE_FLAG_SWAPPED;
    // Ownership moves to the file-wide buffer here, after the last check. On the earlier returns
    // the local pointer frees the data and the load functions find no new buffer.
    buffer = std::move(data);
    buffer_size = have;
    state_file = file;
    return 0;
}

void state_load_tag()
{
    if (!buffer)
        return;
    log_printf("Loading tag %d\n", current_tag);
    log_printf("  copying data\n");
    for_each_state_entry([](const std::string &module, int instance, const state_entry &e) {
        if (e.tag != current_tag)
            return;
        const std::uint8_t *from = buffer.get() + e.offset;
        if (e.type == STATE_TYPE_INT) {
            *static_cast<int *>(e.data) = int(le32_get(from));
        } else if (entry_size(e)) {
            std::memcpy(e.data, from, entry_size(e));
            const unsigned size = state_types[e.type].size;
            // Reverses each element in place after the copy: a u16 stored as 12 34 becomes 34 12.
            // Single-byte types need no swap.
            if (swap_on_load && size > 1)
                for (std::uint8_t *p = static_cast<std::uint8_t *>(e.data), *end = p + entry_size(e); p < end;
                     p += size)
                    std::reverse(p, p + size);
        }
        entry_log(module, instance, e);
    });
    log_printf("  calling post-load functions\n");
    // Runs after the copy, so these functions see the loaded values of this tag and can rebuild
    // what depends on them. Items of tags not yet loaded still hold their old values.
    functions_call(postload_funcs);
}

void state_load_finish()
{
    if (!buffer)
        return;
    log_printf("Finishing load\n");
    // The variables were already written tag by tag, so all that remains is to free the buffer.
    buffer_release();
}
