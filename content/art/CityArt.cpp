// The city's facades, props palette and crossings, all drawn here pixel by pixel.
#include "content/art/CityArt.h"

#include <array>
#include <cmath>

#include "content/Assets.h"
#include "content/art/Art.h"
#include "engine/platform/Random.h"
#include "engine/render/Texture.h"

namespace content::art {

using engine::Material;
using engine::Texture;

namespace {

// Sixteen pixels a window: a texture holds a quarter of a megabyte at twenty-four, with the driver's copies.
constexpr int kCell = 16;
// At sixteen pixels a window this gives 3 * 16 = 48 pixels across, and the facade under it 8 * 16
// = 128 rows.
constexpr int kAtlasW = kCell * kFacadeWindowsARepeat;
constexpr int kFacadeH = kCell * kFacadeFloors;
// The palette's rows, over the facade's.
constexpr int kSwatch = 8, kSwatchesARow = kAtlasW / kSwatch;
// Rows from v = 0 upward: the facade in 0 to 127, swatches in 128 to 159, the shop front in 160 to
// 175, awning stripes in 176 to 191. The 32 is four swatch rows of 8 pixels, so it has to grow
// together with the palette.
constexpr int kShopFrom = kFacadeH + 32, kShopTo = kShopFrom + 16, kAwningFrom = kShopTo, kAtlasH = kAwningFrom + 16;
// The palette is exactly full: 24 swatches in four rows of six. One more fails here until both
// this 4 and the 32 in kShopFrom are raised, else its pixels would run into the shop front.
static_assert(static_cast<int>(Swatch::Count) <= kSwatchesARow * 4, "the swatches fit their four rows");
// kFacadeFloorV is a literal in the header that the meshes count floors with: 192 / 12 = 16 rows a
// floor, one kCell. The strips above the facade don't scale with kCell, so changing either breaks
// the twelfth and stops the build here.
static_assert(kFacadeFloorV * kAtlasH * kFacadeFloors == kFacadeH, "the facade's rows");

const glm::vec4 kGlassDark{0.16f, 0.2f, 0.27f, 1};
const glm::vec4 kLit{1.0f, 0.8f, 0.45f, 1};

glm::vec4 mix(glm::vec4 a, glm::vec4 b, float t) { return a + (b - a) * t; }

// `up` is 0 at a pane's foot, 1 at its head. Patterns below are on a grid of 24 a window.
glm::vec4 pane(bool lit, float up)
{
    // A lit pane goes only four fifths of the way to kLit, so its head is about (1, 0.82, 0.48); a
    // dark one runs from kGlassDark to a paler blue.
    return lit ? mix(glm::vec4(1.0f, 0.92f, 0.62f, 1), kLit, up * 0.8f) : mix(kGlassDark, {0.3f, 0.38f, 0.48f, 1}, up);
}

glm::vec4 swatchColour(Swatch s)
{
    switch (s) {
    case Swatch::Concrete: return {0.62f, 0.61f, 0.58f, 1};
    case Swatch::DarkMetal: return {0.24f, 0.25f, 0.27f, 1};
    case Swatch::Steel: return {0.7f, 0.72f, 0.74f, 1};
    case Swatch::Tank: return {0.52f, 0.36f, 0.26f, 1};
    case Swatch::Kerb: return {0.74f, 0.73f, 0.7f, 1};
    case Swatch::Bark: return {0.35f, 0.25f, 0.17f, 1};
    case Swatch::Leaf: return {0.3f, 0.5f, 0.24f, 1};
    case Swatch::LeafDark: return {0.22f, 0.4f, 0.2f, 1};
    case Swatch::Tyre: return {0.08f, 0.08f, 0.09f, 1};
    case Swatch::CarGlass: return {0.2f, 0.26f, 0.32f, 1};
    case Swatch::CarRed: return {0.7f, 0.16f, 0.14f, 1};
    case Swatch::CarWhite: return {0.85f, 0.85f, 0.83f, 1};
    case Swatch::CarBlue: return {0.2f, 0.3f, 0.55f, 1};
    case Swatch::CarYellow: return {0.85f, 0.68f, 0.2f, 1};
    case Swatch::CarGrey: return {0.42f, 0.43f, 0.45f, 1};
    case Swatch::SignRed: return {0.8f, 0.2f, 0.16f, 1};
    case Swatch::SignBlue: return {0.16f, 0.36f, 0.7f, 1};
    case Swatch::SignGreen: return {0.16f, 0.55f, 0.36f, 1};
    case Swatch::SignGold: return {0.9f, 0.74f, 0.3f, 1};
    case Swatch::LightRed: return {1.0f, 0.15f, 0.1f, 1};
    case Swatch::LightAmber: return {1.0f, 0.65f, 0.1f, 1};
    case Swatch::LightGreen: return {0.2f, 1.0f, 0.45f, 1};
    case Swatch::Cornice: return {0.86f, 0.84f, 0.78f, 1};
    case Swatch::Roof: return {0.5f, 0.5f, 0.5f, 1};
    case Swatch::Count: break;
    }
    // Reached only by a value with no case above; the magenta makes a forgotten colour plain to
    // see on the mesh.
    return {1, 0, 1, 1};
}

// Takes one point of the 24 by 24 grid, not a texture pixel: averaged() calls it nine times for
// each pixel and blends the answers, so a line one unit wide comes out softened. Every look must
// answer for up and across from 0 to 23.
glm::vec4 facadePixel(FacadeLook look, int up, int across, bool on)
{
    const float u = static_cast<float>(up) / kCell;
    glm::vec4 c{1, 1, 1, 1};
    switch (look) {
    case FacadeLook::Ribbon: // concrete spandrels under glass bands the width of the floor
        if (up < 7)
            c = up == 6 ? glm::vec4(0.6f, 0.6f, 0.6f, 1) : glm::vec4(0.82f, 0.81f, 0.78f, 1);
        else if (across == 0)
            c = {0.35f, 0.37f, 0.4f, 1};
        else
            c = pane(on, static_cast<float>(up - 7) / 17.0f);
        break;
    case FacadeLook::Glass: // curtain wall: panes, thin mullions, a floor line
        if (up < 2 || across < 1)
            c = {0.55f, 0.62f, 0.66f, 1};
        else
            c = on ? pane(true, u) : mix({0.18f, 0.34f, 0.42f, 1}, {0.45f, 0.62f, 0.7f, 1}, u * u);
        break;
    case FacadeLook::Brick: { // red brick in courses, tall windows with a white sill and lintel
        // Joints lie on every fourth row, and upright ones every eight columns, moved by four in
        // every second course: columns 0, 8, 16 in the first, 4, 12, 20 in the next. Eight divides
        // 24 and a floor has six courses, an even number, so the bond runs on unbroken into the
        // neighbouring window and floor.
        const bool mortar = up % 4 == 0 || (across + (up / 4 % 2) * 4) % 8 == 0;
        c = mortar ? glm::vec4(0.62f, 0.56f, 0.5f, 1) : glm::vec4(0.6f, 0.3f, 0.22f, 1);
        // Drawn over the brickwork, so the order matters. Rows 5 and 20 are sill and lintel, which
        // leaves fourteen rows of glass, 6 to 19, and hence the divisor.
        if (across >= 7 && across < 17 && up >= 5 && up < 21)
            c = up == 5 || up == 20 ? glm::vec4(0.9f, 0.88f, 0.82f, 1) : pane(on, static_cast<float>(up - 6) / 14.0f);
        break;
    }
    // The frame is one unit wide round the opening, at columns 5 and 18 and rows 7 and 20; the
    // glass keeps the twelve rows from 8 to 19.
    case FacadeLook::Stucco: // painted walls, framed windows, a ledge a floor
        if (up < 3)
            c = {0.84f, 0.84f, 0.8f, 1};
        else if (across >= 5 && across < 19 && up >= 7 && up < 21)
            c = across < 6 || across >= 18 || up < 8 || up >= 20 ? glm::vec4(0.5f, 0.5f, 0.5f, 1)
                                                                   : pane(on, static_cast<float>(up - 8) / 12.0f);
        break;
    case FacadeLook::Panel: // precast panels with square windows
        // The joint is drawn on the last column and row only, as the next cell's panel begins
        // right after it; drawing both sides would double the line.
        c = across == 23 || up == 23 ? glm::vec4(0.5f, 0.5f, 0.5f, 1) : glm::vec4(0.7f, 0.7f, 0.68f, 1);
        if (across >= 6 && across < 18 && up >= 8 && up < 20)
            c = pane(on, static_cast<float>(up - 8) / 12.0f);
        break;
    }
    return c;
}

// A shop front, drawn on a 72 by 24 grid: a stone base, two display windows lit from inside and a dark door.
glm::vec4 shopPixel(int x, int up)
{
    glm::vec4 c{0.3f, 0.28f, 0.26f, 1}; // frame
    // The door takes columns 32 to 39, the middle of the 72. Columns 30 and 41 stay frame, as do
    // the outer two on either side and row 3 between base and glass.
    const bool door = x >= 32 && x < 40;
    if (up < 3)
        c = {0.45f, 0.43f, 0.4f, 1};
    else if (door && up < 20)
        c = {0.12f, 0.1f, 0.09f, 1};
    else if (!door && up >= 4 && up < 20 && x > 1 && x < 70 && x != 30 && x != 41)
        c = mix({0.95f, 0.85f, 0.6f, 1}, {0.55f, 0.5f, 0.42f, 1}, static_cast<float>(up) / 20.0f);
    return c;
}

// The patterns are drawn on a grid of 24 a window; a pixel of the texture is the mean of the nine points of
// that grid it covers.
template <class Draw>
glm::vec4 averaged(int x, int y, Draw&& draw)
{
    // One pixel spans 1.5 grid units, sampled a sixth, a half and five sixths of the way across.
    // Pixel 0 hits 0.25, 0.75 and 1.25, so column 0 counts twice and column 1 once; pixel 15 ends
    // at 23.75, column 23, so a window never samples beyond its own cell.
    constexpr float kDesign = 24.0f / kCell;
    glm::vec4 sum{0.0f};
    for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 3; ++k)
            sum += draw(static_cast<int>((static_cast<float>(x) + (static_cast<float>(i) + 0.5f) / 3.0f) * kDesign),
                        static_cast<int>((static_cast<float>(y) + (static_cast<float>(k) + 0.5f) / 3.0f) * kDesign));
    return sum / 9.0f;
}

// Draws the whole atlas for one look. Only the facade rows differ between looks; swatches, shop
// front and awning are the same in each, which is what lets swatchUv() and the two rectangles
// serve every atlas.
engine::TextureRef buildingAtlas(FacadeLook look)
{
    auto t = Texture::solid({1, 1, 1, 1}, 1);
    // Width, height and buffer have to change together, before the first setPixel: four bytes a
    // pixel, 48 * 192 * 4 = 36864.
    t->width = kAtlasW;
    t->height = kAtlasH;
    t->pixels.assign(static_cast<size_t>(kAtlasW) * kAtlasH * 4, 255);
    // About three windows in ten lit, the same ones every run; eight floors before the pattern comes again.
    engine::Random own(1000 + static_cast<uint64_t>(look));
    bool lit[kFacadeFloors][kFacadeWindowsARepeat];
    // Settled for whole windows before any pixel is drawn, so that all 256 pixels of a window
    // agree. The order of these loops is part of the pattern: swapping them lights other windows.
    for (auto& floor : lit)
        for (bool& l : floor)
            l = own.unit() < 0.3;
    for (int y = 0; y < kFacadeH; ++y)
        for (int x = 0; x < kAtlasW; ++x) {
            const bool on = lit[y / kCell][x / kCell];
            t->setPixel(x, y, averaged(x % kCell, y % kCell, [&](int across, int up) { return facadePixel(look, up, across, on); }));
        }
    // Index to place, six to a row: Tyre is 8, so column 2 of row 1, pixels 16 to 23 across and
    // rows 136 to 143. swatchUv() repeats this sum and must change with it.
    for (int i = 0; i < static_cast<int>(Swatch::Count); ++i)
        for (int y = 0; y < kSwatch; ++y)
            for (int x = 0; x < kSwatch; ++x)
                t->setPixel(i % kSwatchesARow * kSwatch + x, kFacadeH + i / kSwatchesARow * kSwatch + y,
                            swatchColour(static_cast<Swatch>(i)));
    // Here x is not taken modulo kCell: the front spans all 48 pixels, which averaged() stretches
    // to the 72 columns shopPixel() expects.
    for (int y = kShopFrom; y < kShopTo; ++y)
        for (int x = 0; x < kAtlasW; ++x)
            t->setPixel(x, y, averaged(x, y - kShopFrom, shopPixel));
    // Eight stripes of six pixels, red first and pale last, so the strip still alternates where
    // one copy meets the next.
    for (int y = kAwningFrom; y < kAtlasH; ++y)
        for (int x = 0; x < kAtlasW; ++x)
            t->setPixel(x, y, (x / 6) % 2 ? glm::vec4(0.92f, 0.9f, 0.85f, 1) : glm::vec4(0.7f, 0.2f, 0.18f, 1));
    t->name = "Building" + std::to_string(static_cast<int>(look));
    t->changed();
    return t;
}

glm::vec2 px(float x, float y) { return {x / kAtlasW, y / kAtlasH}; }

// Keyed by the look alone, so the atlas is drawn once however many tints ask for it. What is
// cached is a pointer to a reference; the star in front hands out the inner one.
engine::TextureRef atlasOf(engine::Runtime& rt, FacadeLook look)
{
    // Held by reference so that the four tints (and the street's props) share one texture.
    const int l = static_cast<int>(look);
    return *assets(rt).get<engine::TextureRef>("art.city.atlas" + std::to_string(l),
                                               [look] { return std::make_shared<engine::TextureRef>(buildingAtlas(look)); });
}

} // namespace

