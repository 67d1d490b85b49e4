// Procedural textures and PNG input/output through stb.
#include "engine/render/Texture.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <stb_image.h>
#include <stb_image_write.h>

namespace engine {

// Builds RGBA8 textures from solid colours, checkers, seeded noise or PNG files, and writes pixels
// back out as PNG. The generators start from one blank image and fill it through setPixel, which
// converts float colours to bytes. Versions come from one atomic counter shared by all textures,
// so concurrent creation still gives distinct numbers until it wraps. Writing encodes in memory
// first, then goes through a temporary file that is renamed or linked into place, except for
// devices and pipes, which are written directly.
uint32_t Texture::nextVersion() noexcept
{
    static std::atomic<uint32_t> counter{1};
    return counter++;
}

namespace {
// Adding 0.5 rounds to nearest instead of down: 0.5 becomes 127.5 + 0.5 = 128.
uint8_t toByte(float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

std::shared_ptr<Texture> blank(int w, int h, const char* name)
{
    auto t = std::make_shared<Texture>();
    t->name = name;
    t->width = w;
    t->height = h;
    // The cast comes first so the product is computed in size_t, not int. 255 in every byte is
    // opaque white.
    t->pixels.assign(static_cast<size_t>(w) * h * 4, 255);
    return t;
}

// Mixes the coordinates and seed with wrapping unsigned arithmetic, so equal inputs give equal
// values. The low 24 bits, which a float holds exactly, are scaled to 0..1 with both ends
// included.
float hashNoise(int x, int y, uint32_t seed)
{
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return static_cast<float>(h & 0xffffff) / static_cast<float>(0xffffff);
}
} // namespace

glm::vec4 Texture::pixel(int x, int y) const
{
    // Outside the image reads as transparent black; setPixel ignores such writes.
    if (x < 0 || y < 0 || x >= width || y >= height)
        return glm::vec4(0.0f);
    const uint8_t* p = &pixels[(static_cast<size_t>(y) * width + x) * 4];
    return glm::vec4(p[0], p[1], p[2], p[3]) / 255.0f;
}

// Leaves the version alone, so many edits can share one call to changed().
void Texture::setPixel(int x, int y, glm::vec4 c)
{
    if (x < 0 || y < 0 || x >= width || y >= height)
        return;
    uint8_t* p = &pixels[(static_cast<size_t>(y) * width + x) * 4];
    p[0] = toByte(c.r);
    p[1] = toByte(c.g);
    p[2] = toByte(c.b);
    p[3] = toByte(c.a);
}

std::shared_ptr<Texture> Texture::solid(glm::vec4 rgba, int size)
{
    auto t = blank(size, size, "Solid");
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            t->setPixel(x, y, rgba);
    return t;
}

std::shared_ptr<Texture> Texture::checker(int size, int cells, glm::vec4 a, glm::vec4 b)
{
    auto t = blank(size, size, "Checker");
    // At least one pixel, so the division below is never by zero. Integer division can yield more
    // cells than asked: size 10 with 4 cells gives 2-pixel cells, five across.
    int cell = std::max(1, size / std::max(1, cells));
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            t->setPixel(x, y, ((x / cell + y / cell) % 2) ? b : a);
    return t;
}

std::shared_ptr<Texture> Texture::noise(int size, uint32_t seed, glm::vec4 a, glm::vec4 b, float scale)
{
    auto t = blank(size, size, "Noise");
    // Two octaves of smoothly interpolated lattice noise, wrapping so the texture tiles.
    auto octave = [&](float fx, float fy, int period) {
        int x0 = static_cast<int>(std::floor(fx)), y0 = static_cast<int>(std::floor(fy));
        float tx = fx - x0, ty = fy - y0;
        // Smoothstep flattens the slope at lattice points, which hides creases between cells: 0.25
        // becomes about 0.156.
        tx = tx * tx * (3 - 2 * tx);
        ty = ty * ty * (3 - 2 * ty);
        // The second modulo brings negatives into range: with period 8, -1 maps to 7 and 8 to 0,
        // so the right edge blends into the left.
        auto at = [&](int x, int y) { return hashNoise(((x % period) + period) % period, ((y % period) + period) % period, seed); };
        float top = at(x0, y0) + (at(x0 + 1, y0) - at(x0, y0)) * tx;
        float bottom = at(x0, y0 + 1) + (at(x0 + 1, y0 + 1) - at(x0, y0 + 1)) * tx;
        return top + (bottom - top) * ty;
    };
    // The period must be whole for the lattice to close on itself at the edge; a scale below 1
    // becomes 1.
    int period = std::max(1, static_cast<int>(scale));
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float fx = static_cast<float>(x) / size * period, fy = static_cast<float>(y) / size * period;
            // Doubling both coordinates and period keeps the finer octave tiling at the same
            // edges. The weights sum to 1, so n stays between 0 and 1.
            float n = 0.65f * octave(fx, fy, period) + 0.35f * octave(fx * 2, fy * 2, period * 2);
            t->setPixel(x, y, a + (b - a) * n);
        }
    return t;
}

std::shared_ptr<Texture> Texture::fromPng(const std::string& path)
{
    int w = 0, h = 0, n = 0;
    // Asking for 4 channels makes stb expand grey or RGB files, so the buffer is w * h * 4 bytes
    // whatever the file holds.
    unsigned char* data = stbi_load(path.c_str(), &w, &h, &n, 4);
    if (!data)
        return nullptr;
    auto t = std::make_shared<Texture>();
    t->name = path;
    t->width = w;
    t->height = h;
    t->pixels.assign(data, data + static_cast<size_t>(w) * h * 4);
    stbi_image_free(data);
    return t;
}

namespace {

// Every byte out, or why not.
bool writeAll(int fd, const std::vector<unsigned char>& bytes, std::string& why)
{
    size_t done = 0;
    while (done < bytes.size()) {
        // write may accept only part of the data, so each turn resumes after the bytes already
        // taken.
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        // Zero counts as failure as well, or the loop could spin without progress.
        if (n <= 0) {
            why = n < 0 ? std::strerror(errno) : "nothing was written";
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

} // namespace

bool Texture::writePng(const std::string& path, int width, int height, const uint8_t* rgba, std::string* error,
                       Replace replace)
{
    // Returns false in every case, so callers can end with "ok || fail(why)".
    auto fail = [&](const std::string& why) {
        if (error)
            *error = "cannot write " + path + ": " + why;
        return false;
    };
    std::vector<unsigned char> png;
    // Captures nothing, so it converts to the plain function pointer stb expects; the vector
    // arrives as the context argument.
    auto collect = [](void* out, void* data, int size) {
        auto* bytes = static_cast<unsigned char*>(data);
        static_cast<std::vector<unsigned char>*>(out)->insert(static_cast<std::vector<unsigned char>*>(out)->end(),
                                                               bytes, bytes + size);
    };
    if (!stbi_write_png_to_func(collect, &png, width, height, 4, rgba, width * 4) || png.empty())
        return fail("the picture could not be encoded");

    struct stat existing {};
    // lstat looks at the name itself, so even a dangling symlink counts as existing.
    const bool exists = ::lstat(path.c_str(), &existing) == 0;
    if (exists && replace == Replace::NewFileOnly)
        return fail("a file of that name is already there");
    std::string why;
    if (exists && !S_ISREG(existing.st_mode) && !S_ISLNK(existing.st_mode)) {
        // A device or pipe named on purpose: written in place, nothing to rename.
        int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
        if (fd < 0)
            return fail(std::strerror(errno));
        bool ok = writeAll(fd, png, why);
        // close can report a late write error; an earlier reason is kept over it.
        if (::close(fd) != 0 && ok) {
            why = std::strerror(errno);
            ok = false;
        }
        return ok || fail(why);
    }

    // Placed in the target's directory because neither rename nor link can cross file systems.
    std::string temporary = path + ".partial-XXXXXX";
    int fd = ::mkstemp(temporary.data());
    if (fd < 0)
        return fail(std::strerror(errno));
    ::fchmod(fd, 0644);
    bool ok = writeAll(fd, png, why);
    // Flushed before the name is put in place, so a crash should not leave the final name on
    // unwritten data.
    if (ok && ::fsync(fd) != 0) {
        why = std::strerror(errno);
        ok = false;
    }
    if (::close(fd) != 0 && ok) {
        why = std::strerror(errno);
        ok = false;
    }
    // rename swaps the name in one step, and replaces a symlink itself rather than the file it
    // points to.
    if (ok && replace == Replace::Allowed && ::rename(temporary.c_str(), path.c_str()) != 0) {
        why = std::strerror(errno);
        ok = false;
    }
    // A hard link never replaces a name that appeared meanwhile, nor follows a symlink.
    if (ok && replace == Replace::NewFileOnly && ::link(temporary.c_str(), path.c_str()) != 0) {
        why = errno == EEXIST ? "a file of that name is already there" : std::strerror(errno);
        ok = false;
    }
    // After a link the temporary is a second name for the finished file, and after a failure it is
    // a leftover; a successful rename has already used it up.
    if (!ok || replace == Replace::NewFileOnly)
        ::unlink(temporary.c_str());
    return ok || fail(why);
}

} // namespace engine
