// Data files (JSON) read into a tree of values that each know the line they were written on, so that a reader
// can say where a file is wrong: "level03.json:12: unknown enemy template".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

class DataValue {
public:
    enum class Kind { Null, Bool, Number, Text, List, Table };

    Kind kind() const noexcept { return kind_; }
    // The line of the value's key in a table, else of its first character; lines count from 1.
    int line() const noexcept { return line_; }

    bool isNumber() const noexcept { return kind_ == Kind::Number; }
    // A number written without a fraction or exponent.
    bool isWhole() const noexcept { return kind_ == Kind::Number && whole_; }
    bool isText() const noexcept { return kind_ == Kind::Text; }
    bool isList() const noexcept { return kind_ == Kind::List; }
    bool isTable() const noexcept { return kind_ == Kind::Table; }

    double number() const noexcept { return number_; }
    const std::string& text() const noexcept { return text_; }
    // A list's items, or a table's values, in the order written.
    const std::vector<DataValue>& items() const noexcept { return items_; }
    // A table's keys, one per item.
    const std::vector<std::string>& keys() const noexcept { return keys_; }
    // The table's value of that key; null when absent or not a table.
    const DataValue* find(std::string_view key) const noexcept;

private:
    friend class DataFileBuilder;
    Kind kind_ = Kind::Null;
    int line_ = 1;
    bool whole_ = false;
    double number_ = 0.0;
    std::string text_;
    std::vector<DataValue> items_;
    std::vector<std::string> keys_;
};

struct DataFile {
    DataValue root;
    std::string error; // empty when read; else what the parser could not take
    int errorLine = 0;
    bool ok() const noexcept { return error.empty(); }
};

DataFile readJson(const std::string& text);

} // namespace engine
