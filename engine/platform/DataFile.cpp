// JSON through the library's event parser, fed by an iterator that counts the lines it passes.
#include "engine/platform/DataFile.h"

#include <algorithm>
#include <iterator>

#include <nlohmann/json.hpp>

namespace engine {

const DataValue* DataValue::find(std::string_view key) const noexcept
{
    if (kind_ != Kind::Table)
        return nullptr;
    for (size_t i = 0; i < keys_.size(); ++i)
        if (keys_[i] == key)
            return &items_[i];
    return nullptr;
}

namespace {

// The parser reads through this; each newline it steps over is a line more.
class LineCounter {
public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = char;
    using difference_type = std::ptrdiff_t;
    using pointer = const char*;
    using reference = const char&;

    LineCounter() = default;
    LineCounter(const char* at, int* line) : at_(at), line_(line) {}
    reference operator*() const { return *at_; }
    LineCounter& operator++()
    {
        if (*at_ == '\n')
            ++*line_;
        ++at_;
        return *this;
    }
    LineCounter operator++(int)
    {
        LineCounter was = *this;
        ++*this;
        return was;
    }
    bool operator==(const LineCounter& o) const { return at_ == o.at_; }
    bool operator!=(const LineCounter& o) const { return at_ != o.at_; }

private:
    const char* at_ = nullptr;
    int* line_ = nullptr;
};

} // namespace

// Builds the tree from the parser's events. A key's line is its value's: a table's key is where a reader looks.
class DataFileBuilder {
public:
    using json = nlohmann::json;

    DataFileBuilder(DataFile& out, const int& line) : out_(out), line_(line) {}

    bool null() { return add(DataValue::Kind::Null); }
    bool boolean(bool) { return add(DataValue::Kind::Bool); }
    bool number_integer(json::number_integer_t v) { return number(static_cast<double>(v), true); }
    bool number_unsigned(json::number_unsigned_t v) { return number(static_cast<double>(v), true); }
    bool number_float(json::number_float_t v, const json::string_t&) { return number(v, false); }
    bool string(json::string_t& v)
    {
        DataValue& d = place(DataValue::Kind::Text);
        d.text_ = v;
        return true;
    }
    bool binary(json::binary_t&) { return add(DataValue::Kind::Null); }
    bool start_object(std::size_t)
    {
        open_.push_back(&place(DataValue::Kind::Table));
        return true;
    }
    bool key(json::string_t& k)
    {
        open_.back()->keys_.push_back(k);
        keyLine_ = line_;
        return true;
    }
    bool end_object()
    {
        open_.pop_back();
        return true;
    }
    bool start_array(std::size_t)
    {
        open_.push_back(&place(DataValue::Kind::List));
        return true;
    }
    bool end_array()
    {
        open_.pop_back();
        return true;
    }
    bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& e)
    {
        std::string what = e.what();
        // The library's message leads with its own code and byte position; the line is told apart.
        if (auto colon = what.find(": "); colon != std::string::npos)
            what = what.substr(colon + 2);
        out_.error = what;
        errorAt_ = position;
        return false;
    }
    // The byte after the one the parser stopped at.
    std::size_t errorAt() const noexcept { return errorAt_; }

private:
    bool add(DataValue::Kind kind)
    {
        place(kind);
        return true;
    }
    bool number(double v, bool whole)
    {
        DataValue& d = place(DataValue::Kind::Number);
        d.number_ = v;
        d.whole_ = whole;
        return true;
    }
    DataValue& place(DataValue::Kind kind)
    {
        DataValue* d = &out_.root;
        int line = line_;
        if (!open_.empty()) {
            DataValue& parent = *open_.back();
            if (parent.kind_ == DataValue::Kind::Table)
                line = keyLine_;
            parent.items_.emplace_back();
            d = &parent.items_.back();
        }
        d->kind_ = kind;
        d->line_ = line;
        return *d;
    }

    DataFile& out_;
    const int& line_;
    int keyLine_ = 1;
    std::size_t errorAt_ = 0;
    // Pointers into items_ stay good: a container is only added to while it is the innermost one open.
    std::vector<DataValue*> open_;
};

DataFile readJson(const std::string& text)
{
    DataFile out;
    int line = 1;
    DataFileBuilder builder(out, line);
    const char* begin = text.data();
    const bool read = nlohmann::json::sax_parse(LineCounter(begin, &line), LineCounter(begin + text.size(), &line), &builder);
    if (!read) {
        if (out.error.empty())
            out.error = "unreadable";
        // The line of the character the parser stopped at, not of the lookahead it may have read past.
        const std::size_t stop = std::min(text.size(), builder.errorAt() > 0 ? builder.errorAt() - 1 : 0);
        out.errorLine = 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(stop), '\n'));
    }
    if (!out.ok())
        out.root = DataValue();
    return out;
}

} // namespace engine
