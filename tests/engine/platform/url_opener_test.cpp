// Web pages: only http and https addresses reach the browser; every accepted one is recorded.
#include <gtest/gtest.h>

#include "engine/platform/UrlOpener.h"
#include "engine/runtime/Runtime.h"

TEST(UrlOpener, AcceptsOnlyPlainHttpAndHttpsAddresses)
{
    // The refused ones include an upper-case scheme, other schemes, a leading option, a missing
    // host (with and without a path), a space, a line break and an empty string.
    const struct {
        const char* url;
        bool ok;
    } cases[] = {
        {"https://colossus.invalid/privacy", true},
        {"http://colossus.invalid/store?id=a&b=c", true},
        {"HTTPS://colossus.invalid/", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"-v https://colossus.invalid/", false},
        {"https://", false},
        {"https:///path", false},
        {"https://colossus.invalid/a b", false},
        {"https://colossus.invalid/\n--help", false},
        {"", false},
    };
    engine::RuntimeOptions o;
    o.echoLog = false;
    engine::Runtime rt(o);
    auto& opener = rt.service<engine::UrlOpener>();
    std::vector<std::string> launched;
    // Stands in for the browser: it notes each address and reports success, so no real one is
    // started.
    opener.setLauncher([&](const std::string& url) {
        launched.push_back(url);
        return true;
    });
    std::vector<std::string> expected;
    for (const auto& c : cases) {
        EXPECT_EQ(opener.open(c.url), c.ok) << c.url;
        if (c.ok)
            expected.push_back(c.url);
    }
    // Equal lists prove both that nothing refused got through and that accepted addresses arrive
    // unchanged, once each and in order.
    EXPECT_EQ(launched, expected);
    EXPECT_EQ(opener.opened(), expected);
}

TEST(UrlOpener, RecordsWithoutALauncherAndReportsAFailedLaunch)
{
    engine::RuntimeOptions o;
    o.echoLog = false;
    engine::Runtime rt(o);
    auto& opener = rt.service<engine::UrlOpener>();
    // With no launcher set, an accepted address still counts as opened.
    EXPECT_TRUE(opener.open("https://colossus.invalid/a"));
    opener.setLauncher([](const std::string&) { return false; });
    EXPECT_FALSE(opener.open("https://colossus.invalid/b"));
    // The second address is recorded although its launch failed, so the record tells what was
    // accepted, not what a browser showed.
    EXPECT_EQ(opener.opened(), (std::vector<std::string>{"https://colossus.invalid/a", "https://colossus.invalid/b"}));
    EXPECT_EQ(rt.log().count("could not start a browser for https://colossus.invalid/b"), 1u);
}