engine::MaterialRef facadeLook(engine::Runtime& rt, FacadeLook look, int tint)
{
    // Rows follow the order of FacadeLook and are indexed by its value, so a new look needs its
    // row here in the same place.
    static const glm::vec4 tints[5][4] = {
        {{0.95f, 0.95f, 0.95f, 1}, {0.85f, 0.88f, 0.92f, 1}, {0.92f, 0.9f, 0.84f, 1}, {0.8f, 0.82f, 0.84f, 1}},
        {{1, 1, 1, 1}, {0.86f, 0.94f, 1, 1}, {0.9f, 1, 0.95f, 1}, {0.8f, 0.86f, 0.95f, 1}},
        {{1, 1, 1, 1}, {0.9f, 0.82f, 0.78f, 1}, {1, 0.92f, 0.85f, 1}, {0.78f, 0.7f, 0.68f, 1}},
        {{0.9f, 0.86f, 0.78f, 1}, {0.74f, 0.8f, 0.88f, 1}, {0.9f, 0.74f, 0.66f, 1}, {0.8f, 0.85f, 0.78f, 1}},
        {{0.95f, 0.95f, 0.93f, 1}, {0.84f, 0.84f, 0.8f, 1}, {0.9f, 0.86f, 0.8f, 1}, {0.78f, 0.8f, 0.82f, 1}},
    };
    // Any integer is accepted: the second modulo is for negatives, whose remainder in C++ is
    // negative too. A tint of 6 gives 2, and -1 gives -1 + 4 = 3.
    const int l = static_cast<int>(look), k = ((tint % 4) + 4) % 4;
    return assets(rt).get<Material>("art.city.facade" + std::to_string(l) + "." + std::to_string(k), [&] {
        auto m = Material::make(tints[l][k], atlasOf(rt, look), "Facade" + std::to_string(l) + "." + std::to_string(k));
        m->tiling = 1.0f; // the meshes repeat it a window a floor
        return m;
    });
}

