// Retained interface and OnGUI drawing through Dear ImGui draw lists, with a CJK font loaded on demand.
#include "engine/ui/UiPainter.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <map>
#include <set>
#include <unordered_set>

#include <imgui.h>
#include <imgui_internal.h>

#include "engine/ui/Canvas.h"
#include "engine/ui/Gui.h"
#include "engine/ui/VirtualControls.h"
#include "engine/ui/Widgets.h"

namespace engine {

namespace {
constexpr const char* kFontPath = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
// Each text is drawn from glyphs rasterised at its own pixel size, so a title is as sharp as a label.
constexpr int kMinPixels = 6, kMaxPixels = 256;

ImU32 colour(glm::vec4 c) { return ImGui::ColorConvertFloat4ToU32(ImVec4(c.r, c.g, c.b, c.a)); }
ImTextureID asId(uintptr_t h) { return reinterpret_cast<ImTextureID>(h); }
// The one key under which characters are wanted, checked and baked, so sizes that round alike
// share a font: 17.6 becomes 18, 3 becomes 6 and 400 becomes 256.
int pixelSize(float size) { return std::clamp(static_cast<int>(std::lround(size)), kMinPixels, kMaxPixels); }
} // namespace

struct UiPainter::Impl {
    ImGuiContext* context = nullptr;
    // Per pixel size: the characters texts of that size use, and the font baked for them.
    std::map<int, std::set<uint32_t>> wanted;
    std::map<int, ImFont*> fonts;
    std::vector<ImVector<ImWchar>> ranges; // kept alive until the atlas is built
    std::set<std::pair<int, uint32_t>> unavailable; // asked for once, the font does not have them
    std::unordered_set<std::string> checked;       // "size:text" whose characters are all baked
    bool built = false;

    // Gives the baked font nearest to the size, or null before the first build. With 14 and 24
    // baked, 18 takes 14 (4 away against 6), 19 is a tie and takes 24, and 30 takes 24 as the
    // largest there is.
    ImFont* fontFor(float size) const
    {
        if (fonts.empty())
            return nullptr;
        auto it = fonts.lower_bound(pixelSize(size));
        if (it == fonts.end())
            return std::prev(it)->second;
        if (it != fonts.begin() && it->first != pixelSize(size)) {
            auto below = std::prev(it);
            if (pixelSize(size) - below->first < it->first - pixelSize(size))
                return below->second;
        }
        return it->second;
    }

    // Records which characters a text needs and sets rebuild when some are not baked yet; it never
    // clears the flag, so one call's answer survives the next. A new size asks for a build even
    // for plain Latin. After that build the next scan finds the glyphs and puts the text in
    // checked, which makes later calls a single lookup.
    void scan(const std::string& text, float size, bool& rebuild)
    {
        if (text.empty() || size <= 0.0f)
            return;
        const int px = pixelSize(size);
        std::string key = std::to_string(px) + ":" + text;
        if (checked.count(key))
            return;
        auto baked = fonts.find(px);
        std::set<uint32_t>& chars = wanted[px];
        const char* p = text.c_str();
        const char* end = p + text.size();
        bool complete = true;
        while (p < end) {
            unsigned int c = 0;
            int n = ImTextCharFromUtf8(&c, p, end);
            if (n <= 0)
                break;
            p += n;
            // Control characters and those that do not fit in 16 bits are passed over, so they
            // cannot ask for a build.
            if (c < 0x20 || c > 0xFFFF || unavailable.count({px, c}))
                continue;
            if (baked == fonts.end() || !baked->second->FindGlyphNoFallback(static_cast<ImWchar>(c))) {
                // Without this a character the font lacks would ask for a new atlas on every
                // frame. It does not count against complete, so the text can still enter checked.
                if (baked != fonts.end() && chars.count(c)) { // was in the last build and still missing
                    unavailable.insert({px, c});
                    continue;
                }
                chars.insert(c);
                rebuild = true;
                complete = false;
            }
        }
        if (complete)
            checked.insert(key);
    }

