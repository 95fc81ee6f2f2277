// libpng behind the test helpers of libpng_io.h.
#include "libpng_io.h"

#include <libpng16/png.h>

#include <csetjmp>

namespace ref {

// Wraps libpng for the tests: write encodes a picture into a string, read decodes a file into
// 8-bit pixels. libpng hands its output piece by piece to append, which finds the string through
// the io pointer set by png_set_write_fn. Everything set on the info struct must be in place
// before png_write_info; the rows follow, then the end chunk.
static void append(png_structp png, png_bytep data, png_size_t length)
{
    auto *out = static_cast<std::string *>(png_get_io_ptr(png));
    out->append(reinterpret_cast<const char *>(data), length);
}
static void no_flush(png_structp) {}

std::string write(const picture &p)
{
    std::string out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports an error by jumping back here, so a failure in a later call ends in the empty
    // string.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return "";
    }
    png_set_write_fn(png, &out, append, no_flush);
    png_set_IHDR(png, info, png_uint_32(p.width), png_uint_32(p.height), p.bit_depth, p.color_type, p.interlace,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    std::vector<png_color> colours;
    // Takes whole triples only: 47 bytes would give 15 colours, with the last two bytes left out.
    for (std::size_t i = 0; i + 2 < p.palette.size(); i += 3)
        colours.push_back({p.palette[i], p.palette[i + 1], p.palette[i + 2]});
    if (!colours.empty())
        png_set_PLTE(png, info, colours.data(), int(colours.size()));
    if (!p.trans.empty())
        png_set_tRNS(png, info, p.trans.data(), int(p.trans.size()), nullptr);
    std::vector<png_text> texts;
    for (const auto &t : p.texts) {
        png_text text{};
        text.compression = PNG_TEXT_COMPRESSION_NONE;
        text.key = const_cast<char *>(t.first.c_str());
        text.text = const_cast<char *>(t.second.c_str());
        texts.push_back(text);
    }
    if (!texts.empty())
        png_set_text(png, info, texts.data(), int(texts.size()));
    if (p.with_time) {
        png_time t{2026, 12, 31, 17, 5, 9};
        png_set_tIME(png, info, &t);
    }
    // gAMA holds the gamma times 100000, so this is 0.45455.
    if (p.with_gamma)
        png_set_gAMA_fixed(png, info, 45455);
    if (p.with_phys)
        png_set_pHYs(png, info, 2835, 2835, PNG_RESOLUTION_METER);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, p.filters);
    if (p.compression_buffer)
        png_set_compression_buffer_size(png, p.compression_buffer);
    png_write_info(png, info);
    // png_write_info has already put out the header chunks, palette and texts, so the extras land
    // between those and the image data.
    for (const auto &c : p.extras)
        png_write_chunk(png, reinterpret_cast<png_const_bytep>(c.name.c_str()),
                        reinterpret_cast<png_const_bytep>(c.data.data()), c.data.size());
    // The row pointers refer straight to p.rows; nothing is copied.
    std::vector<png_bytep> rows;
    for (const auto &r : p.rows)
        rows.push_back(const_cast<png_bytep>(r.data()));
    png_write_image(png, rows.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

pixels read(const std::string &path, bool alpha)
{
    pixels out;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return out;
    image.format = alpha ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
    // PNG_IMAGE_SIZE depends on the format, so the format is set first. A 10 by 4 picture takes
    // 120 bytes as RGB and 160 with alpha.
    out.rgb.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, out.rgb.data(), 0, nullptr)) {
        png_image_free(&image);
        return {};
    }
    out.width = int(image.width);
    out.height = int(image.height);
    return out;
}

} // namespace ref
