/*
 * Walks a game's ROM list and fills the machine's memory regions from it. readroms first counts
 * the file entries for the progress display, then takes the regions in list order: it allocates
 * one, and process_region_entries sends its entries to the fill, copy or file code. One
 * rom_load_state carries the current region, the open file, the counters and the report through
 * all of these. A definition error ends the run at once, while a missing or mismatched file is
 * only counted and reported at the end.
 */
#include "romload.h"

#include "common.h"
#include "cpuintrf.h"
#include "osd_options.h"
#include "osd_file.h"
#include "input.h"
#include "xobu.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The most one buffered read takes; read_rom_data trims it to whole groups.
constexpr std::size_t chunk_size = 65536;
constexpr std::size_t clear_limit = 0x400000;   // larger regions without the erase flag stay as allocated

// The loader's working record, made fresh for every readroms.
struct rom_load_state {
    // Warnings leave the game runnable; a single error makes the load fail.
    int warnings = 0, errors = 0;
    int files_loaded = 0, files_total = 0;
    // Null between entries and while a missing file is being stood in for, which is how rom_fread
    // picks its source.
    FakeFileHandle *file = nullptr;
    unsigned char *region_base = nullptr;
    std::size_t region_length = 0;
    std::string report;   // missing-file and check lines, printed at the end
    std::vector<unsigned char> chunk = std::vector<unsigned char>(chunk_size);

    // Formats in two passes: the first only measures, the second writes. The measuring call uses
    // up its va_list, hence the copy. The terminating zero lands on the string's own terminator:
    // with 10 characters present and n = 5, the text goes to 10-14 and the zero to 15.
    void append(const char *format, ...) __attribute__((format(printf, 2, 3)))
    {
        va_list ap, again;
        va_start(ap, format);
        va_copy(again, ap);
        int n = std::vsnprintf(nullptr, 0, format, ap);
        va_end(ap);
        std::size_t at = report.size();
        report.resize(at + std::size_t(n));
        std::vsnprintf(report.data() + at, std::size_t(n) + 1, format, again);
        va_end(again);
    }
};

// Prints a definition error; -1, the fatal result.
int definition_error(const char *format, ...) __attribute__((format(printf, 1, 2)));
// Prints straight to the console, because a definition error leaves readroms before the report is
// printed.
int definition_error(const char *format, ...)
{
    std::printf("Error in RomModule definition: ");
    va_list ap;
    va_start(ap, format);
    std::vprintf(format, ap);
    va_end(ap);
    std::printf("\n");
    return -1;
}

// Reads from the open file, or, without one, stands in pseudo-random bytes.
int rom_fread(rom_load_state &st, unsigned char *buffer, int length)
{
    if (st.file)
        return osd_fread(st.file, buffer, length);
    // Delivers the full length, so after a missing file the rest of the list is still walked and
    // checked for definition errors.
    for (int i = 0; i < length; i++)
        buffer[i] = static_cast<unsigned char>(std::rand());
    return length;
}

// Places one load entry into the region. -1 on a definition error.
int read_rom_data(rom_load_state &st, const RomModule *romp, const char *name)
{
    const std::uint32_t shift = ROM_GETBITSHIFT(romp);
    // The region bits this entry may change. Width 4 with shift 4 gives ((1 << 4) - 1) << 4 =
    // 0xf0, the high nibble; an entry with no width set counts as 8 bits.
    const unsigned mask = ((1u << ROM_GETBITWIDTH(romp)) - 1) << shift;
    const std::int64_t length = ROM_GETLENGTH(romp);
    const std::int64_t group = ROM_GETGROUPSIZE(romp);
    const std::int64_t skip = ROM_GETSKIPCOUNT(romp);
    const bool reversed = ROM_ISREVERSED(romp);
    const std::int64_t groups = (length + group - 1) / group;

    if (length % group != 0)
        return definition_error("%s length not an even multiple of group size", name);
    // The span includes the gaps between groups but none after the last. Length 0x10000 with group
    // 1 and skip 1 spans 0x10000 + 0xffff = 0x1ffff bytes, so at offset 1 it just fits a region of
    // 0x20000.
    if (ROM_GETOFFSET(romp) + groups * group + (groups - 1) * skip > std::int64_t(st.region_length))
        return definition_error("%s out of memory region space", name);
    if (length == 0)
        return definition_error("%s has an invalid length", name);

    unsigned char *base = st.region_base + ROM_GETOFFSET(romp);
    // Whole bytes without gaps can be read straight into place; reversal changes nothing when a
    // group is one byte.
    if (mask == 0xff && skip == 0 && (group == 1 || !reversed)) {
        rom_fread(st, base, int(length));   // a short file is reported by the length check
        return 0;
    }

    std::int64_t left = length;
    // Each piece must hold whole groups, since the loops below carry nothing over. A group of 3
    // gives 3 x 21845 = 65535 bytes.
    const std::int64_t even_groups = group * std::int64_t(chunk_size / std::size_t(group));
    while (left > 0) {
        int piece = int(left < even_groups ? left : even_groups);
        if (rom_fread(st, st.chunk.data(), piece) != piece)
            return 0;   // a short file: the length check reports it
        left -= piece;
        const unsigned char *in = st.chunk.data();
        // With group 1 and skip 1, file bytes 0, 1, 2 land at 0, 2, 4 from the offset. The gaps
        // stay untouched, so another entry at the next offset can supply the bytes between.
        for (int done = 0; done < piece; done += int(group), base += group + skip) {
            for (int i = 0; i < group; i++) {
                unsigned char &out = base[reversed ? group - 1 - i : i];
                unsigned char byte = *in++;
                // Bits outside the mask survive, so two nibble entries can share a byte: mask
                // 0xf0, shift 4 and byte 0x0a over 0x05 give 0x05 | 0xa0 = 0xa5.
                out = mask == 0xff ? byte : static_cast<unsigned char>((out & ~mask) | ((byte << shift) & mask));
            }
        }
    }
    return 0;
}

