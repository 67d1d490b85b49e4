// Test helpers: a runtime without log echo and a component that records what happens to it.
#pragma once

#include <string>
#include <vector>

#include "engine/messages/Fields.h"
#include "engine/messages/Messages.h"
#include "engine/runtime/Runtime.h"

namespace testing_support {

// Lets a test check the order in which a runtime calls its components. Each Tracer appends
// "label.what" to an Events list supplied by the test, so tracers sharing one list leave a single
// interleaved sequence to compare. The helpers build a runtime without log echo or audio device,
// and count the objects left under a name.
inline engine::RuntimeOptions quietOptions()
{
    engine::RuntimeOptions o;
    o.echoLog = false;
    o.audioDevice = false;
    return o;
}

using Events = std::vector<std::string>;

// How many live objects of that name there are (destroyed-this-frame ones excluded).
inline size_t countNamed(const engine::Runtime& rt, std::string_view name)
{
    size_t n = 0;
    // An object marked for destruction can still be in this list, so matching by name alone would
    // overcount.
    for (const auto& o : rt.objects())
        n += (o->name() == name && !o->destroyPending()) ? 1 : 0;
    return n;
}

class Tracer : public engine::Behaviour<Tracer> {
public:
    static constexpr std::string_view className = "Tracer";
    static void reflect(engine::ClassInfo& info)
    {
        info.method<&Tracer::Ping>("Ping").method<&Tracer::Hit>("Hit").field("label", &Tracer::label);
    }
    Tracer(Events& events, std::string label) : events(&events), label(std::move(label)) {}

    void Awake() override { add("Awake"); }
    void OnEnable() override { add("OnEnable"); }
    void Start() override { add("Start"); }
    void Update() override { add("Update"); }
    void FixedUpdate() override { add("FixedUpdate"); }
    void LateUpdate() override { add("LateUpdate"); }
    void OnDisable() override { add("OnDisable"); }
    void OnDestroy() override { add("OnDestroy"); }
    void Ping() { add("Ping"); }
    // With label "a", an amount of 5 is recorded as "a.Hit 5".
    void Hit(const int& amount) { add("Hit " + std::to_string(amount)); }

    void add(const std::string& what) { events->push_back(label + "." + what); }
    // Not owned: the list must outlive the tracer, because OnDestroy still appends to it.
    Events* events;
    std::string label;
};

} // namespace testing_support
