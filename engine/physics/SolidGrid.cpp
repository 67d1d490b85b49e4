// Cells on the ground plane for a character's candidate gathering: statics built once, moving bodies each step.
#include "engine/physics/backend/SolidGrid.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/backend/BulletWorld.h"

namespace engine::physics_detail {

namespace {

// Past this many cells a static is looked at by every query rather than filed in each.
constexpr int kLargeCells = 64;
// How far round a walker's query its kept statics reach: at a walk, some twenty steps between gatherings.
constexpr float kNearbyRoom = 2.0f;
// Moving bodies are filed by centre in cells this wide; a body wider than a cell is looked at always.
constexpr float kMovingCell = 4.0f;
// Room around the filed bodies, so what moves a little during a step stays inside the grid.
constexpr float kMargin = 16.0f;
// Bounds both grids: nx and nz are worked out only after the cell width has been doubled until
// (width / cell + 1) * (depth / cell + 1) fits, so nx * nz cannot overflow an int.
constexpr int kMaxCells = 1 << 20;

// Triggers pass neither way. The broadphase handle is checked here because entryOf reads through
// it unchecked.
bool solidEntry(const Body& b, bool statics)
{
    if (!b.inWorld || !b.object || !b.object->getBroadphaseHandle())
        return false;
    if (statics)
        return b.kind == BodyKind::Static;
    return b.kind == BodyKind::Dynamic || b.kind == BodyKind::Kinematic || b.kind == BodyKind::Character;
}

// Copies the bounds the broadphase holds now; a body re-bounded later has to be filed or reported
// again.
SolidGrid::Entry entryOf(const Body& b)
{
    const btBroadphaseProxy* p = b.object->getBroadphaseHandle();
    SolidGrid::Entry e;
    e.lo = p->m_aabbMin;
    e.hi = p->m_aabbMax;
    e.object = b.object.get();
    e.serial = b.serial;
    return e;
}

bool meets(const SolidGrid::Entry& e, const btVector3& lo, const btVector3& hi)
{
    return e.lo.x() <= hi.x() && e.hi.x() >= lo.x() && e.lo.y() <= hi.y() && e.hi.y() >= lo.y() &&
           e.lo.z() <= hi.z() && e.hi.z() >= lo.z();
}

// The ground a set of entries stands on, across (x) and along (z).
struct Extent {
    // Starts inside out, so the first entry taken sets all four sides.
    float x0 = 1e30f, z0 = 1e30f, x1 = -1e30f, z1 = -1e30f;
    void take(const SolidGrid::Entry& e)
    {
        x0 = std::min(x0, float(e.lo.x()));
        z0 = std::min(z0, float(e.lo.z()));
        x1 = std::max(x1, float(e.hi.x()));
        z1 = std::max(z1, float(e.hi.z()));
    }
};

} // namespace

namespace {

// floor clamped to 0..n-1 without the library call: below 0 (or NaN) clamps to 0 anyway, so truncating will do.
int cellIndex(float at, int n) noexcept
{
    // Written as a negated test so that NaN, which fails every comparison, lands in cell 0 too.
    if (!(at > 0.0f))
        return 0;
    // Compared as float before the cast, since converting a float too big for int is undefined. n
    // must be at least 1; with n at 0 this would give -1, so queries test nx first.
    return at < static_cast<float>(n) ? std::min(static_cast<int>(at), n - 1) : n - 1;
}

} // namespace

int SolidGrid::Area::column(float x) const noexcept { return cellIndex((x - x0) / cell, nx); }

int SolidGrid::Area::row(float z) const noexcept { return cellIndex((z - z0) / cell, nz); }

// Renumbers every static from scratch, dropping the blanked entries and folding the late ones into
// the grid.
void SolidGrid::buildStatics(const std::vector<std::unique_ptr<Body>>& bodies)
{
    staticsStale_ = false;
    // Nearby lists hold indices into staticEntries_, which are about to change meaning; a new
    // revision makes gather refill them.
    ++staticRevision_;
    staticEntries_.clear();
    staticLarge_.clear();
    staticLate_.clear();
    Extent ground;
    float covered = 0;
    for (const auto& b : bodies) {
        if (!solidEntry(*b, true))
            continue;
        b->gridSlot = static_cast<int>(staticEntries_.size());
        staticEntries_.push_back(entryOf(*b));
        const Entry& e = staticEntries_.back();
        ground.take(e);
        covered += float((e.hi.x() - e.lo.x()) * (e.hi.z() - e.lo.z()));
    }
    // Stamp 0 means not yet met: eachStatic raises stamp_ before using it and skips 0 when it
    // wraps.
    staticStamp_.assign(staticEntries_.size(), 0);
    stamp_ = 0;
    statics_ = {};
    staticFirst_.assign(1, 0);
    staticIndex_.clear();
    if (staticEntries_.empty())
        return;
    // Cells about half a typical static across, but never so many that the grid outweighs the bodies.
    const float width = std::max(ground.x1 - ground.x0, 1.0f), depth = std::max(ground.z1 - ground.z0, 1.0f);
    // Four statics of 20 by 20 cover 1600, so 400 each; the root is 20, and half of that gives
    // cells 10 wide.
    float cell = std::clamp(std::sqrt(covered / float(staticEntries_.size())) * 0.5f, 2.0f, 64.0f);
    // Ground of 10000 by 10000 with cells 2 wide would need 5001 * 5001 cells; doubling stops at
    // 16, with 626 * 626.
    while ((width / cell + 1) * (depth / cell + 1) > kMaxCells)
        cell *= 2;
    statics_.x0 = ground.x0;
    statics_.z0 = ground.z0;
    statics_.cell = cell;
    statics_.nx = static_cast<int>(width / cell) + 1;
    statics_.nz = static_cast<int>(depth / cell) + 1;
    // Counted, then filled: each cell's entries lie together, in creation order.
    std::vector<int> count(static_cast<size_t>(statics_.nx * statics_.nz) + 1, 0);
    // Gives the inclusive range of cells under the entry, and false if there are too many to file
    // it in each. Counting and filling both go by this answer, so they must agree on it.
    auto span = [&](const Entry& e, int& c0, int& c1, int& r0, int& r1) {
        c0 = statics_.column(e.lo.x());
        c1 = statics_.column(e.hi.x());
        r0 = statics_.row(e.lo.z());
        r1 = statics_.row(e.hi.z());
        return (c1 - c0 + 1) * (r1 - r0 + 1) <= kLargeCells;
    };
    int c0, c1, r0, r1;
    for (size_t i = 0; i < staticEntries_.size(); ++i) {
        if (!span(staticEntries_[i], c0, c1, r0, r1)) {
            staticLarge_.push_back(static_cast<int>(i));
            continue;
        }
        // Counted one place further on, so the running sum turns counts into starts: cells holding
        // 2, 0 and 3 entries give 0, 2, 0, 3, then 0, 2, 2, 5, and the last cell owns places 2 to
        // 4.
        for (int r = r0; r <= r1; ++r)
            for (int c = c0; c <= c1; ++c)
                ++count[static_cast<size_t>(r * statics_.nx + c) + 1];
    }
    for (size_t k = 1; k < count.size(); ++k)
        count[k] += count[k - 1];
    // Copied before filling, because the fill uses count as write positions and moves each one on.
    staticFirst_ = count;
    staticIndex_.assign(static_cast<size_t>(count.back()), 0);
    for (size_t i = 0; i < staticEntries_.size(); ++i) {
        if (!span(staticEntries_[i], c0, c1, r0, r1))
            continue;
        for (int r = r0; r <= r1; ++r)
            for (int c = c0; c <= c1; ++c)
                staticIndex_[static_cast<size_t>(count[static_cast<size_t>(r * statics_.nx + c)]++)] = static_cast<int>(i);
    }
}

// Adds a static without rebuilding: it goes on a list that every query walks whole. That list may
// grow to 64 or an eighth of the entries, whichever is more (125 for 1000), before the next gather
// rebuilds instead.
void SolidGrid::staticAdded(Body& body)
{
    if (staticsStale_ || !solidEntry(body, true))
        return;
    if (staticLate_.size() >= std::max<size_t>(64, staticEntries_.size() / 8)) {
        staticsStale_ = true;
        return;
    }
    // Without this a walker still inside its kept room would not see the new static.
    ++staticRevision_;
    body.gridSlot = static_cast<int>(staticEntries_.size());
    staticLate_.push_back(body.gridSlot);
    staticEntries_.push_back(entryOf(body));
    staticStamp_.push_back(0);
}

// Blanks the entry rather than erasing it, so the indices in cells, late lists and Nearby lists
// stay right. Queries skip entries with no object, so the revision need not change.
void SolidGrid::staticRemoved(const Body& body)
{
    if (staticsStale_)
        return;
    // The slot may be unset or date from an earlier numbering; the entry is blanked only if it
    // still holds this very object.
    if (body.gridSlot >= 0 && static_cast<size_t>(body.gridSlot) < staticEntries_.size() &&
        staticEntries_[static_cast<size_t>(body.gridSlot)].object == body.object.get())
        staticEntries_[static_cast<size_t>(body.gridSlot)].object = nullptr;
}

// Unlike column and row, which clamp to the edge, this gives -1 for a centre off the area. A body
// filed in an edge cell from far away could be missed by a query near it.
int SolidGrid::cellOf(const Entry& e) const noexcept
{
    float x = float(e.lo.x() + e.hi.x()) * 0.5f, z = float(e.lo.z() + e.hi.z()) * 0.5f;
    if (moving_.nx == 0 || x < moving_.x0 || z < moving_.z0 || x >= moving_.x0 + moving_.cell * moving_.nx ||
        z >= moving_.z0 + moving_.cell * moving_.nz)
        return -1;
    return moving_.row(z) * moving_.nx + moving_.column(x);
}

// Puts the entry at the head of its cell's chain, which runs through next as indices and ends at
// -1. It overwrites cell, so an entry already filed must be unlinked first.
void SolidGrid::link(int index)
{
    Entry& e = movingEntries_[static_cast<size_t>(index)];
    e.cell = cellOf(e);
    if (e.cell < 0) {
        movingOutside_.push_back(index);
        return;
    }
    e.next = movingHead_[static_cast<size_t>(e.cell)];
    movingHead_[static_cast<size_t>(e.cell)] = index;
}

void SolidGrid::unlink(int index)
{
    Entry& e = movingEntries_[static_cast<size_t>(index)];
    if (e.cell < 0) {
        std::erase(movingOutside_, index);
        return;
    }
    // Points at whichever int holds the index, head or next, so the first in a chain needs no
    // special case. The entry must be in the chain its cell names, or the walk runs off the end.
    int* at = &movingHead_[static_cast<size_t>(e.cell)];
    while (*at != index)
        at = &movingEntries_[static_cast<size_t>(*at)].next;
    *at = e.next;
    e.next = -1;
}

void SolidGrid::buildMoving(const std::vector<std::unique_ptr<Body>>& bodies)
{
    movingStale_ = false;
    movingEntries_.clear();
    movingLarge_.clear();
    movingOutside_.clear();
    movingReach_ = 0;
    Extent ground;
    // Starting from the statics' ground keeps bodies that roam the level inside the area; gather
    // therefore builds the statics first.
    if (statics_.nx)
        ground = {statics_.x0, statics_.z0, statics_.x0 + statics_.cell * statics_.nx, statics_.z0 + statics_.cell * statics_.nz};
    // The full list of bodies is walked only when membership changed; other rebuilds reuse the
    // kept pointers.
    if (membersStale_) {
        membersStale_ = false;
        movingBodies_.clear();
        for (const auto& b : bodies)
            if (solidEntry(*b, false))
                movingBodies_.push_back(b.get());
    }
    for (Body* b : movingBodies_) {
        b->gridSlot = static_cast<int>(movingEntries_.size());
        movingEntries_.push_back(entryOf(*b));
        ground.take(movingEntries_.back());
    }
    moving_ = {};
    moving_.cell = kMovingCell;
    if (!movingEntries_.empty()) {
        moving_.x0 = ground.x0 - kMargin;
        moving_.z0 = ground.z0 - kMargin;
        const float width = ground.x1 - ground.x0 + 2 * kMargin, depth = ground.z1 - ground.z0 + 2 * kMargin;
        while ((width / moving_.cell + 1) * (depth / moving_.cell + 1) > kMaxCells)
            moving_.cell *= 2;
        moving_.nx = static_cast<int>(width / moving_.cell) + 1;
        moving_.nz = static_cast<int>(depth / moving_.cell) + 1;
    }
    movingHead_.assign(static_cast<size_t>(moving_.nx * moving_.nz), -1);
    for (size_t i = 0; i < movingEntries_.size(); ++i) {
        Entry& e = movingEntries_[i];
        // Half the wider side is held against a whole cell: with cells 4 wide, a body 7 across
        // (3.5) is filed and one 9 across (4.5) goes to the large list.
        float half = float(std::max(e.hi.x() - e.lo.x(), e.hi.z() - e.lo.z())) * 0.5f;
        if (half > moving_.cell) {
            e.cell = -2;
            movingLarge_.push_back(static_cast<int>(i));
            continue;
        }
        movingReach_ = std::max(movingReach_, half);
        link(static_cast<int>(i));
    }
}

// Follows one body whose broadphase bounds have just been renewed. Nothing is done while a rebuild
// is due, as that reads the bounds afresh.
void SolidGrid::moved(const Body& body)
{
    if (movingStale_ || body.gridSlot < 0 || static_cast<size_t>(body.gridSlot) >= movingEntries_.size())
        return;
    Entry& e = movingEntries_[static_cast<size_t>(body.gridSlot)];
    // The slot now belongs to another body, so the numbering can't be relied on and all are filed
    // again.
    if (e.object != body.object.get()) {
        movingStale_ = true;
        return;
    }
    const btBroadphaseProxy* p = body.object->getBroadphaseHandle();
    e.lo = p->m_aabbMin;
    e.hi = p->m_aabbMax;
    if (e.cell == -2)
        return;
    float half = float(std::max(e.hi.x() - e.lo.x(), e.hi.z() - e.lo.z())) * 0.5f;
    // gather widens its search by movingReach_ only, so a body grown past it could be missed from
    // a neighbouring cell.
    if (half > movingReach_) {
        movingStale_ = true;
        return;
    }
    // The bounds are new but e.cell is still where the entry was filed, which unlink needs; link
    // then sets the new cell.
    if (cellOf(e) != e.cell) {
        unlink(body.gridSlot);
        link(body.gridSlot);
    }
}

// Offers every static that might meet the box, each once, leaving the exact test and the check for
// blanked entries to take.
template <typename Take>
void SolidGrid::eachStatic(const btVector3& lo, const btVector3& hi, Take&& take)
{
    for (int i : staticLarge_)
        take(i);
    for (int i : staticLate_)
        take(i);
    // A box wholly off the grid must be turned away here, since column and row would clamp it to
    // the edge cells.
    if (statics_.nx > 0 && hi.x() >= statics_.x0 && hi.z() >= statics_.z0 &&
        lo.x() <= statics_.x0 + statics_.cell * statics_.nx && lo.z() <= statics_.z0 + statics_.cell * statics_.nz) {
        // On wrapping to 0, old stamps could match new ones and hide statics, so all are cleared.
        if (++stamp_ == 0) {
            std::fill(staticStamp_.begin(), staticStamp_.end(), 0);
            stamp_ = 1;
        }
        int c0 = statics_.column(lo.x()), c1 = statics_.column(hi.x());
        int r0 = statics_.row(lo.z()), r1 = statics_.row(hi.z());
        for (int r = r0; r <= r1; ++r)
            for (int c = c0; c <= c1; ++c) {
                size_t cell = static_cast<size_t>(r * statics_.nx + c);
                for (int k = staticFirst_[cell]; k < staticFirst_[cell + 1]; ++k) {
                    size_t i = static_cast<size_t>(staticIndex_[static_cast<size_t>(k)]);
                    // A static is filed in each cell it covers; the stamp lets only the first
                    // meeting through.
                    if (staticStamp_[i] == stamp_)
                        continue;
                    staticStamp_[i] = stamp_;
                    take(static_cast<int>(i));
                }
            }
    }
}

// Fills out with pointers into the grid's own entries, good only until the grid is next changed or
// rebuilt. With near null the statics are looked up directly.
void SolidGrid::gather(const std::vector<std::unique_ptr<Body>>& bodies, const btVector3& lo, const btVector3& hi,
                       std::vector<const Entry*>& out, Nearby* near)
{
    if (staticsStale_) {
        buildStatics(bodies);
        movingStale_ = true; // its area follows the statics'
    }
    if (movingStale_)
        buildMoving(bodies);
    out.clear();
    auto take = [&](int i) {
        const Entry& e = staticEntries_[static_cast<size_t>(i)];
        if (e.object && meets(e, lo, hi))
            out.push_back(&e);
    };
    if (!near) {
        eachStatic(lo, hi, take);
    } else {
        // A walker asks about nearly the same place each step: the statics around it are kept until it walks
        // out of that room or a static comes or goes.
        const bool inside = lo.x() >= near->lo.x() && lo.y() >= near->lo.y() && lo.z() >= near->lo.z() &&
                            hi.x() <= near->hi.x() && hi.y() <= near->hi.y() && hi.z() <= near->hi.z();
        if (!inside || near->revision != staticRevision_) {
            const btVector3 room(kNearbyRoom, kNearbyRoom, kNearbyRoom);
            near->lo = lo - room;
            near->hi = hi + room;
            near->revision = staticRevision_;
            near->statics.clear();
            eachStatic(near->lo, near->hi, [&](int i) {
                const Entry& e = staticEntries_[static_cast<size_t>(i)];
                if (e.object && meets(e, near->lo, near->hi))
                    near->statics.push_back(i);
            });
        }
        // The kept list was chosen for the wider room, so each is tested again against the real
        // box, which also drops statics removed since.
        for (int i : near->statics)
            take(i);
    }
    for (int i : movingLarge_)
        if (meets(movingEntries_[static_cast<size_t>(i)], lo, hi))
            out.push_back(&movingEntries_[static_cast<size_t>(i)]);
    for (int i : movingOutside_)
        if (meets(movingEntries_[static_cast<size_t>(i)], lo, hi))
            out.push_back(&movingEntries_[static_cast<size_t>(i)]);
    if (moving_.nx > 0) {
        // Filed by centre: reach out by the widest body's half size.
        const float reach = movingReach_;
        // With a reach of 1.5 and lo.x at 10, the search starts from 8.5: a body centred at 8.6
        // may stretch to 10.1 and meet the box.
        int c0 = moving_.column(float(lo.x()) - reach), c1 = moving_.column(float(hi.x()) + reach);
        int r0 = moving_.row(float(lo.z()) - reach), r1 = moving_.row(float(hi.z()) + reach);
        for (int r = r0; r <= r1; ++r)
            for (int c = c0; c <= c1; ++c)
                for (int i = movingHead_[static_cast<size_t>(r * moving_.nx + c)]; i >= 0;
                     i = movingEntries_[static_cast<size_t>(i)].next)
                    if (meets(movingEntries_[static_cast<size_t>(i)], lo, hi))
                        out.push_back(&movingEntries_[static_cast<size_t>(i)]);
    }
    // The order so far depends on which list held a body and how it moved between cells; sorting
    // by serial makes it creation order, the same for the same bodies.
    std::sort(out.begin(), out.end(), [](const Entry* a, const Entry* b) { return a->serial < b->serial; });
}

} // namespace engine::physics_detail