// The checks FILL and COPY share: the bytes lie inside the region being
// filled and there is at least one.
int check_target(const rom_load_state &st, const RomModule *romp, const char *outside, const char *empty)
{
    std::uint32_t length = ROM_GETLENGTH(romp);
    // Summed in 64 bits: offset 0xfffffff0 plus length 0x20 would wrap to 0x10 in 32 bits and
    // pass.
    if (std::uint64_t(ROM_GETOFFSET(romp)) + length > st.region_length)
        return definition_error("%s", outside);
    if (length == 0)
        return definition_error("%s", empty);
    return 0;
}

// Entries run in list order, so a fill overwrites earlier loads in its range and later ones
// overwrite it.
int fill_rom_data(rom_load_state &st, const RomModule *romp)
{
    if (check_target(st, romp, "FILL out of memory region space", "FILL has an invalid length") != 0)
        return -1;
    std::memset(st.region_base + ROM_GETOFFSET(romp), ROM_GETFILLVALUE(romp), ROM_GETLENGTH(romp));
    return 0;
}

// The source is read as it stands now: a copy sees only what earlier entries have put there, so
// the list must load the source first.
int copy_rom_data(rom_load_state &st, const RomModule *romp)
{
    if (check_target(st, romp, "COPY out of target memory region space", "COPY has an invalid length") != 0)
        return -1;
    std::uint32_t length = ROM_GETLENGTH(romp);
    int source_region = int(ROM_GETCOPYREGION(romp));
    std::uint32_t source_offset = ROM_GETCOPYOFFSET(romp);
    const unsigned char *source = memory_region(source_region);
    if (!source)
        return definition_error("COPY from an invalid region");
    if (std::uint64_t(source_offset) + length > memory_region_length(source_region))
        return definition_error("COPY out of source memory region space");
    // The source may be the region being filled, and the ranges may overlap, which memcpy does not
    // allow.
    std::memmove(st.region_base + ROM_GETOFFSET(romp), source + source_offset, length);
    return 0;
}

// Finds the file up the parent chain (the root record, with its empty name,
// included): by name, then by its CRC written as eight hex digits.
FakeFileHandle *open_rom_file(rom_load_state &st, const RomModule *romp)
{
    st.files_loaded++;
    if (osd_show_loading_message(ROM_GETNAME(romp), st.files_loaded, st.files_total))
        return nullptr;   // the user's abort keys: counted as missing
    char crc_text[9];
    std::snprintf(crc_text, sizeof crc_text, "%08x", unsigned(ROM_GETCRC(romp)));
    // The name is the outer loop, so the whole chain is tried by name before any driver is tried
    // by CRC. The first file that opens wins, and the caller has to close it.
    for (const char *name : {ROM_GETNAME(romp), static_cast<const char *>(crc_text)})
        for (const game_driver *drv = Machine->gamedrv; drv; drv = drv->clone_of)
            if (FakeFileHandle *f = osd_fopen(drv->name, name, file_type_rom, 0))
                return f;
    return nullptr;
}

// The optional flag is tested first, so an optional file with a zero CRC is reported as optional.
// Only a file that is neither counts as an error.
void handle_missing_file(rom_load_state &st, const RomModule *romp)
{
    if (ROM_ISOPTIONAL(romp)) {
        st.append("OPTIONAL %-12s NOT FOUND\n", ROM_GETNAME(romp));
        st.warnings++;
    } else if (ROM_NOGOODDUMP(romp)) {
        st.append("%-12s NOT FOUND (NO GOOD DUMP KNOWN)\n", ROM_GETNAME(romp));
        st.warnings++;
    } else {
        st.append("%-12s NOT FOUND\n", ROM_GETNAME(romp));
        st.errors++;
    }
}

