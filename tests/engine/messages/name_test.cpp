// The name table is one per process and runtimes may run on several threads: interning must hold under it.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "engine/messages/Name.h"

using engine::Name;

TEST(NameTable, TwoThreadsInterningTheSameNewNamesAgreeOnEveryId)
{
    constexpr int kNames = 20000;
    std::vector<uint32_t> ids[2];
    auto intern = [&](int who) {
        ids[who].reserve(kNames);
        for (int i = 0; i < kNames; ++i) {
            Name n("two-threads-" + std::to_string(i));
            // Reading back while the other thread grows the table.
            if (n.str() != "two-threads-" + std::to_string(i))
                ids[who].push_back(0);
            else
                ids[who].push_back(n.id());
        }
    };
    std::thread other(intern, 1);
    intern(0);
    other.join();
    for (int i = 0; i < kNames; ++i) {
        ASSERT_NE(ids[0][static_cast<size_t>(i)], 0u) << i;
        ASSERT_EQ(ids[0][static_cast<size_t>(i)], ids[1][static_cast<size_t>(i)]) << i;
        ASSERT_EQ(Name::find("two-threads-" + std::to_string(i)).id(), ids[0][static_cast<size_t>(i)]);
    }
}
