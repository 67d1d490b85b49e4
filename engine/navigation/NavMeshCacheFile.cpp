// The mesh file: a header, then each mesh's key, length, checksum and bytes. Any mismatch reads as damage.
#include "engine/navigation/NavMeshCacheFile.h"

#include <atomic>
#include <cstring>
#include <fstream>
#include <system_error>

#include <unistd.h>

#include "engine/platform/BoundedFile.h"
#include "engine/platform/Fnv.h"

namespace engine {

namespace {

// Stores built meshes in one file and reads them back by key. readAll loads and checks the whole
// file, and both find and store go through it, so one bad mesh spoils the lookup of the others
// too. store puts the new mesh in front of the kept ones, writes all of them to a temporary file
// and renames that into place. Numbers are written in the machine's own byte order, without
// padding.
constexpr char kMagic[8] = {'C', 'O', 'L', 'N', 'A', 'V', 'M', '1'};

uint64_t checksum(const unsigned char* p, size_t n)
{
    Fnv h;
    h.bytes(p, n);
    return h.h;
}

// Appends raw bytes; resize and copy keep GCC's bounds checks quiet where insert does not.
void append(std::vector<unsigned char>& out, const void* p, size_t n)
{
    size_t at = out.size();
    out.resize(at + n);
    if (n)
        std::memcpy(out.data() + at, p, n);
}

template <class T>
void put(std::vector<unsigned char>& out, T v)
{
    append(out, &v, sizeof v);
}

// at does not pass data.size(), so the subtraction cannot wrap. A failed get leaves both at and v
// as they were.
struct Reader {
    const std::vector<unsigned char>& data;
    size_t at = 0;
    template <class T>
    bool get(T& v)
    {
        if (data.size() - at < sizeof v)
            return false;
        std::memcpy(&v, data.data() + at, sizeof v);
        at += sizeof v;
        return true;
    }
};

} // namespace

// Entries read before the damage stay in out when this returns false, so callers must discard
// them. An absent file gives false without touching why.
bool NavMeshCacheFile::readAll(std::vector<Entry>& out, std::string* why) const
{
    std::vector<unsigned char> data;
    std::string refused;
    auto damaged = [&](const std::string& what) {
        if (why)
            *why = file_.string() + " is damaged (" + what + ")";
        return false;
    };
    switch (readDataFile(file_, kMaxFileBytes, data, refused)) {
    case DataFileRead::Absent: return false;
    case DataFileRead::Refused:
        if (why)
            *why = refused;
        return false;
    case DataFileRead::Read: break;
    }
    if (data.size() < sizeof kMagic || std::memcmp(data.data(), kMagic, sizeof kMagic) != 0)
        return damaged("not a navigation mesh file");
    Reader r{data, sizeof kMagic};
    uint32_t count = 0;
    if (!r.get(count) || count > kMaxMeshes)
        return damaged("no count of meshes, or too many");
    for (uint32_t i = 0; i < count; ++i) {
        Entry e;
        uint64_t size = 0, sum = 0;
        // The gets run first, in file order; size is then held against the bytes left after them,
        // before anything is allocated from it.
        if (!r.get(e.key) || !r.get(size) || !r.get(sum) || size > data.size() - r.at)
            return damaged("mesh " + std::to_string(i + 1) + " is cut short");
        e.bytes.assign(data.begin() + static_cast<std::ptrdiff_t>(r.at),
                       data.begin() + static_cast<std::ptrdiff_t>(r.at + size));
        r.at += size;
        if (checksum(e.bytes.data(), e.bytes.size()) != sum)
            return damaged("mesh " + std::to_string(i + 1) + " does not match its checksum");
        out.push_back(std::move(e));
    }
    // damaged returns false, so leftover bytes fail the read.
    return r.at == data.size() || damaged("bytes after the last mesh");
}

NavMeshCacheFile::Found NavMeshCacheFile::find(uint64_t key, std::vector<unsigned char>& out, std::string* why) const
{
    std::error_code ec;
    // Asks about the entry itself and not a link's target, so a dangling link is not taken for
    // NoFile.
    if (!std::filesystem::exists(std::filesystem::symlink_status(file_, ec)))
        return Found::NoFile;
    std::vector<Entry> all;
    std::string problem;
    if (!readAll(all, &problem)) {
        if (why)
            *why = problem.empty() ? file_.string() + " is damaged (it went while it was read)" : problem;
        return Found::Damaged;
    }
    for (Entry& e : all)
        if (e.key == key) {
            out = std::move(e.bytes);
            return Found::Yes;
        }
    return Found::NoMatch;
}

std::filesystem::path NavMeshCacheFile::setAside(std::string& why) const { return setDataFileAside(file_, why); }

bool NavMeshCacheFile::store(uint64_t key, std::span<const unsigned char> mesh, std::string& why) const
{
    std::vector<Entry> kept;
    if (!readAll(kept))
        kept.clear(); // a damaged file is replaced whole
    // Removing the key first keeps keys unique. With 12 other meshes stored, the cut to 11 drops
    // the last, which was stored longest ago; if the key was among the 12, no other mesh is lost.
    std::erase_if(kept, [&](const Entry& e) { return e.key == key; });
    if (kept.size() >= kMaxMeshes)
        kept.resize(kMaxMeshes - 1);
    // 24 is the key, length and checksum at 8 bytes each: a lone mesh of 1000 bytes makes 8 + 4 +
    // 24 + 1000 = 1036.
    size_t total = sizeof kMagic + sizeof(uint32_t) + 24 + mesh.size();
    for (const Entry& e : kept)
        total += 24 + e.bytes.size();
    std::vector<unsigned char> data;
    data.reserve(total);
    append(data, kMagic, sizeof kMagic);
    put(data, static_cast<uint32_t>(kept.size() + 1));
    auto add = [&](uint64_t k, const unsigned char* p, size_t n) {
        put(data, k);
        put(data, static_cast<uint64_t>(n));
        put(data, checksum(p, n));
        append(data, p, n);
    };
    add(key, mesh.data(), mesh.size());
    for (const Entry& e : kept)
        add(e.key, e.bytes.data(), e.bytes.size());

    // Beside the target, so that the rename stays in one directory and can replace the file in a
    // single step.
    std::filesystem::path temp = file_;
    static std::atomic<unsigned> writes{0}; // two runtimes of one process may write at once
    temp += ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(writes++);
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
        // Pushes the buffered bytes out now, so that a full disk shows in the test below and not
        // in the destructor, which reports nothing.
        out.flush();
        if (!out) {
            why = "cannot write " + temp.string();
            std::error_code ec;
            std::filesystem::remove(temp, ec);
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(temp, file_, ec);
    if (ec) {
        // Built before the remove, which overwrites ec.
        why = "cannot replace " + file_.string() + " (" + ec.message() + ")";
        std::filesystem::remove(temp, ec);
        return false;
    }
    return true;
}

} // namespace engine