engine::MaterialRef cityProps(engine::Runtime& rt)
{
    // Any look's atlas would show the same props. Taking Panel's through atlasOf() shares the
    // texture with the Panel facades and draws no sixth one.
    return assets(rt).get<Material>("art.city.props", [&] {
        return Material::make({1, 1, 1, 1}, atlasOf(rt, FacadeLook::Panel), "CityProps");
    });
}

glm::vec2 swatchUv(Swatch s)
{
    const int i = static_cast<int>(s);
    const int column = i % kSwatchesARow, row = i / kSwatchesARow;
    // Aims at the middle of the swatch, four pixels from each border, so that filtering doesn't
    // mix in a neighbour. Tyre gives pixel (20, 140), or about (0.417, 0.729).
    return px(static_cast<float>(column * kSwatch) + 4.0f, static_cast<float>(kFacadeH + row * kSwatch) + 4.0f);
}
// Drawn in by half a pixel to the centres of the outermost ones, 160.5 to 175.5 upward, so linear
// filtering doesn't pick up the swatches below or the awning above.
UvRect shopFrontUv() { return {px(0.5f, kShopFrom + 0.5f), px(kAtlasW - 0.5f, kShopTo - 0.5f)}; }
UvRect awningUv() { return {px(0.5f, kAwningFrom + 0.5f), px(kAtlasW - 0.5f, kAtlasH - 0.5f)}; }