// Needs an open st.file. Length and CRC are judged apart, so one file can add two warnings, but
// never an error. A listed CRC that is the bitwise complement of the one found marks a dump to be
// redone, such as 0xedcba987 against 0x12345678.
void verify_length_and_crc(rom_load_state &st, const RomModule *romp, std::uint32_t expected_length)
{
    const char *name = ROM_GETNAME(romp);
    std::uint32_t length = std::uint32_t(osd_fsize(st.file)), crc = osd_fcrc(st.file), listed = ROM_GETCRC(romp);
    if (length != expected_length) {
        st.append("%-12s WRONG LENGTH (expected: %08x found: %08x)\n", name, unsigned(expected_length),
                  unsigned(length));
        st.warnings++;
    }
    if (crc != listed) {
        if (listed == 0)
            st.append("%-12s NO GOOD DUMP KNOWN\n", name);
        else if (listed == ~crc)
            st.append("%-12s ROM NEEDS REDUMP\n", name);
        else
            st.append("%-12s WRONG CRC (expected: %08x found: %08x)\n", name, unsigned(listed), unsigned(crc));
        st.warnings++;
    }
}

void close_file(rom_load_state &st)
{
    if (st.file)
        osd_fclose(st.file);
    // A handle left here after closing would make rom_fread read from a closed file.
    st.file = nullptr;
}

// Loads one file entry with its continuations and reloads; romp moves past
// them. -1 on a definition error.
int load_file_entry(rom_load_state &st, const RomModule *&romp, std::uint32_t &last_flags)
{
    const RomModule *file_entry = romp;
    const char *name = ROM_GETNAME(file_entry);
    st.file = open_rom_file(st, file_entry);
    if (!st.file)
        handle_missing_file(st, file_entry);

    bool first_pass = true;
    // The outer loop runs once for the load and once for each RELOAD, the inner one over the
    // CONTINUE entries of that pass. No seek happens between those, so a CONTINUE reads on where
    // the entry before it stopped.
    do {
        std::uint32_t expected_length = 0;
        do {
            // A copy, because the list is const and inherited flags are merged into the length
            // word. A CONTINUE after a load with skip 1 thus keeps skip 1 but uses its own length.
            RomModule entry = *romp++;
            if (ROM_INHERITSFLAGS(&entry))
                entry.length = (entry.length & ~ROM_INHERITEDFLAGS) | last_flags;
            else
                last_flags = entry.length & ROM_INHERITEDFLAGS;
            expected_length += ROM_GETLENGTH(&entry);
            if (read_rom_data(st, &entry, name) != 0) {
                close_file(st);
                return -1;
            }
        } while (ROMENTRY_ISCONTINUE(romp));
        if (st.file) {
            // The load and its CONTINUE entries together must cover the file: 0x8000 plus 0x8000
            // expects 0x10000 bytes. A RELOAD may take just part of it, so later passes are not
            // checked.
            if (first_pass)
                verify_length_and_crc(st, file_entry, expected_length);
            osd_fseek(st.file, 0, SEEK_SET);
        }
        first_pass = false;
    } while (ROMENTRY_ISRELOAD(romp));
    close_file(st);
    return 0;
}

// Loads the entries of one region up to the next region or the list end.
int process_region_entries(rom_load_state &st, const RomModule *romp)
{
    std::uint32_t last_flags = 0;
    while (!ROMENTRY_ISREGIONEND(romp)) {
        // load_file_entry moves romp past the CONTINUE and RELOAD entries that belong to a file,
        // so one met here has no file directly before it.
        if (ROMENTRY_ISCONTINUE(romp))
            return definition_error("ROM_CONTINUE not preceded by ROM_LOAD");
        if (ROMENTRY_ISRELOAD(romp))
            return definition_error("ROM_RELOAD not preceded by ROM_LOAD");
        if (ROMENTRY_ISFILL(romp) || ROMENTRY_ISCOPY(romp)) {
            if ((ROMENTRY_ISFILL(romp) ? fill_rom_data(st, romp) : copy_rom_data(st, romp)) != 0)
                return -1;
            romp++;
        } else if (ROMENTRY_ISFILE(romp)) {
            if (load_file_entry(st, romp, last_flags) != 0)
                return -1;
        } else {
            romp++;
        }
    }
    return 0;
}

