#include "unzip.h"

#include "osd_log.h"
#include "osd_file.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <set>
#include <zlib.h>

namespace {

// Sizes and signatures of the records read.
constexpr std::size_t ecd_size = 22;              // end of central directory, without comment
constexpr std::size_t cent_header_size = 46;      // central directory file header, without name
constexpr std::size_t local_header_size = 30;
constexpr unsigned char ecd_signature[4] = {0x50, 0x4b, 0x05, 0x06};
constexpr unsigned char cent_header_signature[4] = {0x50, 0x4b, 0x01, 0x02};
constexpr long ecd_first_window = 1024;

// Compressed bytes handed to inflate at a time; the buffer holds one more for
// the extra byte passed after the last piece.
constexpr std::size_t inflate_piece = 16384;

const char *const error_filesystem = "Your filesystem seems to be corrupt, please check it";
const char *const error_corrupt = "The zipfile seems to be corrupt, please check it";
const char *const error_unsupported = "The format of this zipfile is not supported, please recompress it";

// The member being loaded (its local header's offset), or -1: a failure
// there is told apart from the same step failing for another member.
long long loading_member = -1;
// The failures told on the console so far: path, step and member.
std::set<std::string> failures_told;

// Every failure goes to the log; the console is told of each once, though
// a file may be looked up again (by name, then by CRC) in the same archive.
void errormsg(const char *step, const char *user_message, const std::string &zip_path)
{
    log_printf("Error in zipfile %s: %s\n", zip_path.c_str(), step);
    if (failures_told.insert(zip_path + '\0' + step + '\0' + std::to_string(loading_member)).second)
        std::printf("Error in zipfile %s\n%s\n", zip_path.c_str(), user_message);
}

std::uint16_t read_u16(const unsigned char *p) { return std::uint16_t(p[0] | (p[1] << 8)); }
std::uint32_t read_u32(const unsigned char *p)
{
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) |
           (std::uint32_t(p[3]) << 24);
}

// Finds the end record in the window holding the archive's last bytes: the
// last signature whose record and comment lie inside the window. Its offset,
// or -1.
long find_ecd(const std::vector<unsigned char> &window)
{
    if (window.size() < ecd_size)
        return -1;
    for (long i = long(window.size() - ecd_size); i >= 0; i--) {
        const unsigned char *p = window.data() + i;
        if (std::memcmp(p, ecd_signature, 4) == 0 && i + ecd_size + read_u16(p + 20) <= window.size())
            return i;
    }
    return -1;
}

// Reads the end record, growing the window from the end of the archive
// until it is found or the window covers the whole archive.
bool read_ecd(zip_archive &zip)
{
    long window_length = ecd_first_window;
    for (;;) {
        window_length = std::min(window_length, zip.length);
        std::vector<unsigned char> window(static_cast<std::size_t>(window_length));
        if (std::fseek(zip.fp, zip.length - window_length, SEEK_SET) != 0 ||
            std::fread(window.data(), 1, window.size(), zip.fp) != window.size())
            return false;
        long at = find_ecd(window);
        if (at >= 0) {
            zip.ecd.assign(window.begin() + at, window.end());
            return true;
        }
        if (window_length >= zip.length)
            return false;
        window_length *= 2;
        log_printf("Retry reading of zip ecd for %d bytes\n", int(window_length));
    }
}

void decode_ecd(zip_archive &zip)
{
    const unsigned char *p = zip.ecd.data();
    zip.end_of_cent_dir_sig = read_u32(p);
    zip.number_of_this_disk = read_u16(p + 4);
    zip.number_of_disk_start_cent_dir = read_u16(p + 6);
    zip.total_entries_cent_dir_this_disk = read_u16(p + 8);
    zip.total_entries_cent_dir = read_u16(p + 10);
    zip.size_of_cent_dir = read_u32(p + 12);
    zip.offset_to_start_of_cent_dir = read_u32(p + 16);
    zip.zipfile_comment_length = read_u16(p + 20);
    zip.zipfile_comment = p + ecd_size;
}

bool reopen(zip_archive &zip)
{
    if (zip.fp)
        return true;
    zip.fp = osd_fopen_path(zip.zip.c_str(), "rb");
    if (!zip.fp) {
        errormsg("Opening for reading", error_filesystem, zip.zip);
        return false;
    }
    return true;
}

