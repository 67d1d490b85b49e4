// Costs of the runtime's core mechanisms: calls by name against a plain virtual call, delayed
// calls, routine resumes, and a frame of many updating components.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/messages/Messages.h"
#include "engine/platform/Log.h"
#include "engine/platform/Settings.h"
#include "engine/runtime/Runtime.h"

using namespace engine;

namespace {

RuntimeOptions quiet()
{
    RuntimeOptions o;
    o.echoLog = false;
    return o;
}

struct Counter {
    virtual ~Counter() = default;
    virtual void hit(const int& amount) = 0;
};
// Kept out of line so that the compiler cannot inline it through a guessed type: what is measured
// is a real call through the table, as a call into another component would be.
struct CounterImpl : Counter {
    [[gnu::noinline]] void hit(const int& amount) override { total += amount; }
    int total = 0;
};

class Receiver : public Behaviour<Receiver> {
public:
    static constexpr std::string_view className = "BenchReceiver";
    static void reflect(ClassInfo& info) { info.method<&Receiver::ApplyDamage>("ApplyDamage").method<&Receiver::Tick>("Tick"); }
    void ApplyDamage(const int& amount) { total += amount; }
    void Tick() { ++ticks; }
    int total = 0, ticks = 0;
};

class Bystander : public Behaviour<Bystander> {
public:
    static constexpr std::string_view className = "BenchBystander";
    static void reflect(ClassInfo& info) { info.method<&Bystander::Other>("Other"); }
    void Other() {}
};

class Spinner : public Behaviour<Spinner> {
public:
    static constexpr std::string_view className = "BenchSpinner";
    void Update() override { angle += 1.0f; }
    float angle = 0.0f;
};

class Waiter : public Behaviour<Waiter> {
public:
    static constexpr std::string_view className = "BenchWaiter";
    Routine loop()
    {
        for (;;) {
            co_await nextFrame();
            ++resumes;
        }
    }
    long resumes = 0;
};

void BM_VirtualCall(benchmark::State& state)
{
    CounterImpl impl;
    Counter* c = &impl;
    const int amount = 1;
    for (auto _ : state) {
        benchmark::DoNotOptimize(c); // an opaque pointer each time: a real indirect call
        c->hit(amount);
    }
    benchmark::DoNotOptimize(impl.total);
}
BENCHMARK(BM_VirtualCall);

void BM_MessageByNameToThreeComponents(benchmark::State& state)
{
    Runtime rt(quiet());
    GameObject& o = rt.createObject("target");
    o.addComponent<Bystander>();
    auto& r = o.addComponent<Receiver>();
    o.addComponent<Bystander>();
    const Name applyDamage("ApplyDamage");
    const int amount = 1;
    for (auto _ : state)
        send(o, applyDamage, amount, engine::Receiver::NotRequired);
    benchmark::DoNotOptimize(r.total);
}
BENCHMARK(BM_MessageByNameToThreeComponents);

void BM_ScheduleAndRunDelayedCall(benchmark::State& state)
{
    Runtime rt(quiet());
    auto& r = rt.createObject("target").addComponent<Receiver>();
    const Name tick("Tick");
    rt.frame(0.0f);
    for (auto _ : state) {
        r.invoke(tick, 0.0f);
        rt.scheduler().runDue(rt, rt.time().time());
    }
    if (r.ticks != static_cast<int>(state.iterations()))
        state.SkipWithError("delayed calls did not all run");
}
BENCHMARK(BM_ScheduleAndRunDelayedCall);

void BM_ResumeRoutine(benchmark::State& state)
{
    Runtime rt(quiet());
    auto& w = rt.createObject("waiter").addComponent<Waiter>();
    w.startCoroutine(w.loop());
    uint64_t frame = 1;
    for (auto _ : state)
        rt.routines().resumeDue(rt, 0.0, ++frame);
    benchmark::DoNotOptimize(w.resumes);
}
BENCHMARK(BM_ResumeRoutine);

void BM_FrameOfUpdates(benchmark::State& state)
{
    Runtime rt(quiet());
    const int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i)
        rt.createObject("spinner").addComponent<Spinner>();
    rt.frame(1.0f / 60.0f);
    for (auto _ : state)
        rt.frame(1.0f / 60.0f);
    state.counters["components"] = n;
}
BENCHMARK(BM_FrameOfUpdates)->Arg(10000)->Unit(benchmark::kMicrosecond);

// A stored setting read as the on-screen controls read theirs, once a frame, from a store on disk.
void BM_SettingsGetInt(benchmark::State& state)
{
    std::filesystem::path dir = std::filesystem::temp_directory_path() / ("colossus-bench-settings-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    {
        Log log;
        log.setEcho(false);
        Settings settings(dir / "settings.db", log);
        settings.setInt("ControlsOpacity", 70);
        for (auto _ : state)
            benchmark::DoNotOptimize(settings.getInt("ControlsOpacity"));
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_SettingsGetInt);

} // namespace

BENCHMARK_MAIN();
