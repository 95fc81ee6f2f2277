/*
 * Compares the ROM files a game lists with what is on disk and turns the result into one verdict
 * for the set. An audit fills a shared list with one record per listed file; the printed report
 * and the missing-set test both run it first and then read that list. The next audit overwrites
 * those records, so a caller must finish with the pointer before auditing another game. Samples
 * are not checked here, and their two functions return constants.
 */
#include "audit.h"

#include "common.h"
#include "driver.h"
#include "osd_file.h"

#include <cstdio>
#include <vector>

// The records of the last audit; the list grows to the largest ROM list seen
// and is reused by every later audit.
static std::vector<audit_record> audit_records;

std::uint32_t rom_file_length(const RomModule *file)
{
    std::uint32_t length = 0;
    for (const RomModule *chunk = rom_first_chunk(file); chunk; chunk = rom_next_chunk(chunk))
        length += ROM_GETLENGTH(chunk);
    return length;
}

// A set without a real parent may still point to the root record, which is flagged NOT_A_DRIVER,
// so a non-null clone_of alone is not enough.
bool is_clone(const game_driver *game)
{
    return game->clone_of && !(game->clone_of->flags & NOT_A_DRIVER);
}

// Matches on the CRC alone, so a file the other set holds under a different name still counts as
// shared.
int crc_in_rom_set(const game_driver *game, std::uint32_t crc)
{
    if (!game || !game->rom)
        return 0;
    for (const RomModule *region = rom_first_region(game); region; region = rom_next_region(region))
        for (const RomModule *file = rom_first_file(region); file; file = rom_next_file(file))
            if (ROM_GETCRC(file) == crc)
                return 1;
    return 0;
}

// The status of a file from what was expected and what was found.
static int file_status(const audit_record &r, bool found)
{
    if (!found)
        return r.expected_crc ? AUDIT_NOT_FOUND : AUDIT_NOT_FOUND_NO_DUMP;
    // Length is tested before the CRC, so a file of the wrong size is a bad length even when no
    // good dump is known.
    if (r.length != r.expected_length)
        return AUDIT_BAD_LENGTH;
    if (r.crc == r.expected_crc)
        return AUDIT_CORRECT;
    if (r.expected_crc == 0)
        return AUDIT_NO_GOOD_DUMP;
    // The complement of the listed CRC asks for a redump: 0x12345678 listed, 0xEDCBA987 found. The
    // zero test has to come first, or a found 0xFFFFFFFF would match here when the listed CRC is
    // 0.
    if (r.crc == ~r.expected_crc)
        return AUDIT_NEEDS_REDUMP;
    return AUDIT_BAD_CHECKSUM;
}

// Returns the number of records, 0 when neither the set nor a real parent's is there, or -1 when
// the game lists no ROMs.
int audit_rom_set(int game, const audit_record **records)
{
    const game_driver *gamedrv = driver_list[game];
    audit_records.clear();
    *records = audit_records.data();
    if (!gamedrv->rom)
        return -1;

    // The set must be there, or at least the set of a real parent that
    // holds the shared files.
    if (!osd_file_exists(gamedrv->name, file_type_rom)) {
        const game_driver *parent = gamedrv->clone_of;
        if (!is_clone(gamedrv) || !osd_file_exists(parent->name, file_type_rom))
            return 0;
    }

    for (const RomModule *region = rom_first_region(gamedrv); region; region = rom_next_region(region))
        for (const RomModule *file = rom_first_file(region); file; file = rom_next_file(file)) {
            audit_record r{};
            std::snprintf(r.name, sizeof r.name, "%s", ROM_GETNAME(file));
            r.expected_length = int(rom_file_length(file));
            r.expected_crc = ROM_GETCRC(file);
            r.crc = r.expected_crc;

            // Up the parent chain, the root record (whose empty name means
            // the top of each ROM directory) included. The CRC goes in as
            // the one to match when an archive has no member of the name.
            bool found = false;
            for (const game_driver *drv = gamedrv; drv && !found; drv = drv->clone_of) {
                // The checksum call can overwrite crc, so the expected value is set again for each
                // set in the chain. The nearest set holding the file wins.
                std::uint32_t length = 0, crc = r.expected_crc;
                if (osd_file_checksum(drv->name, ROM_GETNAME(file), length, crc) == 0) {
                    found = true;
                    r.length = int(length);
                    r.crc = crc;
                }
            }
            r.status = file_status(r, found);
            // Growing the list may move its storage, so the caller's pointer is taken again after
            // the loop.
            audit_records.push_back(r);
        }
    *records = audit_records.data();
    return int(audit_records.size());
}

