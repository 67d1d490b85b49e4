// The interface's draw lists through Dear ImGui draw lists, with a CJK font loaded on demand.
#include "engine/render/UiPainter.h"
#include "engine/render/TextMetrics.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <unordered_set>

#include <imgui.h>
#include <imgui_internal.h>

#if defined(__unix__) && !defined(__EMSCRIPTEN__)
#define MAP_FONT_FILE 1
#include <climits>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#else
#define MAP_FONT_FILE 0
#endif

namespace engine {

namespace {
constexpr const char* kFontPath = kInterfaceFont;
// Each text is drawn from glyphs rasterised at its own pixel size, so a title is as sharp as a label.
constexpr int kMinPixels = 6, kMaxPixels = 256;

ImU32 colour(glm::vec4 c) { return ImGui::ColorConvertFloat4ToU32(ImVec4(c.r, c.g, c.b, c.a)); }
ImTextureID asId(uintptr_t h) { return reinterpret_cast<ImTextureID>(h); }
int pixelSize(float size) { return std::clamp(static_cast<int>(std::lround(size)), kMinPixels, kMaxPixels); }
// The font file's bytes for as long as the glyphs are being baked.
struct FontFile {
    void* data = nullptr;
    int size = 0;
    bool mapped = false;

    explicit FontFile(const char* path)
    {
#if MAP_FONT_FILE
        if (int fd = ::open(path, O_RDONLY | O_CLOEXEC); fd >= 0) {
            struct stat st {};
            if (::fstat(fd, &st) == 0 && st.st_size > 0 && st.st_size < INT_MAX) {
                void* p = ::mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
                if (p != MAP_FAILED) {
                    data = p;
                    size = static_cast<int>(st.st_size);
                    mapped = true;
                }
            }
            ::close(fd);
            if (mapped)
                return;
        }
#endif
        size_t n = 0;
        data = ImFileLoadToMemory(path, "rb", &n);
        size = data ? static_cast<int>(n) : 0;
    }
    ~FontFile()
    {
#if MAP_FONT_FILE
        if (mapped) {
            ::munmap(data, static_cast<size_t>(size));
            return;
        }
#endif
        IM_FREE(data);
    }
    FontFile(const FontFile&) = delete;
    FontFile& operator=(const FontFile&) = delete;
};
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
            if (c < 0x20 || c > 0xFFFF || unavailable.count({px, c}))
                continue;
            if (baked == fonts.end() || !baked->second->FindGlyphNoFallback(static_cast<ImWchar>(c))) {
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

    void buildFonts()
    {
        ImGuiIO& io = ImGui::GetIO();
        io.Fonts->Clear();
        fonts.clear();
        ranges.clear();
        ranges.reserve(wanted.size());
        // One copy of the font file serves every size and goes once the glyphs are baked (a copy per size
        // came to 36 MB). Mapped, not read: of its 5 MB only the pages of the glyphs baked are ever in memory.
        FontFile file(kFontPath);
        const bool haveFile = file.size > 0;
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
            ImFont* f = haveFile ? io.Fonts->AddFontFromMemoryTTF(file.data, file.size, static_cast<float>(px), &cfg,
                                                                  ranges.back().Data)
                                 : nullptr;
            if (!f) {
                cfg.SizePixels = static_cast<float>(px);
                f = io.Fonts->AddFontDefault(&cfg);
            }
            fonts[px] = f;
        }
        if (fonts.empty())
            fonts[13] = io.Fonts->AddFontDefault();
        io.Fonts->Build();
        for (ImFontConfig& c : io.Fonts->ConfigData)
            if (c.FontData == file.data) {
                c.FontData = nullptr;
                c.FontDataOwnedByAtlas = false;
            }
        io.Fonts->ClearInputData(); // the baked glyphs are all that is drawn from
        built = true;
        checked.clear();
    }
};

UiPainter::UiPainter() : impl_(std::make_unique<Impl>())
{
    ImGuiContext* previous = ImGui::GetCurrentContext();
    impl_->context = ImGui::CreateContext();
    ImGui::SetCurrentContext(impl_->context);
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    io.BackendRendererName = "colossus";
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

void UiPainter::paint(ImDrawList* dl, const UiDrawList& list, const TextureHandle& handle, bool solidWithout)
{
    for (const UiDrawItem& d : list) {
        const ImVec2 p0(d.min.x, d.min.y), p1(d.max.x, d.max.y);
        const ImU32 col = colour(d.color);
        switch (d.kind) {
        case UiDrawItem::Kind::Rect:
            dl->AddRectFilled(p0, p1, col, d.rounding);
            break;
        case UiDrawItem::Kind::Image:
            if (uintptr_t id = d.texture ? handle(*d.texture) : 0)
                dl->AddImage(asId(id), p0, p1, ImVec2(d.uv0.x, d.uv0.y), ImVec2(d.uv1.x, d.uv1.y), col);
            else if (solidWithout) // a retained image the backend cannot show is still its colour
                dl->AddRectFilled(p0, p1, col);
            break;
        case UiDrawItem::Kind::Pie: {
            const ImVec2 c((p0.x + p1.x) * 0.5f, (p0.y + p1.y) * 0.5f);
            const float rad = std::max(p1.x - p0.x, p1.y - p0.y);
            dl->PushClipRect(p0, p1, true);
            dl->PathLineTo(c);
            const int steps = std::max(2, static_cast<int>(48 * d.fill));
            for (int i = 0; i <= steps; ++i) {
                float a = -IM_PI * 0.5f + 2.0f * IM_PI * d.fill * static_cast<float>(i) / static_cast<float>(steps);
                dl->PathLineTo(ImVec2(c.x + std::cos(a) * rad, c.y + std::sin(a) * rad));
            }
            dl->PathFillConvex(col);
            dl->PopClipRect();
            break;
        }
        case UiDrawItem::Kind::Circle:
            dl->AddCircleFilled(p0, d.radius, col, d.segments);
            break;
        case UiDrawItem::Kind::Text: {
            ImFont* font = impl_->fontFor(d.fontSize);
            const char* b = d.text.c_str();
            const char* e = b + d.text.size();
            const float w = p1.x - p0.x;
            if (d.align == UiDrawItem::Align::Top) {
                dl->AddText(font, d.fontSize, ImVec2(std::round(p0.x), std::round(p0.y)), col, b, e, w > 0 ? w : 0.0f);
                break;
            }
            ImVec2 ext = font->CalcTextSizeA(d.fontSize, FLT_MAX, w > 0 ? w : 0.0f, b, e);
            float x = p0.x;
            if (d.align == UiDrawItem::Align::Center)
                x = p0.x + (w - ext.x) * 0.5f;
            else if (d.align == UiDrawItem::Align::Right)
                x = p0.x + w - ext.x;
            float y = p0.y + (p1.y - p0.y - ext.y) * 0.5f;
            if (d.align != UiDrawItem::Align::Left && w > 0 && ext.y > d.fontSize * 1.5f) {
                // Several lines: each is placed on its own, so a centred label's second line is centred too.
                const float scale = d.fontSize / font->FontSize;
                for (const char* s = b; s < e;) {
                    const char* eol = font->CalcWordWrapPositionA(scale, s, e, w);
                    if (const char* nl = static_cast<const char*>(std::memchr(s, '\n', static_cast<size_t>(e - s)));
                        nl && nl < eol)
                        eol = nl;
                    if (eol == s)
                        eol = s + 1;
                    const float lw = font->CalcTextSizeA(d.fontSize, FLT_MAX, 0.0f, s, eol).x;
                    const float lx = d.align == UiDrawItem::Align::Center ? p0.x + (w - lw) * 0.5f : p0.x + w - lw;
                    dl->AddText(font, d.fontSize, ImVec2(std::round(lx), std::round(y)), col, s, eol);
                    y += d.fontSize;
                    s = eol;
                    while (s < e && (*s == ' ' || *s == '\n')) {
                        const bool newline = *s == '\n';
                        ++s;
                        if (newline)
                            break;
                    }
                }
                break;
            }
            // Whole pixels: glyphs baked at this size then land on the screen's grid, unblurred.
            dl->AddText(font, d.fontSize, ImVec2(std::round(x), std::round(y)), col, b, e, w > 0 ? w + 1.0f : 0.0f);
            break;
        }
        }
    }
}

void UiPainter::begin(glm::ivec2 screen, float dt, const UiDrawList& retained, const TextureHandle& handle)
{
    ImGui::SetCurrentContext(impl_->context);
    if (open_)
        ImGui::EndFrame(); // a picture that was never finished is dropped
    open_ = false;

    bool rebuild = !impl_->built;
    for (const UiDrawItem& d : retained)
        if (d.kind == UiDrawItem::Kind::Text)
            impl_->scan(d.text, d.fontSize, rebuild);
    for (const auto& [text, size] : lastLabels_)
        impl_->scan(text, size, rebuild);
    if (rebuild) {
        auto t0 = std::chrono::steady_clock::now();
        impl_->buildFonts();
        fontSeconds_ = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        unsigned char* px = nullptr;
        int w = 0, h = 0;
        ImGui::GetIO().Fonts->GetTexDataAsAlpha8(&px, &w, &h);
        ImGui::GetIO().Fonts->SetTexID(asId(uploadAtlas ? uploadAtlas(px, w, h) : 0));
        // The GPU has its copy; the next change of glyphs bakes the atlas afresh anyway.
        ImGui::GetIO().Fonts->ClearTexData();
    }

    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(static_cast<float>(screen.x), static_cast<float>(screen.y));
    io.DeltaTime = dt > 0.0f ? dt : 1.0f / 60.0f;
    ImGui::NewFrame();
    open_ = true;
    paint(ImGui::GetBackgroundDrawList(), retained, handle, true);
}

ImDrawData* UiPainter::end(const UiDrawList& immediate, const TextureHandle& handle)
{
    ImGui::SetCurrentContext(impl_->context);
    // Their glyphs are baked at the next picture's start, as the immediate pass comes after it.
    lastLabels_.clear();
    for (const UiDrawItem& d : immediate)
        if (d.kind == UiDrawItem::Kind::Text)
            lastLabels_.emplace_back(d.text, d.fontSize);
    if (!open_)
        return nullptr;
    paint(ImGui::GetForegroundDrawList(), immediate, handle, false);
    ImGui::Render();
    open_ = false;
    return ImGui::GetDrawData();
}

} // namespace engine
