// One automation request's fields, read with the checks and error texts every op shares.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "app/automation/AutomationDriver.h"

namespace app::automation {

using Json = nlohmann::ordered_json;

// A request that cannot be done; its text is the reply's "error". Thrown before anything changed.
struct Refused : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// User texts go into error replies shortened: a reply should not grow with a garbage request.
inline std::string quote(std::string_view text)
{
    constexpr size_t kMax = 80;
    if (text.size() <= kMax)
        // Appended: GCC 12 at -O3 falsely reports an overlap (-Wrestrict) for a literal + a temporary string.
        return std::string("'").append(text).append("'");
    return std::string("'").append(text.substr(0, kMax)).append("...'");
}

inline std::string kindOf(const Json& v)
{
    switch (v.type()) {
    case Json::value_t::null: return "null";
    case Json::value_t::boolean: return "true/false";
    case Json::value_t::string: return "a text";
    case Json::value_t::array: return "a list";
    case Json::value_t::object: return "an object";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float: return v.dump();
    default: return "something else";
    }
}

// A whole number from any JSON number that is one (3, 3.0), else nothing.
inline std::optional<int64_t> wholeNumber(const Json& v)
{
    if (v.is_number_integer())
        return v.get<int64_t>();
    if (v.is_number_unsigned()) {
        uint64_t u = v.get<uint64_t>();
        if (u > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()))
            return std::nullopt;
        return static_cast<int64_t>(u);
    }
    if (v.is_number_float()) {
        double d = v.get<double>();
        if (std::isfinite(d) && std::floor(d) == d && std::fabs(d) < 9.0e18)
            return static_cast<int64_t>(d);
    }
    return std::nullopt;
}

inline std::optional<double> finiteNumber(const Json& v)
{
    if (!v.is_number())
        return std::nullopt;
    double d = v.get<double>();
    if (!std::isfinite(d))
        return std::nullopt;
    return d;
}

// One request's fields, read with the checks and error texts every op shares.
class Request {
public:
    Request(const Json& body, std::string op) : body_(body), op_(std::move(op)) {}

    const std::string& op() const noexcept { return op_; }
    bool has(const char* key) const { return body_.contains(key); }
    const Json& raw(const char* key) const
    {
        if (!has(key))
            throw Refused(op_ + ": \"" + key + "\" is missing");
        return body_.at(key);
    }

    std::string text(const char* key) const
    {
        const Json& v = raw(key);
        if (!v.is_string())
            throw Refused(op_ + ": \"" + key + "\" must be a text, not " + kindOf(v));
        return v.get<std::string>();
    }
    std::optional<std::string> optText(const char* key) const
    {
        return has(key) ? std::optional<std::string>(text(key)) : std::nullopt;
    }
    int64_t whole(const char* key, int64_t min, int64_t max) const
    {
        const Json& v = raw(key);
        auto n = wholeNumber(v);
        if (!n || *n < min || *n > max)
            throw Refused(op_ + ": \"" + key + "\" must be a whole number from " + std::to_string(min) + " to " +
                          std::to_string(max) + ", not " + kindOf(v));
        return *n;
    }
    double number(const char* key) const
    {
        const Json& v = raw(key);
        auto d = finiteNumber(v);
        if (!d)
            throw Refused(op_ + ": \"" + key + "\" must be a finite number, not " + kindOf(v));
        return *d;
    }
    // A number that stays finite as a float.
    float single(const char* key) const
    {
        double d = number(key);
        if (std::fabs(d) > std::numeric_limits<float>::max())
            throw Refused(op_ + ": \"" + key + "\" is beyond float range: " + kindOf(raw(key)));
        return static_cast<float>(d);
    }
    bool boolean(const char* key) const
    {
        const Json& v = raw(key);
        if (!v.is_boolean())
            throw Refused(op_ + ": \"" + key + "\" must be true or false, not " + kindOf(v));
        return v.get<bool>();
    }
    // Frame time in seconds: above 0, at most 1.
    double dt() const
    {
        if (!has("dt"))
            return AutomationDriver::kDefaultDt;
        double d = number("dt");
        // Frames run in float: a dt that rounds to 0 there would run frames where no time passes.
        if (!(d > 0.0 && d <= 1.0) || static_cast<float>(d) <= 0.0f)
            throw Refused(op_ + ": \"dt\" must be above 0 and at most 1 second, not " + kindOf(raw("dt")));
        return d;
    }
    // Exactly one of these keys; returns its index.
    size_t oneOf(std::initializer_list<const char*> keys) const
    {
        std::optional<size_t> found;
        size_t i = 0;
        std::string names;
        for (const char* k : keys) {
            names += (names.empty() ? "\"" : " or \"") + std::string(k) + "\"";
            if (has(k)) {
                if (found)
                    throw Refused(op_ + ": give only one of " + names);
                found = i;
            }
            ++i;
        }
        if (!found)
            throw Refused(op_ + ": needs " + names);
        return *found;
    }

private:
    const Json& body_;
    std::string op_;
};

} // namespace app::automation
