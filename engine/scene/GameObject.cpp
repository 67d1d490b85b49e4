// Scene object hierarchy and activation.
#include "engine/scene/GameObject.h"

#include <algorithm>

namespace engine {

// Keeps an object's components, tag, active state and tree links consistent, and reports
// attachments, retags and activity changes through World hooks. Effective activity is the object's
// own flag combined with its parent's effective activity, so setActive and setParent change one
// input and then let refreshHierarchy carry the result down the subtree. Components are owned
// here, while parent and children are plain pointers that own nothing.
GameObject::GameObject(World& world, std::string name, int scene)
    : world_(&world), name_(std::move(name)), scene_(scene)
{
    bind(world.registry());
}

GameObject::~GameObject() = default;

void GameObject::attach(std::unique_ptr<Component> component)
{
    component->object_ = this;
    component->bind(world_->registry());
    components_.push_back(std::move(component));
    ++componentsVersion_;
    // The parameter has been moved from by now, so the component is reached through the list.
    world_->componentAttached(*components_.back());
}

void GameObject::setTag(Name tag)
{
    if (tag == tag_)
        return;
    Name old = tag_;
    tag_ = tag;
    if (!dead_) // a destroyed object leaves its old tag's list at the sweep
        world_->retagged(*this, old);
}

void GameObject::setActive(bool value)
{
    if (activeSelf_ == value || dead_)
        return;
    activeSelf_ = value;
    refreshHierarchy();
}

void GameObject::refreshHierarchy()
{
    bool now = activeSelf_ && (!parent_ || parent_->activeInHierarchy_);
    if (now == activeInHierarchy_)
        return;
    // Stored before the callbacks and the recursion, because children compute their own state from
    // this flag.
    activeInHierarchy_ = now;
    if (now) {
        // Index loops: a callback may add components or children.
        for (size_t i = 0; i < components_.size() && activeInHierarchy_; ++i)
            world_->componentActivated(*components_[i]);
        for (size_t i = 0; i < children_.size(); ++i)
            children_[i]->refreshHierarchy();
    } else {
        for (size_t i = 0; i < components_.size(); ++i)
            world_->componentDeactivated(*components_[i]);
        world_->objectDeactivated(*this);
        for (size_t i = 0; i < children_.size(); ++i)
            children_[i]->refreshHierarchy();
    }
}

void GameObject::setParent(GameObject* parent, bool keepWorldPosition)
{
    if (parent == parent_ || parent == this)
        return;
    // Walks from the new parent up to the root; a null parent skips the loop and makes this object
    // a root.
    for (GameObject* p = parent; p; p = p->parent_)
        if (p == this)
            return; // would make a cycle
    // The world pose must be read before relinking, since afterwards it would be worked out
    // against the new parent. Scale is not carried over.
    glm::vec3 pos = transform_.position();
    glm::quat rot = transform_.rotation();
    if (parent_)
        std::erase(parent_->children_, this);
    parent_ = parent;
    transform_.parentChanged();
    if (parent_)
        parent_->children_.push_back(this);
    if (keepWorldPosition) {
        transform_.setPosition(pos);
        transform_.setRotation(rot);
    }
    refreshHierarchy();
}

GameObject* GameObject::findChild(std::string_view path) const
{
    const GameObject* at = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const GameObject* next = nullptr;
        for (GameObject* c : at->children_)
            if (!c->dead_ && c->name_ == part) {
                next = c;
                break;
            }
        if (!next)
            return nullptr;
        at = next;
        // "Panel/Button" first matches "Panel", leaves "Button", then ends on an empty rest. An
        // empty path returns this object itself.
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    }
    return const_cast<GameObject*>(at);
}

std::string GameObject::path() const
{
    return parent_ ? parent_->path() + "/" + name_ : name_;
}

} // namespace engine
