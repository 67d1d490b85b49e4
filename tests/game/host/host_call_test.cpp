// The named host call: both handles released whatever happens, the failure raised again.
#include <gtest/gtest.h>

#include "engine/runtime/Runtime.h"
#include "engine/platform/HostBridge.h"
#include "game/host/HostActivity.h"

// Drives HostActivityCall through a host that succeeds, one that throws and one told to fail a
// single method, and expects zero open handles after each.
TEST(HostActivityCall, ReleasesOnSuccessAndOnFailureAndRaisesAgain)
{
    engine::RuntimeOptions o;
    o.echoLog = false;
    for (std::string backend : {"record", "none"}) {
        o.host = backend;
        engine::Runtime rt(o);
        if (backend == "none")
            EXPECT_THROW(game::HostActivityCall(rt, "Init"), engine::HostError);
        else
            EXPECT_NO_THROW(game::HostActivityCall(rt, "Init"));
        EXPECT_EQ(rt.host().openHandles(), 0u) << backend;
    }
    o.host = "record";
    engine::Runtime rt(o);
    auto& rec = dynamic_cast<engine::RecordingHost&>(rt.host());
    rec.failOn("HealthRe");
    EXPECT_THROW(game::HostActivityCall(rt, "HealthRe"), engine::HostError);
    EXPECT_EQ(rt.host().openHandles(), 0u);
    // A call that throws is still recorded, and the loop's "Init" is absent because this runtime
    // and its recorder are new.
    EXPECT_EQ(rec.calls(), (std::vector<std::string>{"HealthRe"}));
}
