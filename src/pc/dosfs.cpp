#include "pc/dosfs.h"

#include "pc/strcase.h"

#include <cerrno>
#include <cstring>
#include <dirent.h>

// The entry of the folder whose name equals the component without regard to
// case; the smallest such name when several do, so the choice never depends
// on the order of the folder. Empty when none matches.
static std::string find_in_folder(const std::string &folder, const std::string &component)
{
    DIR *dir = opendir(folder.empty() ? "." : folder.c_str());
    if (!dir)
        return {};
    std::string best;
    while (dirent *e = readdir(dir)) {
        if (stricmp(e->d_name, component.c_str()) == 0 && (best.empty() || best > e->d_name))
            best = e->d_name;
    }
    closedir(dir);
    return best;
}

std::string dos_find_path(const char *path)
{
    struct stat st;
    if (lstat(path, &st) == 0)
        return path;

    // Walk the components; `done` is the part already spelled as on disk.
    std::string rest = path, done;
    std::size_t pos = 0;
    if (!rest.empty() && rest[0] == '/') {
        done = "/";
        pos = 1;
    }
    while (pos <= rest.size()) {
        std::size_t slash = rest.find('/', pos);
        std::string component = rest.substr(pos, slash == std::string::npos ? std::string::npos : slash - pos);
        std::string folder = done;
        if (!component.empty() && component != "." && component != "..") {
            std::string candidate = folder + component;
            if (lstat(candidate.c_str(), &st) != 0) {
                std::string found = find_in_folder(folder, component);
                if (found.empty())
                    return done + rest.substr(pos);   // the rest does not exist
                component = found;
            }
        }
        done += component;
        if (slash == std::string::npos)
            break;
        done += '/';
        pos = slash + 1;
    }
    return done;
}

int dos_stat(const char *path, struct stat *st)
{
    if (stat(path, st) == 0)
        return 0;
    return stat(dos_find_path(path).c_str(), st);
}

// Creates every missing folder on the way to the file of the path.
static void make_folders_for(const std::string &path)
{
    for (std::size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1)) {
        std::string folder = path.substr(0, slash);
        if (mkdir(folder.c_str(), 0777) != 0 && errno != EEXIST)
            return;
    }
}

std::FILE *dos_fopen(const char *path, const char *mode)
{
    bool writes = std::strpbrk(mode, "wa") != nullptr;
    if (!writes)
        if (std::FILE *f = std::fopen(path, mode))
            return f;
    std::string found = dos_find_path(path);
    if (writes)
        make_folders_for(found);
    return std::fopen(found.c_str(), mode);
}