// Positions the stream at the member's data, past its local header.
bool seek_to_data(zip_archive &zip, const zip_entry &ent)
{
    if (!reopen(zip))
        return false;
    if (std::fseek(zip.fp, long(ent.offset_lcl_hdr_frm_frst_disk), SEEK_SET) != 0) {
        errormsg("Seeking to header", error_corrupt, zip.zip);
        return false;
    }
    unsigned char header[local_header_size];
    if (std::fread(header, 1, sizeof header, zip.fp) != sizeof header) {
        errormsg("Reading header", error_corrupt, zip.zip);
        return false;
    }
    long data = long(ent.offset_lcl_hdr_frm_frst_disk) + long(local_header_size) + read_u16(header + 26) +
                read_u16(header + 28);
    if (std::fseek(zip.fp, data, SEEK_SET) != 0) {
        errormsg("Seeking to compressed data", error_corrupt, zip.zip);
        return false;
    }
    return true;
}

// Inflates in_size bytes of raw deflate data from the stream into exactly
// out_size bytes; 0 on success.
int inflate_member(std::FILE *in, std::uint32_t in_size, unsigned char *out, std::uint32_t out_size)
{
    z_stream d{};
    int err = inflateInit2(&d, -MAX_WBITS);
    if (err != Z_OK) {
        log_printf("inflateInit error: %d\n", err);
        return -1;
    }
    d.next_out = out;
    d.avail_out = out_size;

    unsigned char piece[inflate_piece + 1];
    bool extra_byte = false;
    for (;;) {
        if (d.avail_in == 0) {
            if (in_size == 0) {
                log_printf("inflate error: compressed size too small\n");
                inflateEnd(&d);
                return -1;
            }
            std::size_t want = std::min<std::size_t>(in_size, inflate_piece);
            std::size_t got = std::fread(piece, 1, want, in);
            in_size -= std::uint32_t(got);
            d.next_in = piece;
            d.avail_in = unsigned(got);
            if (in_size == 0) {
                // One extra byte after the last piece, as older inflaters
                // needed to finish the stream.
                piece[got] = 0;
                d.avail_in++;
                extra_byte = true;
            }
        }
        err = inflate(&d, Z_NO_FLUSH);
        if (err == Z_STREAM_END)
            break;
        if (err != Z_OK) {
            log_printf("inflate error: %d\n", err);
            inflateEnd(&d);
            return -1;
        }
    }
    unsigned left_in_piece = d.avail_in - (extra_byte && d.avail_in > 0 ? 1 : 0);
    std::uint32_t total_out = std::uint32_t(d.total_out);
    err = inflateEnd(&d);
    if (err != Z_OK) {
        log_printf("inflateEnd error: %d\n", err);
        return -1;
    }
    std::uint32_t left = in_size + left_in_piece;
    if (total_out != out_size || left != 0) {
        log_printf("zip size mismatch. %i\n", int(left));
        return -1;
    }
    return 0;
}

// The cache: two archives, the most recently used first.
zip_ptr cache[2];

// The archive of that path (case counts), rewound and moved to the front;
// opened and put in front when not cached. Null when it does not open.
zip_archive *cache_open(const char *path)
{
    for (auto &slot : cache) {
        if (slot && slot->zip == path) {
            zip_rewind(*slot);
            if (&slot != &cache[0])
                std::swap(cache[0], slot);
            return cache[0].get();
        }
    }
    zip_ptr zip = zip_open(path);
    if (!zip)
        return nullptr;
    cache[1] = std::move(cache[0]);
    cache[0] = std::move(zip);
    return cache[0].get();
}

// Closes the archive and drops it from the cache.
void cache_drop(zip_archive *zip)
{
    for (auto &slot : cache)
        if (slot.get() == zip)
            slot.reset();
}

// Whether the member's sizes are ones the archive can hold: its stored bytes
// no more than the whole archive, and its length no more than those bytes
// give (stored: as many; deflated: 1032 for each at most, deflate's largest
// ratio). Checked before memory is taken for the member.
bool sizes_fit(const zip_archive &zip, const zip_entry &ent)
{
    std::uint64_t most = ent.compression_method == 0 ? ent.compressed_size : std::uint64_t(ent.compressed_size) * 1032;
    return ent.compressed_size <= std::uint64_t(zip.length) && ent.uncompressed_size <= most;
}

// Whether the member name, after its last "/", is file_name in any case.
bool name_matches(const std::string &member, const char *file_name)
{
    std::size_t slash = member.rfind('/');
    const char *base = member.c_str() + (slash == std::string::npos ? 0 : slash + 1);
    return osd_filename_compare(base, file_name) == 0;
}

} // namespace

