// WAV samples: the bytes as a sample of the game's folder set, loaded
// through load_samples (a file stream, with a shared set behind it), then
// read again by read_wav_sample from an in-memory handle such as a ZIP
// member gives.
#include "common.h"
#include "dos/config.h"
#include "dos/fileio.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::start();
    options.samples = 1;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    fuzz::forget_caches();
    fuzz::write("samples/fuzzgame/hit.wav", data, size);
    static const char *const names[] = {"*shared", "hit.wav", "absent.wav", nullptr};
    free_samples(load_samples(names, fuzz::fuzz_game_name));

    FakeFileHandle *member = fuzz::memory_handle(data, size);
    read_wav_sample(member);
    osd_fclose(member);
    return 0;
}
