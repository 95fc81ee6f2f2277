// Weak stand-in for the backdrop loading of the artwork module (see
// artwork_services.h).
#include "chips/artwork_services.h"

#include "dos/log.h"

#include <map>
#include <string>
#include <vector>

namespace {

std::map<std::string, std::vector<unsigned char>> &pictures()
{
    // Built on the first call, so pictures can be registered even during another file's static
    // initialisation.
    static std::map<std::string, std::vector<unsigned char>> known;
    return known;
}

std::vector<unsigned char> loaded;
// -1 means no backdrop; a loaded picture with zero colours still counts as loaded.
int loaded_start = -1;

} // namespace

void provisional_backdrop(const char *file_name, const unsigned char *rgb, int count)
{
    if (!rgb) {
        pictures().clear();
        loaded.clear();
        loaded_start = -1;
        return;
    }
    // Copies the bytes, replacing an earlier picture of that name; a backdrop already loaded keeps
    // its own copy.
    pictures()[file_name] = std::vector<unsigned char>(rgb, rgb + 3 * count);
}

__attribute__((weak)) void backdrop_load(const char *file_name, unsigned start_pen, unsigned max_pens)
{
    // Dropped before the lookup, so a failed load leaves no backdrop rather than the previous one.
    loaded.clear();
    loaded_start = -1;
    const auto it = pictures().find(file_name);
    if (it == pictures().end())
        return;
    // Three bytes a colour: 768 bytes give 256 colours, which fit a max_pens of 256 but not 255.
    if (it->second.size() / 3 > max_pens) {
        log_printf("Too many colors in artwork.\n");
        return;
    }
    loaded = it->second;
    loaded_start = int(start_pen);
}

__attribute__((weak)) bool backdrop_colours(const unsigned char **rgb, int *count, int *start_pen)
{
    // On false the outputs stay unwritten; on true rgb points into loaded, valid only until the
    // next load or reset.
    if (loaded_start < 0)
        return false;
    *rgb = loaded.data();
    *count = int(loaded.size() / 3);
    *start_pen = loaded_start;
    return true;
}
