// Method lookup tables: one dense index per class, filled once.
#include "engine/messages/ClassInfo.h"

#include <stdexcept>

namespace engine {

// Stores the methods, fields and sends a class declares. Methods sit in a dense list, and index_
// maps a name's id to a position in it, with -1 for none, so a lookup needs no search. Rebinding a
// name reuses its position.
void ClassInfo::addMethod(MethodInfo info)
{
    uint32_t id = info.name.id();
    if (id >= index_.size())
        index_.resize(id + 1, -1);
    if (index_[id] >= 0) {
        methods_[static_cast<size_t>(index_[id])] = std::move(info); // a subclass rebinds its base's name
        return;
    }
    index_[id] = static_cast<int32_t>(methods_.size());
    methods_.push_back(std::move(info));
}

const FieldInfo* ClassInfo::field(std::string_view name) const noexcept
{
    for (const auto& f : fields_)
        if (f.name == name)
            return &f;
    return nullptr;
}

ClassInfo& ClassInfo::optional()
{
    // Only reference fields carry an `unset` function, so its absence marks a plain value.
    if (fields_.empty() || !fields_.back().unset)
        throw std::logic_error(name_ + ": optional() follows the declaration of a reference field");
    fields_.back().optional = true;
    return *this;
}

ClassInfo& ClassInfo::sendsNamedBy(std::string_view messageField, std::string_view targetField)
{
    // info.message stays at its default, because the name comes from the text field's value.
    SendInfo info;
    info.messageField = std::string(messageField);
    info.targetField = std::string(targetField);
    sends_.push_back(std::move(info));
    return *this;
}

} // namespace engine