// The same values as Swatch::Kerb, written out a second time: change both or the two kinds of kerb
// stop matching.
engine::MaterialRef kerb(engine::Runtime& rt) { return color(rt, "Kerb", {0.74f, 0.73f, 0.7f, 1}); }

engine::MaterialRef crossing(engine::Runtime& rt)
{
    // One white bar and one gap a metre: a crossing's mesh runs its first coordinate a unit a metre.
    return assets(rt).get<Material>("art.city.crossing", [] {
        // Starts all dark, then the left 8 of 16 columns are painted white, so one repeat of u
        // holds a bar and a gap of equal width.
        auto t = Texture::solid({0.28f, 0.28f, 0.3f, 1}, 16);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 8; ++x)
                t->setPixel(x, y, {0.92f, 0.9f, 0.84f, 1});
        t->name = "Crossing";
        t->changed();
        return Material::make({1, 1, 1, 1}, t, "Crossing");
    });
}

// ---- the builder

void MeshBuilder::box(glm::vec3 center, glm::vec3 size, const UvOf& uv, unsigned faces)
{
    // Each face gets four vertices of its own, since corners shared between faces couldn't hold a
    // separate normal and texture coordinate for each.
    const glm::vec3 h = size * 0.5f;
    struct FaceDef {
        unsigned bit;
        glm::vec3 n, a, b; // normal and the two axes across the face
    };
    // In every row a cross b equals n. That lets one index pattern wind all six faces
    // counter-clockwise as seen from outside; a new or edited row must keep to it.
    static const FaceDef defs[] = {
        {PosX, {1, 0, 0}, {0, 0, -1}, {0, 1, 0}}, {NegX, {-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
        {PosY, {0, 1, 0}, {1, 0, 0}, {0, 0, -1}}, {NegY, {0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
        {PosZ, {0, 0, 1}, {1, 0, 0}, {0, 1, 0}},  {NegZ, {0, 0, -1}, {-1, 0, 0}, {0, 1, 0}},
    };
    engine::Mesh& m = *mesh_;
    for (const FaceDef& f : defs) {
        if (!(faces & f.bit))
            continue;
        const auto base = static_cast<uint32_t>(m.positions.size());
        const glm::vec3 mid = center + f.n * h;
        for (int k = 0; k < 4; ++k) {
            const float sa = (k == 1 || k == 2) ? 1.0f : -1.0f, sb = k >= 2 ? 1.0f : -1.0f;
            // The dot with the absolute axis picks the half size along it: for size (4, 2, 6),
            // PosX gets 3 across and 1 up. Without abs a negative axis would flip its sign twice
            // and turn the winding over.
            const glm::vec3 p = mid + f.a * (sa * glm::dot(glm::abs(f.a), h)) + f.b * (sb * glm::dot(glm::abs(f.b), h));
            m.positions.push_back(p);
            m.normals.push_back(f.n);
            m.uvs.push_back(uv(p, f.n));
        }
        for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u})
            m.indices.push_back(base + i);
    }
}

// `front` must be a unit vector along X or Z, either way. A vertical one makes `right` zero, and
// the width below, which is divided by, zero as well.
void MeshBuilder::picture(glm::vec3 center, glm::vec3 size, glm::vec3 front, UvRect rect, glm::vec2 rest, unsigned faces)
{
    const glm::vec3 lo = center - size * 0.5f;
    box(center, size, [=](glm::vec3 p, glm::vec3 n) {
        if (glm::dot(n, front) < 0.5f)
            return rest;
        // Across the face from its left as seen from outside, and up.
        const glm::vec3 right(front.z, 0.0f, -front.x);
        const float w = std::fabs(glm::dot(size, right));
        float t = glm::dot(p - lo, right) / w;
        // Where `right` points down an axis, the distance from `lo` comes out as 0 to -1, and
        // adding one mends it. For front +X, `right` is -Z: the corner at the greatest z gives -1
        // + 1 = 0, the left edge as seen from outside.
        if (glm::dot(right, glm::vec3(1, 0, 1)) < 0.0f)
            t += 1.0f;
        const float up = (p.y - lo.y) / size.y;
        return glm::vec2(rect.min.x + (rect.max.x - rect.min.x) * t, rect.min.y + (rect.max.y - rect.min.y) * up);
    }, faces);
}

// The y of `min` and `max` is world z. Each min must be below its max: with one pair swapped the
// triangles wind downward while the normals still point up.
void MeshBuilder::flat(glm::vec2 min, glm::vec2 max, float y, glm::vec2 uvMin, glm::vec2 uvMax, bool uAlongZ)
{
    engine::Mesh& m = *mesh_;
    const auto base = static_cast<uint32_t>(m.positions.size());
    const glm::vec3 corners[] = {{min.x, y, max.y}, {max.x, y, max.y}, {max.x, y, min.y}, {min.x, y, min.y}};
    const glm::vec2 uvs[] = {{uvMin.x, uvMin.y}, {uvMax.x, uvMin.y}, {uvMax.x, uvMax.y}, {uvMin.x, uvMax.y}};
    // The same corners with the coordinates turned: u grows with z and v with x, where `uvs` has u
    // growing with x and v toward smaller z.
    const glm::vec2 turned[] = {{uvMax.x, uvMin.y}, {uvMax.x, uvMax.y}, {uvMin.x, uvMax.y}, {uvMin.x, uvMin.y}};
    for (int k = 0; k < 4; ++k) {
        m.positions.push_back(corners[k]);
        m.normals.push_back({0, 1, 0});
        m.uvs.push_back(uAlongZ ? turned[k] : uvs[k]);
    }
    for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u})
        m.indices.push_back(base + i);
}

std::shared_ptr<engine::Mesh> MeshBuilder::finish(const std::string& name)
{
    auto done = std::move(mesh_);
    // A fresh mesh goes in at once, so the builder can be used again and empty() never meets a
    // null pointer; later boxes don't touch the mesh handed out.
    mesh_ = std::make_shared<engine::Mesh>();
    done->name = name;
    done->changed();
    return done;
}

} // namespace content::art