// Inverts a region when asked and puts wide big-endian data into host order.
// A CPU region takes its width and byte order from the machine's CPU.
void finish_region(int code, const RomModule *region)
{
    unsigned char *base = memory_region(code);
    std::size_t length = memory_region_length(code);
    std::uint32_t flags = ROMREGION_GETFLAGS(region);
    // Width in bytes: flag values 0, 1, 2, 3 give 1, 2, 4, 8.
    std::size_t width = std::size_t(1) << (flags & ROMREGION_WIDTHMASK);
    bool little_endian = (flags & ROMREGION_BE) == 0;
    if (code >= int(REGION_CPU1) && code < int(REGION_CPU1) + MAX_CPU) {
        int type = Machine->drv->cpu[code - REGION_CPU1].cpu_type & ~CPU_FLAGS_MASK;
        // A CPU slot of type 0 leaves the region's own flags in force.
        if (type != 0) {
            width = cpu_type_databus_width(type) / 8;
            little_endian = cpu_type_endianness(type) == CPU_IS_LE;
        }
    }
    if (flags & ROMREGION_INVERT)
        for (std::size_t i = 0; i < length; i++)
            base[i] = static_cast<unsigned char>(~base[i]);
    // Reverses each unit in place: with width 4, 11 22 33 44 becomes 44 33 22 11. A tail shorter
    // than one unit stays as it is.
    if (width > 1 && !little_endian)
        for (std::size_t i = 0; i + width <= length; i += width)
            for (std::size_t a = i, b = i + width - 1; a < b; a++, b--)
                std::swap(base[a], base[b]);
}

int display_rom_load_results(rom_load_state &st)
{
    osd_show_loading_message(nullptr, st.files_total, st.files_total);
    if (st.errors) {
        st.report += "ERROR: required files are missing, the game cannot be run.\n";
        startup_message_printed = 1;
    } else if (st.warnings) {
        st.report += "WARNING: the game might not run correctly.\n";
    }
    // Printed through %s so that a percent sign in a file name is not taken for a format.
    std::printf("%s", st.report.c_str());

    // With warnings alone the user may still back out by holding left Control and C, which fails
    // the load.
    if (st.warnings && !st.errors && !options.no_key_wait) {
        std::printf("Press any key to continue\n");
        osd_wait_key();
        if (code_pressed(KEYCODE_LCONTROL) && code_pressed(KEYCODE_C))
            return 1;
    }
    if (st.errors) {
        free_memory_regions();
        return 1;
    }
    return 0;
}

} // namespace

int readroms()
{
    const RomModule *romp = rom_first_region(Machine->gamedrv);
    if (!romp)
        return 0;
    // Only the first entry can be anything but a region: the walk goes from
    // region to region.
    if (!ROMENTRY_ISREGION(romp)) {
        std::printf("Error: missing ROM_REGION header\n");
        return 1;
    }
    rom_load_state st;
    // Counted ahead because the progress display needs the total from the first file on. Files of
    // skipped sound-only regions are included, so files_loaded can end below it.
    for (const RomModule *region = romp; region; region = rom_next_region(region))
        for (const RomModule *file = rom_first_file(region); file; file = rom_next_file(file))
            st.files_total++;

    // The region entries by code, for finishing in code order; codes past
    // the last region code are not finished.
    const RomModule *by_code[REGION_MAX] = {};
    for (const RomModule *region = romp; region; region = rom_next_region(region)) {
        int code = int(ROMREGION_GETTYPE(region));
        if (ROMREGION_ISSOUNDONLY(region) && Machine->sample_rate == 0)
            continue;
        if (allocate_memory_region(code, ROMREGION_GETLENGTH(region), ROMREGION_GETFLAGS(region)) != 0) {
            std::printf("Error: unable to allocate memory for region %d\n", code);
            return 1;
        }
        st.region_base = memory_region(code);
        st.region_length = memory_region_length(code);
        // The preset must come before the entries, since gaps and masked bits they do not write
        // keep it.
        if (ROMREGION_ISERASE(region))
            std::memset(st.region_base, ROMREGION_GETERASEVAL(region), st.region_length);
        else if (st.region_length <= clear_limit)
            std::memset(st.region_base, 0, st.region_length);
        if (process_region_entries(st, region + 1) != 0)
            return 1;
        // If a code occurs twice, the later entry supplies the flags and the region is still
        // finished only once.
        if (code >= 0 && code < int(REGION_MAX))
            by_code[code] = region;
    }
    // Finishing waits until all regions are loaded, so a COPY takes its bytes before any inversion
    // or swap, and they then go through those of the target region only.
    for (int code = 0; code < int(REGION_MAX); code++)
        if (by_code[code])
            finish_region(code, by_code[code]);
    return display_rom_load_results(st);
}
