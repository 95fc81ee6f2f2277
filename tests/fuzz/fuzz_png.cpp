// PNG pictures: the bytes as an artwork picture of the game, read from a
// file stream and again from an in-memory handle such as a ZIP member
// gives, palette pictures expanded to one byte per pixel with their unused
// colours dropped (as the artwork loader does); then the information pass
// over the same bytes.
#include "dos/fileio.h"
#include "fuzz_support.h"
#include "png.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::start();
    return 0;
}

namespace {

void read_picture(FakeFileHandle *file)
{
    png_info info;
    if (png_read_file(file, &info)) {
        if (info.color_type == 3 && png_expand_depth(&info))
            png_delete_unused_colors(&info);
        png_release(&info);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    fuzz::forget_caches();
    fuzz::write("ARTWORK/picture.png", data, size);
    if (FakeFileHandle *stream = osd_fopen(fuzz::fuzz_game_name, "picture.png", file_type_artwork, 0)) {
        read_picture(stream);
        osd_fclose(stream);
    }

    FakeFileHandle *member = fuzz::memory_handle(data, size);
    read_picture(member);
    osd_fclose(member);

    member = fuzz::memory_handle(data, size);
    png_info info{};
    png_read_info(member, &info);
    osd_fclose(member);
    return 0;
}
