// ZIP archives (single disk): an archive is opened with its whole central
// directory in memory, its entries are walked, and a member is read whole,
// stored or deflated. The two archives used last stay open in a cache, so
// that loading the many files of a set (and of its parent) opens each
// archive once.
#pragma once
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

// One entry of the central directory: the fields of its file header in
// order, and the member's name.
struct zip_entry {
    std::uint32_t cent_file_header_sig;
    std::uint8_t version_made_by;
    std::uint8_t host_os;
    std::uint8_t version_needed_to_extract;
    std::uint8_t os_needed_to_extract;
    std::uint16_t general_purpose_bit_flag;
    std::uint16_t compression_method;
    std::uint16_t last_mod_file_time;
    std::uint16_t last_mod_file_date;
    std::uint32_t crc32;
    std::uint32_t compressed_size;
    std::uint32_t uncompressed_size;
    std::uint16_t filename_length;
    std::uint16_t extra_field_length;
    std::uint16_t file_comment_length;
    std::uint16_t disk_number_start;
    std::uint16_t internal_file_attrib;
    std::uint32_t external_file_attrib;
    std::uint32_t offset_lcl_hdr_frm_frst_disk;
    std::string name;
};

// An open archive.
struct zip_archive {
    std::string zip;                  // the path it was opened by
    std::FILE *fp = nullptr;          // null while suspended
    long length = 0;                  // of the whole archive, in bytes
    std::vector<unsigned char> ecd;   // the end record as found, with its comment
    std::vector<unsigned char> cd;    // the central directory
    std::size_t cd_pos = 0;           // read position of the walk in cd
    zip_entry ent{};                  // the entry the walk is at

    // Fields of the end record.
    std::uint32_t end_of_cent_dir_sig = 0;
    std::uint16_t number_of_this_disk = 0;
    std::uint16_t number_of_disk_start_cent_dir = 0;
    std::uint16_t total_entries_cent_dir_this_disk = 0;
    std::uint16_t total_entries_cent_dir = 0;
    std::uint32_t size_of_cent_dir = 0;
    std::uint32_t offset_to_start_of_cent_dir = 0;
    std::uint16_t zipfile_comment_length = 0;
    const unsigned char *zipfile_comment = nullptr;   // inside ecd

    zip_archive() = default;
    zip_archive(const zip_archive &) = delete;
    zip_archive &operator=(const zip_archive &) = delete;
    ~zip_archive();                   // closes the stream
};
using zip_ptr = std::unique_ptr<zip_archive>;

// Opens the archive: reads the end record and the whole central directory;
// the walk starts at the first entry. Null on failure (reported).
zip_ptr zip_open(const char *path);
// Closes the stream and frees the archive.
inline void zip_close(zip_ptr zip) { zip.reset(); }

// The next entry of the walk, or null at the end of the directory or at a
// corrupt entry (reported). The entry stays valid until the next call.
const zip_entry *zip_read_entry(zip_archive &zip);
// Restarts the walk at the first entry.
void zip_rewind(zip_archive &zip);
// Closes the stream but keeps the archive; it is reopened when data is read.
void zip_suspend(zip_archive &zip);

// Reads the member's bytes as stored in the archive (compressed_size bytes)
// or uncompressed (uncompressed_size bytes) into data; 0 on success.
int zip_read_compressed(zip_archive &zip, const zip_entry &ent, unsigned char *data);
int zip_read_uncompressed(zip_archive &zip, const zip_entry &ent, unsigned char *data);

// Loads a member whole through the cache. The member is the first whose name
// after its last "/" equals file_name without regard to case, or whose
// non-zero CRC-32 written as "%08x" equals file_name. 0 with a new buffer
// and its length; -1 when not found or on any error.
int load_zipped_file(const char *zip_path, const char *file_name, std::unique_ptr<unsigned char[]> &data,
                     std::uint32_t &length);

// The uncompressed length and CRC-32 of a member, found by name, else by the
// CRC passed in (when that is non-zero), without reading it. 0 when found,
// -1 when not.
int checksum_zipped_file(const char *zip_path, const char *file_name, std::uint32_t &length,
                         std::uint32_t &crc);

// Closes both cached archives, and forgets the failures told (each failure
// is printed on the console once, however often it recurs; the log gets
// every one).
void unzip_cache_clear();
