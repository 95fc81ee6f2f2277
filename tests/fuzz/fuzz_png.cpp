// PNG pictures: the bytes as an artwork picture of the game, read from a
// file stream and again from an in-memory handle such as a ZIP member
// gives, palette pictures expanded to one byte per pixel with their unused
// colours dropped (as the artwork loader does); then the information pass
// over the same bytes; last, the file as the backdrop and the overlay of a
// small 8-bit and 16-bit screen, through the artwork loader.
#include "artwork.h"
#include "dos/config.h"
#include "dos/fileio.h"
#include "dos/video.h"
#include "fuzz_support.h"
#include "png.h"
#include "xobu.h"

#include <vector>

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

// The picture as artwork of a 40 x 30 screen at 8 and 16 bits.
void load_as_artwork()
{
    static machine_driver drv{};
    static machine_record machine{};
    static std::vector<std::uint32_t> pens(3 + 32768);
    static std::vector<std::uint8_t> display(65536 * 3);
    drv.screen_width = 40;
    drv.screen_height = 30;
    machine_record *saved = Machine;
    std::uint8_t *saved_palette = current_palette;
    const int saved_total = total_pens, saved_modifiable = modifiable_palette, saved_artwork = options.use_artwork;
    machine = machine_record{};
    machine.drv = &drv;
    machine.gamedrv = &fuzz::fuzz_game;
    Machine = &machine;
    current_palette = display.data();
    total_pens = 65536;
    modifiable_palette = 1;
    options.use_artwork = 1;
    for (int depth : {8, 16}) {
        machine.color_depth = depth;
        drv.total_colors = depth == 8 ? 256 : unsigned(pens.size());
        for (std::size_t i = 0; i < pens.size(); i++)
            pens[i] = std::uint32_t(depth == 8 ? i & 0xFF : i);
        machine.pens = pens.data();
        backdrop_load("picture", 3, depth == 8 ? 200 : 32768);
        overlay_load("picture", 3, depth == 8 ? 200 : 32768);
        artwork_remap();
        if (artwork_bitmap) {
            osd_bitmap *game = osd_alloc_bitmap(40, 30, depth);
            artwork_draw(artwork_bitmap, game, 1);
            osd_free_bitmap(game);
        }
        artwork_kill();
    }
    Machine = saved;
    current_palette = saved_palette;
    total_pens = saved_total;
    modifiable_palette = saved_modifiable;
    options.use_artwork = saved_artwork;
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

    load_as_artwork();
    return 0;
}