int verify_rom_set(int game, verify_printf_proc print)
{
    const audit_record *records;
    int count = audit_rom_set(game, &records);
    if (count == 0)
        return VERIFY_NOT_FOUND;
    if (count == -1)
        return VERIFY_CORRECT;

    // A set that is no clone names the root record, whose list is empty: all
    // of its files are its own.
    const game_driver *gamedrv = driver_list[game];
    if (gamedrv->clone_of) {
        // Counts the files the parent lacks. With five files, three of them shared, own is 2; if
        // both are missing, the clone counts as not found although the shared files are present.
        int own = 0, own_found = 0;
        for (int i = 0; i < count; i++)
            if (!crc_in_rom_set(gamedrv->clone_of, records[i].expected_crc)) {
                own++;
                if (records[i].status != AUDIT_NOT_FOUND)
                    own_found++;
            }
        if (own > 0 && own_found == 0)
            return VERIFY_CLONE_NOT_FOUND;
    }

    // Statuses are gathered as bits, and the worst group is tested first: one bad checksum
    // outweighs any number of redumps.
    int statuses = 0;
    for (int i = 0; i < count; i++) {
        const audit_record &r = records[i];
        statuses |= r.status;
        switch (r.status) {
        case AUDIT_NEEDS_REDUMP:
            print("%-8s: %-12s %7d bytes ROM NEEDS REDUMP\n", gamedrv->name, r.name, r.expected_length);
            break;
        case AUDIT_NOT_FOUND:
            print("%-8s: %-12s %7d bytes %08x NOT FOUND\n", gamedrv->name, r.name, r.expected_length,
                  unsigned(r.expected_crc));
            break;
        case AUDIT_NOT_FOUND_NO_DUMP:
            print("%-8s: %-12s %7d bytes NOT FOUND - NO GOOD DUMP KNOWN\n", gamedrv->name, r.name,
                  r.expected_length);
            break;
        case AUDIT_BAD_CHECKSUM:
            print("%-8s: %-12s %7d bytes %08x INCORRECT CHECKSUM: %08x\n", gamedrv->name, r.name,
                  r.expected_length, unsigned(r.expected_crc), unsigned(r.crc));
            break;
        case AUDIT_BAD_LENGTH:
            print("%-8s: %-12s %7d bytes %08x INCORRECT LENGTH: %8d\n", gamedrv->name, r.name,
                  r.expected_length, unsigned(r.expected_crc), r.length);
            break;
        case AUDIT_NO_GOOD_DUMP:
            print("%-8s: %-12s %7d bytes NO GOOD DUMP KNOWN\n", gamedrv->name, r.name, r.expected_length);
            break;
        default:
            break;
        }
    }

    if (statuses & (AUDIT_NOT_FOUND | AUDIT_BAD_CHECKSUM | AUDIT_BAD_LENGTH))
        return VERIFY_INCORRECT;
    if (statuses & (AUDIT_NEEDS_REDUMP | AUDIT_NOT_FOUND_NO_DUMP | AUDIT_NO_GOOD_DUMP))
        return VERIFY_BEST_AVAILABLE;
    return VERIFY_CORRECT;
}

// Without a clone_of, the existence of the set decides. Otherwise one found file that the parent
// doesn't list is enough to return 0, while a clone with only shared files found returns 1.
int rom_set_missing(int game)
{
    const game_driver *gamedrv = driver_list[game];
    if (!gamedrv->clone_of)
        return osd_file_exists(gamedrv->name, file_type_rom) ? 0 : 1;

    const audit_record *records;
    int count = audit_rom_set(game, &records);
    if (count == 0)
        return 1;
    if (count == -1)
        return 0;
    for (int i = 0; i < count; i++)
        if (records[i].status != AUDIT_NOT_FOUND && !crc_in_rom_set(gamedrv->clone_of, records[i].expected_crc))
            return 0;
    return 1;
}

int audit_sample_set(int, const missing_sample **records)
{
    *records = nullptr;
    return 0;
}

int verify_sample_set(int, verify_printf_proc) { return 0; }
