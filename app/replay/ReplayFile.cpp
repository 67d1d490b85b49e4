// JSON numbers carry floats exactly (printed with round-trip precision), so a replay feeds the same bits.
#include "app/replay/ReplayFile.h"

#include <array>
#include <exception>
#include <stdexcept>

#include <nlohmann/json.hpp>

namespace app::replay {

namespace {

using Json = nlohmann::json;
using Kind = engine::InputEvent::Kind;

// Turns a run's start and its entries into single lines of JSON and back. An entry's kind is not
// stored as such: entryLine writes keys particular to each kind, and parseEntry tells the kind by
// which key is present. This table names the input kinds in both directions, so a kind missing
// here could be neither written by name nor read. While parsing, exceptions from the JSON library
// and from the frame checks are caught and become the error text.
constexpr std::array<std::pair<Kind, const char*>, 15> kKinds = {{
    {Kind::Key, "key"},
    {Kind::Press, "press"},
    {Kind::Axis, "axis"},
    {Kind::Button, "button"},
    {Kind::PressButton, "pressButton"},
    {Kind::MousePosition, "mouse"},
    {Kind::MouseButton, "mouseButton"},
    {Kind::Touches, "touches"},
    {Kind::PointerDown, "pointerDown"},
    {Kind::PointerMove, "pointerMove"},
    {Kind::PointerUp, "pointerUp"},
    {Kind::Scroll, "scroll"},
    {Kind::MouseDelta, "mouseDelta"},
    {Kind::Device, "device"},
    {Kind::Focus, "focus"},
}};

const char* kindName(Kind k)
{
    for (const auto& [kind, name] : kKinds)
        if (kind == k)
            return name;
    // No table row has this name, so parseEntry refuses such a line as an unknown input.
    return "?";
}

} // namespace

std::string startLine(const Start& s)
{
    Json j;
    j["replay"] = 1;
    j["seed"] = s.seed;
    j["scene"] = s.scene;
    // Written as null rather than left out, because parseStart requires the key to exist.
    j["level"] = s.level ? Json(*s.level) : Json(nullptr);
    j["host"] = s.host;
    j["autoplay"] = s.autoplay;
    // Made an object explicitly: with no settings it prints as {}, where a default Json would
    // print as null.
    Json settings = Json::object();
    for (const auto& [key, value] : s.settings)
        settings[key] = value;
    j["settings"] = settings;
    // An indent of -1 keeps everything on one line, which the reader needs since it splits at
    // newlines; newlines inside strings are escaped. Invalid UTF-8 is replaced instead of
    // throwing.
    return j.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::string entryLine(const Entry& e)
{
    Json j;
    j["f"] = e.frame;
    switch (e.kind) {
    case Entry::Kind::FrameTime: j["dt"] = e.dt; break;
    case Entry::Kind::Screen: j["screen"] = {e.screen.x, e.screen.y}; break;
    // Parsed so that the request nests as an object, which parseEntry demands, and not as a quoted
    // string.
    case Entry::Kind::Request: j["op"] = Json::parse(e.request, nullptr, false); break;
    case Entry::Kind::Callback:
        j["callback"] = e.callback.method;
        j["object"] = e.callback.object;
        j["arg"] = e.callback.arg ? Json(*e.callback.arg) : Json(nullptr);
        j["posted"] = e.posted;
        break;
    case Entry::Kind::End:
        // The End carries its frame under "end" alone, as in {"end":120,"hash":"..."}, so the "f"
        // set above is taken out.
        j.erase("f");
        j["end"] = e.frame;
        j["hash"] = e.hash;
        break;
    case Entry::Kind::Input: {
        const engine::InputEvent& in = e.input;
        // All fields are written whatever the input kind, because parseEntry requires each of
        // them.
        j["in"] = kindName(in.kind);
        j["name"] = in.name;
        j["source"] = in.source;
        j["down"] = in.down;
        j["value"] = in.value;
        j["n"] = in.number;
        j["at"] = {in.at.x, in.at.y};
        break;
    }
    }
    return j.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// A missing key or a wrong type throws and ends in the catch below. On false, `s` may already be
// partly filled.
bool parseStart(const std::string& line, Start& s, std::string& error)
{
    try {
        Json j = Json::parse(line);
        // The object test comes first because value() throws on anything else; a missing "replay"
        // counts as 0 and is refused.
        if (!j.is_object() || j.value("replay", 0) != 1) {
            error = "not a colossus replay (no start line)";
            return false;
        }
        s.seed = j.at("seed").get<uint64_t>();
        s.scene = j.at("scene").get<std::string>();
        s.level = j.at("level").is_null() ? std::nullopt : std::optional<int>(j.at("level").get<int>());
        s.host = j.at("host").get<std::string>();
        s.autoplay = j.at("autoplay").get<bool>();
        s.settings.clear();
        // 1024 settings pass and 1025 do not; the count is checked before any is copied.
        if (j.at("settings").size() > kMaxRecordingSettings) {
            error = "the start line holds " + std::to_string(j.at("settings").size()) +
                    " stored settings; a recording holds " + std::to_string(kMaxRecordingSettings) + " settings at most";
            return false;
        }
        for (const auto& [key, value] : j.at("settings").items())
            s.settings.emplace_back(key, value.get<int32_t>());
        return true;
    } catch (const std::exception& e) {
        error = std::string("bad start line: ") + e.what();
        return false;
    }
}

bool parseEntry(const std::string& line, Entry& e, std::string& error)
{
    try {
        Json j = Json::parse(line);
        // Clears what an earlier line may have left in a reused entry.
        e = Entry{};
        // A frame is a whole number from 0 up to the cap; JSON would let -1 through as 2^64-1.
        auto frameOf = [&](const char* key) {
            const Json& f = j.at(key);
            // The parser keeps whole numbers from 0 up as unsigned, -1 as signed and 1.0 as
            // floating point, so this one test refuses the last two.
            if (!f.is_number_unsigned())
                throw std::runtime_error(std::string("\"") + key + "\" is not a frame number (a whole number from 0)");
            const uint64_t frame = f.get<uint64_t>();
            // The cap itself is allowed: 60 * 60 * 60 * 24 is 5184000, and 5184001 is refused.
            if (frame > kMaxRecordingFrames)
                throw std::runtime_error("frame " + std::to_string(frame) + " is past the cap: a recording holds " +
                                         std::to_string(kMaxRecordingFrames) + " frames at most (a day at 60 a second)");
            return frame;
        };
        // Tested before "f" is read, since an End line has none.
        if (j.contains("end")) {
            e.kind = Entry::Kind::End;
            e.frame = frameOf("end");
            e.hash = j.at("hash").get<std::string>();
            return true;
        }
        e.frame = frameOf("f");
        if (j.contains("op")) {
            if (!j.at("op").is_object())
                throw std::runtime_error("\"op\" is not a request");
            e.kind = Entry::Kind::Request;
            // Printed anew from the parsed object, so spacing and key order may differ from the
            // text first sent.
            e.request = j.at("op").dump(-1, ' ', false, Json::error_handler_t::replace);
            return true;
        }
        if (j.contains("dt")) {
            e.kind = Entry::Kind::FrameTime;
            e.dt = j.at("dt").get<float>();
            return true;
        }
        if (j.contains("screen")) {
            e.kind = Entry::Kind::Screen;
            e.screen = {j.at("screen").at(0).get<int>(), j.at("screen").at(1).get<int>()};
            return true;
        }
        if (j.contains("callback")) {
            e.kind = Entry::Kind::Callback;
            e.callback.method = j.at("callback").get<std::string>();
            e.callback.object = j.at("object").get<std::string>();
            if (!j.at("arg").is_null())
                e.callback.arg = j.at("arg").get<std::string>();
            e.posted = j.at("posted").get<bool>();
            return true;
        }
        // Whatever matched no key above must be an input; a line without "in" throws here.
        const std::string kind = j.at("in").get<std::string>();
        bool known = false;
        for (const auto& [k, name] : kKinds)
            if (kind == name) {
                e.input.kind = k;
                known = true;
            }
        if (!known) {
            error = "unknown input " + kind;
            return false;
        }
        e.input.name = j.at("name").get<std::string>();
        e.input.source = j.at("source").get<std::string>();
        e.input.down = j.at("down").get<bool>();
        e.input.value = j.at("value").get<float>();
        e.input.number = j.at("n").get<int>();
        e.input.at = {j.at("at").at(0).get<float>(), j.at("at").at(1).get<float>()};
        return true;
    } catch (const std::exception& e2) {
        error = std::string("bad line: ") + e2.what();
        return false;
    }
}

} // namespace app::replay