zip_archive::~zip_archive()
{
    if (fp)
        std::fclose(fp);
}

zip_ptr zip_open(const char *path)
{
    auto zip = std::make_unique<zip_archive>();
    zip->zip = path;
    zip->fp = osd_fopen_path(path, "rb");
    if (!zip->fp) {
        errormsg("Opening for reading", error_filesystem, zip->zip);
        return nullptr;
    }
    if (std::fseek(zip->fp, 0, SEEK_END) != 0) {
        errormsg("Seeking to end", error_filesystem, zip->zip);
        return nullptr;
    }
    zip->length = std::ftell(zip->fp);
    if (zip->length < 0) {
        errormsg("Get file size", error_filesystem, zip->zip);
        return nullptr;
    }
    if (zip->length == 0) {
        errormsg("Empty file", error_corrupt, zip->zip);
        return nullptr;
    }
    if (!read_ecd(*zip)) {
        errormsg("Reading ECD (end of central directory)", error_corrupt, zip->zip);
        return nullptr;
    }
    decode_ecd(*zip);
    if (zip->number_of_this_disk != zip->number_of_disk_start_cent_dir ||
        zip->total_entries_cent_dir_this_disk != zip->total_entries_cent_dir || zip->total_entries_cent_dir < 1) {
        errormsg("Cannot span disks", error_unsupported, zip->zip);
        return nullptr;
    }
    if (std::fseek(zip->fp, long(zip->offset_to_start_of_cent_dir), SEEK_SET) != 0) {
        errormsg("Seeking to central directory", error_corrupt, zip->zip);
        return nullptr;
    }
    // A directory said to reach past the archive's end cannot be read; it is
    // refused before any memory is taken for it.
    bool inside = std::uint64_t(zip->offset_to_start_of_cent_dir) + zip->size_of_cent_dir <=
                  std::uint64_t(zip->length);
    if (inside)
        zip->cd.resize(zip->size_of_cent_dir);
    if (!inside || std::fread(zip->cd.data(), 1, zip->cd.size(), zip->fp) != zip->cd.size()) {
        errormsg("Reading central directory", error_corrupt, zip->zip);
        return nullptr;
    }
    return zip;
}

const zip_entry *zip_read_entry(zip_archive &zip)
{
    std::size_t size = zip.cd.size();
    if (zip.cd_pos >= size)
        return nullptr;
    const unsigned char *p = zip.cd.data() + zip.cd_pos;
    if (zip.cd_pos + cent_header_size > size ||
        zip.cd_pos + cent_header_size + read_u16(p + 28) > size) {
        errormsg("Invalid filename length in directory", error_corrupt, zip.zip);
        return nullptr;
    }
    if (std::memcmp(p, cent_header_signature, 4) != 0) {
        errormsg("Invalid central directory header signature", error_corrupt, zip.zip);
        return nullptr;
    }
    zip_entry &e = zip.ent;
    e.cent_file_header_sig = read_u32(p);
    e.version_made_by = p[4];
    e.host_os = p[5];
    e.version_needed_to_extract = p[6];
    e.os_needed_to_extract = p[7];
    e.general_purpose_bit_flag = read_u16(p + 8);
    e.compression_method = read_u16(p + 10);
    e.last_mod_file_time = read_u16(p + 12);
    e.last_mod_file_date = read_u16(p + 14);
    e.crc32 = read_u32(p + 16);
    e.compressed_size = read_u32(p + 20);
    e.uncompressed_size = read_u32(p + 24);
    e.filename_length = read_u16(p + 28);
    e.extra_field_length = read_u16(p + 30);
    e.file_comment_length = read_u16(p + 32);
    e.disk_number_start = read_u16(p + 34);
    e.internal_file_attrib = read_u16(p + 36);
    e.external_file_attrib = read_u32(p + 38);
    e.offset_lcl_hdr_frm_frst_disk = read_u32(p + 42);
    e.name.assign(reinterpret_cast<const char *>(p + cent_header_size), e.filename_length);
    zip.cd_pos += cent_header_size + e.filename_length + e.extra_field_length + e.file_comment_length;
    return &e;
}

void zip_rewind(zip_archive &zip) { zip.cd_pos = 0; }

void zip_suspend(zip_archive &zip)
{
    if (zip.fp) {
        std::fclose(zip.fp);
        zip.fp = nullptr;
    }
}

