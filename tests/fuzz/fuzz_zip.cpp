// The ZIP reader: the bytes as an archive, walked entry by entry, each of
// the first members loaded by name and by CRC and checksummed without being
// read, then identified as the "-romident" walk does.
#include "dos/fronthlp.h"
#include "fuzz_support.h"
#include "unzip.h"

#include <cstdio>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::start();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    fuzz::forget_caches();
    fuzz::write("set.zip", data, size);
    const std::string archive = fuzz::path("set.zip");

    struct member {
        std::string name;
        std::uint32_t crc;
    };
    std::vector<member> members;
    if (zip_ptr zip = zip_open(archive.c_str())) {
        while (const zip_entry *e = zip_read_entry(*zip))
            if (members.size() < 4)
                members.push_back({e->name, e->crc32});
    }
    members.push_back({"absent.rom", 0x12345678});

    for (const member &m : members) {
        std::unique_ptr<unsigned char[]> bytes;
        std::uint32_t length = 0, crc = m.crc;
        std::string base = m.name.substr(m.name.rfind('/') + 1);
        load_zipped_file(archive.c_str(), base.c_str(), bytes, length);
        char crc_name[9];
        std::snprintf(crc_name, sizeof crc_name, "%08x", unsigned(m.crc));
        load_zipped_file(archive.c_str(), crc_name, bytes, length);
        checksum_zipped_file(archive.c_str(), base.c_str(), length, crc);
        crc = m.crc;
        checksum_zipped_file(archive.c_str(), "other.rom", length, crc);
    }
    unzip_cache_clear();
    identify_path(archive.c_str(), true);
    return 0;
}
