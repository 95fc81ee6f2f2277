// The language file: the bytes as an open stream handed to the UI-strings
// reader, then every text served, so that a bad translation shows up where
// it is read.
#include "dos/fileio.h"
#include "fuzz_support.h"
#include "ui_text.h"

#include <cstdio>
#include <cstring>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::start();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    fuzz::write("lang.lng", data, size);
    auto *file = new FakeFileHandle;
    file->file = std::fopen(fuzz::path("lang.lng").c_str(), "rb");
    if (!file->file) {
        delete file;
        return 0;
    }
    uisting_init(file);
    osd_fclose(file);
    std::size_t total = 0;
    for (int i = 0; i < UI_TEXT_COUNT; i++)
        total += std::strlen(ui_get_string(i));
    if (total == 0)
        __builtin_trap();   // the built-in texts alone are longer
    // The one text used as a format takes exactly one string.
    char out[600];
    std::snprintf(out, sizeof out, ui_get_string(UIS_LEGAL_WARNING), "game");
    ui_strings_free();
    return 0;
}