int zip_read_compressed(zip_archive &zip, const zip_entry &ent, unsigned char *data)
{
    if (!seek_to_data(zip, ent))
        return -1;
    if (std::fread(data, 1, ent.compressed_size, zip.fp) != ent.compressed_size) {
        errormsg("Reading compressed data", error_corrupt, zip.zip);
        return -1;
    }
    return 0;
}

int zip_read_uncompressed(zip_archive &zip, const zip_entry &ent, unsigned char *data)
{
    switch (ent.compression_method) {
    case 0:
        if (ent.compressed_size != ent.uncompressed_size) {
            errormsg("Wrong uncompressed size in store compression", error_corrupt, zip.zip);
            return -3;
        }
        // Read from this disk, a member of another would give wrong bytes.
        if (ent.disk_number_start != zip.number_of_this_disk) {
            errormsg("Cannot span disks", error_unsupported, zip.zip);
            return -2;
        }
        return zip_read_compressed(zip, ent, data);
    case 8:
        if (ent.version_needed_to_extract > 20) {
            errormsg("Version too new", error_unsupported, zip.zip);
            return -2;
        }
        if (ent.os_needed_to_extract != 0) {
            errormsg("OS not supported", error_unsupported, zip.zip);
            return -2;
        }
        if (ent.disk_number_start != zip.number_of_this_disk) {
            errormsg("Cannot span disks", error_unsupported, zip.zip);
            return -2;
        }
        if (!seek_to_data(zip, ent))
            return -1;
        if (inflate_member(zip.fp, ent.compressed_size, data, ent.uncompressed_size) != 0) {
            errormsg("Inflating compressed data", error_corrupt, zip.zip);
            return -3;
        }
        return 0;
    default:
        errormsg("Compression method unsupported", error_unsupported, zip.zip);
        return -2;
    }
}

int load_zipped_file(const char *zip_path, const char *file_name, std::unique_ptr<unsigned char[]> &data,
                     std::uint32_t &length)
{
    zip_archive *zip = cache_open(zip_path);
    if (!zip)
        return -1;
    while (const zip_entry *ent = zip_read_entry(*zip)) {
        char crc_text[9];
        std::snprintf(crc_text, sizeof crc_text, "%08x", unsigned(ent->crc32));
        if (!name_matches(ent->name, file_name) && !(ent->crc32 != 0 && std::strcmp(crc_text, file_name) == 0))
            continue;
        loading_member = ent->offset_lcl_hdr_frm_frst_disk;
        struct end_of_member {
            ~end_of_member() { loading_member = -1; }
        } done;
        // A member on another disk of a split archive cannot be read here;
        // its sizes say nothing of this file.
        if (ent->disk_number_start != zip->number_of_this_disk) {
            errormsg("Cannot span disks", error_unsupported, zip->zip);
            cache_drop(zip);
            return -1;
        }
        if (!sizes_fit(*zip, *ent)) {
            errormsg("Member sizes larger than the archive can hold", error_corrupt, zip->zip);
            cache_drop(zip);
            return -1;
        }
        std::unique_ptr<unsigned char[]> buffer(new (std::nothrow) unsigned char[ent->uncompressed_size]);
        if (!buffer) {
            std::printf("load_zipped_file(): Unable to allocate %d bytes of RAM\n", int(ent->uncompressed_size));
            cache_drop(zip);
            return -1;
        }
        if (zip_read_uncompressed(*zip, *ent, buffer.get()) != 0) {
            cache_drop(zip);
            return -1;
        }
        length = ent->uncompressed_size;
        data = std::move(buffer);
        zip_suspend(*zip);
        return 0;
    }
    zip_suspend(*zip);
    return -1;
}

int checksum_zipped_file(const char *zip_path, const char *file_name, std::uint32_t &length, std::uint32_t &crc)
{
    zip_archive *zip = cache_open(zip_path);
    if (!zip)
        return -1;
    const zip_entry *found = nullptr;
    while (const zip_entry *ent = zip_read_entry(*zip))
        if (name_matches(ent->name, file_name)) {
            found = ent;
            break;
        }
    if (!found && crc != 0) {
        zip_rewind(*zip);
        while (const zip_entry *ent = zip_read_entry(*zip))
            if (ent->crc32 == crc) {
                found = ent;
                break;
            }
    }
    zip_suspend(*zip);
    if (!found)
        return -1;
    length = found->uncompressed_size;
    crc = found->crc32;
    return 0;
}

void unzip_cache_clear()
{
    for (auto &slot : cache)
        slot.reset();
    failures_told.clear();
}