    // Bakes the whole atlas again from wanted, which only grows, so earlier characters stay in. It
    // must run outside a frame, since ImGui locks the atlas while one is open; begin ends any open
    // frame first.
    void buildFonts()
    {
        ImGuiIO& io = ImGui::GetIO();
        io.Fonts->Clear();
        fonts.clear();
        ranges.clear();
        // The atlas keeps pointers to these range arrays until Build. Growing the vector would
        // copy the arrays and free the ones already handed over, so room for every size is taken
        // first.
        ranges.reserve(wanted.size());
        // One copy of the font file serves every size and goes once the glyphs are baked (a copy per size
        // came to 36 MB).
        ImVector<char> file;
        size_t fileSize = 0;
        // The loader allocates with ImGui's allocator and ImVector frees with it, so file takes
        // the buffer over and releases it on return.
        if (void* data = ImFileLoadToMemory(kFontPath, "rb", &fileSize)) {
            file.Data = static_cast<char*>(data);
            file.Size = file.Capacity = static_cast<int>(fileSize);
        }
        const bool haveFile = !file.empty();
        for (auto& [px, chars] : wanted) {
            ImFontGlyphRangesBuilder b;
            b.AddRanges(io.Fonts->GetGlyphRangesDefault()); // Latin always, so counters never wait on a rebuild
            for (uint32_t c : chars)
                b.AddChar(static_cast<ImWchar>(c));
            ranges.emplace_back();
            b.BuildRanges(&ranges.back());
            ImFontConfig cfg;
            cfg.OversampleH = 1;
            cfg.OversampleV = 1;
            cfg.PixelSnapH = true;
            // Not owned, the atlas would copy the file for each size; it is taken back before the atlas frees it.
            cfg.FontDataOwnedByAtlas = true;
            ImFont* f = haveFile ? io.Fonts->AddFontFromMemoryTTF(file.Data, file.Size, static_cast<float>(px), &cfg, ranges.back().Data)
                                 : nullptr;
            if (!f) {
                cfg.SizePixels = static_cast<float>(px);
                f = io.Fonts->AddFontDefault(&cfg);
            }
            fonts[px] = f;
        }
        // With no text seen yet the atlas still needs one font, for NewFrame and so that fontFor
        // has something to return.
        if (fonts.empty())
            fonts[13] = io.Fonts->AddFontDefault();
        io.Fonts->Build();
        // The entry of each size points at the one shared buffer. Left in place, ClearInputData
        // would free it once per size, and file would free it again.
        for (ImFontConfig& c : io.Fonts->ConfigData)
            if (c.FontData == file.Data) {
                c.FontData = nullptr;
                c.FontDataOwnedByAtlas = false;
            }
        io.Fonts->ClearInputData(); // the baked glyphs are all that is drawn from
        built = true;
        checked.clear();
    }
};

// The painter draws in a context of its own. The one that was current is put back afterwards, even
// if that was none.
UiPainter::UiPainter() : impl_(std::make_unique<Impl>())
{
    ImGuiContext* previous = ImGui::GetCurrentContext();
    impl_->context = ImGui::CreateContext();
    ImGui::SetCurrentContext(impl_->context);
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    io.BackendRendererName = "colossus";
    // Lets a draw list with 16-bit indices pass 65,536 vertices by giving its commands a vertex
    // offset, which the renderer must then add.
    io.BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset;
    ImGui::SetCurrentContext(previous);
}

UiPainter::~UiPainter()
{
    if (open_) {
        ImGui::SetCurrentContext(impl_->context);
        ImGui::EndFrame();
    }
    ImGui::DestroyContext(impl_->context);
}

// Opens a frame and draws the retained interface into the background list; end() adds the OnGUI
// commands on top and closes it. Fonts are settled before NewFrame, because the atlas may not
// change once the frame is open. The painter's context is left current. A null ui gives an empty
// retained pass.
void UiPainter::begin(glm::ivec2 screen, float dt, UiSystem* ui, const TextureHandle& handle,
                      const std::function<TextureRef(const std::string&)>& named)
{
    ImGui::SetCurrentContext(impl_->context);
    if (open_)
        ImGui::EndFrame(); // a picture that was never finished is dropped
    open_ = false;
    const std::vector<UiSystem::Item> noItems;
    const auto& items = ui ? ui->layout() : noItems;

    bool rebuild = !impl_->built;
    for (const auto& item : items)
        if (auto t = item.object->getComponent<Text>())
            impl_->scan(t->shown(), t->fontSize * item.scale, rebuild);
    for (const auto& c : gui::commands())
        if (c.kind == gui::Command::Kind::Label)
            impl_->scan(c.text, c.fontSize, rebuild);
    if (rebuild) {
        auto t0 = std::chrono::steady_clock::now();
        impl_->buildFonts();
        fontSeconds_ = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        unsigned char* px = nullptr;
        int w = 0, h = 0;
        // Text draws with the atlas's texture id, so the new picture is uploaded and its id set
        // before any text is added. The pixels remain the atlas's own.
        ImGui::GetIO().Fonts->GetTexDataAsRGBA32(&px, &w, &h);
        ImGui::GetIO().Fonts->SetTexID(asId(uploadAtlas ? uploadAtlas(px, w, h) : 0));
    }

    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(static_cast<float>(screen.x), static_cast<float>(screen.y));
    // ImGui asserts on a time step that is not positive once it is past its first frame, so zero
    // or less passes as 1/60 s.
    io.DeltaTime = dt > 0.0f ? dt : 1.0f / 60.0f;
    ImGui::NewFrame();
    open_ = true;

    ImDrawList* dl = ImGui::GetBackgroundDrawList();
    for (const auto& item : items) {
        GameObject& g = *item.object;
        const UiRect& r = *item.rect;
        const ScreenRect& s = item.screen;
        ImVec2 p0(s.x, s.y), p1(s.x + s.w, s.y + s.h);
        auto image = g.getComponent<Image>();
        if (Image* im = image.tryGet(); im && im->enabled()) {
            TextureRef tex = im->texture.empty() ? nullptr : named(im->texture);
            uintptr_t id = tex ? handle(*tex) : 0;
            float f = im->filled ? im->fillAmount() : 1.0f;
            ImU32 col = colour(r.color);
            if (im->filled && im->fillMethod == Image::Fill::Radial) {
                if (f > 0.0f) { // a pie clockwise from the top
                    ImVec2 c(s.x + s.w * 0.5f, s.y + s.h * 0.5f);
                    // The radius is the longer side, while the corners lie at most about 0.71 of
                    // that side from the centre. The arc thus stays outside the rectangle and the
                    // clip gives the pie straight edges.
                    float rad = std::max(s.w, s.h);
                    dl->PushClipRect(p0, p1, true);
                    dl->PathLineTo(c);
                    int steps = std::max(2, static_cast<int>(48 * f));
                    for (int i = 0; i <= steps; ++i) {
                        // Starts at the top, and as y grows downwards the rising angle runs
                        // clockwise. A fill of 0.25 takes 12 steps from -90 to 0 degrees, ending
                        // at the right.
                        float a = -IM_PI * 0.5f + 2.0f * IM_PI * f * static_cast<float>(i) / static_cast<float>(steps);
                        dl->PathLineTo(ImVec2(c.x + std::cos(a) * rad, c.y + std::sin(a) * rad));
                    }
                    dl->PathFillConvex(col);
                    dl->PopClipRect();
                }
            } else if (f > 0.0f) {
                ImVec2 a = p0, b = p1, uv0(0, 0), uv1(1, 1);
                if (im->fillMethod == Image::Fill::Vertical) {
                    a.y = p1.y - s.h * f;
                    uv0.y = 1.0f - f;
                } else {
                    b.x = p0.x + s.w * f;
                    uv1.x = f;
                }
                if (id)
                    dl->AddImage(asId(id), a, b, uv0, uv1, col);
                else
                    dl->AddRectFilled(a, b, col);
            }
        } else if (auto b = g.getComponent<Button>(); b && b->enabled()) {
            glm::vec4 c = r.color * (b->interactable ? 1.0f : 0.55f);
            dl->AddRectFilled(p0, p1, colour(c), 6.0f * item.scale);
        }
        if (auto sl = g.getComponent<Slider>(); sl && sl->enabled()) {
            float range = sl->maxValue - sl->minValue;
            float t = range != 0.0f ? (sl->value() - sl->minValue) / range : 0.0f;
            float midY = s.y + s.h * 0.5f, th = std::max(2.0f, s.h * 0.35f);
            dl->AddRectFilled(ImVec2(s.x, midY - th * 0.5f), ImVec2(s.x + s.w, midY + th * 0.5f), colour({0.1f, 0.1f, 0.12f, 0.8f}), th);
            dl->AddRectFilled(ImVec2(s.x, midY - th * 0.5f), ImVec2(s.x + s.w * t, midY + th * 0.5f), colour(r.color), th);
            dl->AddCircleFilled(ImVec2(s.x + s.w * t, midY), s.h * 0.5f, colour({0.95f, 0.95f, 0.95f, 1.0f}));
        }
        if (auto j = g.getComponent<VirtualJoystick>(); j && j->enabled()) {
            ImVec2 c(s.x + s.w * 0.5f, s.y + s.h * 0.5f);
            float rad = std::min(s.w, s.h) * 0.5f;
            dl->AddCircleFilled(c, rad, colour({1, 1, 1, 0.18f}), 40);
            glm::vec2 v = j->value() * j->radius * item.scale;
            dl->AddCircleFilled(ImVec2(c.x + v.x, c.y - v.y), rad * 0.42f, colour({1, 1, 1, 0.55f}), 32);
        }
        if (auto vb = g.getComponent<VirtualButton>(); vb && vb->enabled() && !image) {
            ImVec2 c(s.x + s.w * 0.5f, s.y + s.h * 0.5f);
            dl->AddCircleFilled(c, std::min(s.w, s.h) * 0.5f, colour({1, 1, 1, vb->pressed() ? 0.5f : 0.25f}), 32);
        }
        if (auto tx = g.getComponent<Text>(); tx && tx->enabled() && !tx->shown().empty()) {
            float size = tx->fontSize * item.scale;
            ImFont* font = impl_->fontFor(size);
            const std::string str = tx->shown();
            // Measured with the control's width as the wrap width (0 for no wrapping), and the
            // whole block is then aligned: 120 pixels of text centred in 200 start 40 in. Drawing
            // wraps one pixel wider than this, so a line that just fits here is not broken there.
            ImVec2 ext = font->CalcTextSizeA(size, FLT_MAX, s.w > 0 ? s.w : 0.0f, str.c_str(), str.c_str() + str.size());
            float x = s.x;
            if (tx->align == Text::Align::Center)
                x = s.x + (s.w - ext.x) * 0.5f;
            else if (tx->align == Text::Align::Right)
                x = s.x + s.w - ext.x;
            float y = s.y + (s.h - ext.y) * 0.5f;
            // Whole pixels: glyphs baked at this size then land on the screen's grid, unblurred.
            dl->AddText(font, size, ImVec2(std::round(x), std::round(y)), colour(r.color), str.c_str(), str.c_str() + str.size(), s.w > 0 ? s.w + 1.0f : 0.0f);
        }
    }
}

// Returns null unless begin opened a frame. The draw data belongs to the context and holds until
// its next frame starts, so it has to be rendered before the next begin.
ImDrawData* UiPainter::end(const TextureHandle& handle)
{
    ImGui::SetCurrentContext(impl_->context);
    if (!open_)
        return nullptr;
    ImDrawList* dl = ImGui::GetForegroundDrawList();
    for (const auto& c : gui::commands()) {
        ImVec2 p0(c.rect.x, c.rect.y), p1(c.rect.x + c.rect.w, c.rect.y + c.rect.h);
        switch (c.kind) {
        case gui::Command::Kind::Texture:
            if (uintptr_t id = c.texture ? handle(*c.texture) : 0)
                dl->AddImage(asId(id), p0, p1, ImVec2(0, 0), ImVec2(1, 1), colour(c.color));
            break;
        case gui::Command::Kind::Box:
            dl->AddRectFilled(p0, p1, colour(c.color));
            break;
        case gui::Command::Kind::Label:
            dl->AddText(impl_->fontFor(c.fontSize), c.fontSize, ImVec2(std::round(p0.x), std::round(p0.y)), colour(c.color), c.text.c_str(), c.text.c_str() + c.text.size(),
                        c.rect.w > 0 ? c.rect.w : 0.0f);
            break;
        }
    }
    // Render also ends the frame, so open_ is cleared to keep the next begin from ending it twice.
    ImGui::Render();
    open_ = false;
    return ImGui::GetDrawData();
}

} // namespace engine
