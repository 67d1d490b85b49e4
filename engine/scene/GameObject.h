// A scene object: name, tag, active flag, place in the hierarchy, transform and components.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/messages/Name.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"

namespace engine {

class Runtime;

class GameObject : public Object {
public:
    static constexpr std::string_view className = "GameObject";

    GameObject(World& world, std::string name, int scene);
    ~GameObject() override;

    const std::string& name() const noexcept { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    Name tag() const noexcept { return tag_; }
    // The runtime's tag index follows the change.
    void setTag(Name tag);
    bool compareTag(Name tag) const noexcept { return tag_ == tag; }

    // Collision and query layer, 0..31.
    int layer() const noexcept { return layer_; }
    void setLayer(int layer) noexcept { layer_ = layer < 0 ? 0 : (layer > 31 ? 31 : layer); }

    bool activeSelf() const noexcept { return activeSelf_; }
    bool activeInHierarchy() const noexcept { return activeInHierarchy_; }
    // Shows or hides the object; components below get OnEnable/OnDisable as the hierarchy changes.
    void setActive(bool value);

    GameObject* parent() const noexcept { return parent_; }
    const std::vector<GameObject*>& children() const noexcept { return children_; }
    void setParent(GameObject* parent, bool keepWorldPosition = true);
    // Finds a descendant by a relative path of names, "Panel/Button"; inactive ones included.
    GameObject* findChild(std::string_view path) const;
    // The names from the root down, joined by '/'.
    std::string path() const;

    Transform& transform() noexcept { return transform_; }
    const Transform& transform() const noexcept { return transform_; }
    World& world() const noexcept { return *world_; }
    Runtime& runtime() const noexcept { return world_->runtime(); }
    int scene() const noexcept { return scene_; }
    bool destroyPending() const noexcept { return destroyPending_; }

    template <class T, class... Args>
    T& addComponent(Args&&... args)
    {
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *owned;
        attach(std::move(owned));
        return ref;
    }
    // Empty when there is none; using an empty handle throws MissingObject.
    template <class T>
    Ref<T> getComponent() const
    {
        for (const auto& c : components_)
            if (auto* t = componentCast<T>(c.get()); t && !c->dead_)
                return Ref<T>(t);
        return {};
    }
    template <class T>
    std::vector<T*> getComponents() const
    {
        std::vector<T*> out;
        for (const auto& c : components_)
            if (auto* t = componentCast<T>(c.get()); t && !c->dead_)
                out.push_back(t);
        return out;
    }
    template <class T>
    std::vector<T*> getComponentsInChildren(bool includeInactive = false) const
    {
        std::vector<T*> out;
        collect<T>(out, includeInactive);
        return out;
    }
    const std::vector<std::unique_ptr<Component>>& components() const noexcept { return components_; }

    // The receivers of the last message sent here, so repeated messages skip the class lookups.
    struct DispatchCache {
        uint32_t message = 0;
        const void* argType = nullptr;
        uint32_t version = ~0u;
        std::vector<std::pair<Component*, void (*)(Component&, const void*)>> targets;
        // The lone receiver when there is exactly one: the fast path of a message.
        Component* single = nullptr;
        void (*singleThunk)(Component&, const void*) = nullptr;
    };
    // Made on the first message: most of a level's objects never get one, and the cache is a fifth of an object.
    DispatchCache& dispatchCache() const
    {
        if (!dispatch_)
            dispatch_ = std::make_unique<DispatchCache>();
        return *dispatch_;
    }
    const DispatchCache* dispatchCacheIfMade() const noexcept { return dispatch_.get(); }
    uint32_t componentsVersion() const noexcept { return componentsVersion_; }

private:
    friend class Runtime;
    template <class T>
    void collect(std::vector<T*>& out, bool includeInactive) const
    {
        if (!includeInactive && !activeInHierarchy_)
            return;
        for (const auto& c : components_)
            if (auto* t = componentCast<T>(c.get()); t && !c->dead_)
                out.push_back(t);
        for (GameObject* child : children_)
            child->collect<T>(out, includeInactive);
    }
    void attach(std::unique_ptr<Component> component);
    void refreshHierarchy();

    World* world_;
    std::string name_;
    Name tag_{"Untagged"};
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool destroyPending_ = false;
    bool dead_ = false;
    int scene_;
    // Creation order: the tag index keeps each tag's objects in it, as a scan of all objects would meet them.
    uint64_t order_ = 0;
    GameObject* parent_ = nullptr;
    std::vector<GameObject*> children_;
    std::vector<std::unique_ptr<Component>> components_;
    uint32_t componentsVersion_ = 0;
    mutable std::unique_ptr<DispatchCache> dispatch_;
    Transform transform_{*this};
};

template <class T>
Ref<T> Component::getComponent() const
{
    return object_->getComponent<T>();
}

} // namespace engine
