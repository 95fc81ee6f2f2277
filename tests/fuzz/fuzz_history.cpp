// The history and information databases: the bytes as both files, then the
// text of every game of the fuzz list into buffers of 1, 64 and 16,384
// bytes, each exactly that large, so that a write past its end is caught.
#include "datafile.h"
#include "fuzz_support.h"

#include <cstdlib>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::start();
    history_filename = fuzz::path("history.dat");
    rorudovu_filename = fuzz::path("rorudovu.dat");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    fuzz::forget_caches();
    fuzz::write("history.dat", data, size);
    fuzz::write("rorudovu.dat", data, size);
    datafile_forget_indexes();
    for (const game_driver *game : {&fuzz::fuzz_game, &fuzz::fuzz_clone})
        for (std::size_t length : {std::size_t(1), std::size_t(64), std::size_t(16384)}) {
            std::vector<char> buffer(length);
            datafile_load_history(game, buffer.data(), length);
            if (std::memchr(buffer.data(), 0, length) == nullptr)
                std::abort();   // the text must end inside the buffer
        }
    return 0;
}
