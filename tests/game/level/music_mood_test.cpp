// What the player hears beyond the first seconds: themes that take a minute to come round, a tense layer
// while the hero is under fire, a siren while police are near, and shots and blows that vary.
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "content/art/Effects.h"
#include "content/art/FeedbackArt.h"
#include "engine/audio/AudioService.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/ui/Widgets.h"
#include "game/core/Tags.h"
#include "game/feedback/MusicMood.h"
#include "tests/support/GameFixture.h"
#include "tests/support/MenuScene.h"

using engine::GameObject;
using testing_support::GameFixture;

namespace {

// Both rows that Level::park lays out start here. With z offsets of 0 and 80, gunners stand along
// z 400 and police along z 480.
constexpr glm::vec3 kFarAway{400.0f, 0.0f, 400.0f};

// The shortest lag, in seconds, at which the looping clip matches itself all the way round, judged on
// 10 ms blocks by their loudness and their zero crossings (how high they sound). A clip that never does
// before its end gives its length.
float comesRoundAfter(const engine::AudioClip& clip)
{
    const std::vector<float>& x = clip.samples();
    const size_t block = static_cast<size_t>(clip.sampleRate / 100);
    // Only whole blocks count; a tail shorter than 10 ms is dropped. At 44100 samples a second a
    // block holds 441 samples, and a minute gives 6000 blocks.
    const size_t n = x.size() / block;
    std::vector<float> loud(n), cross(n);
    for (size_t b = 0; b < n; ++b) {
        double sum = 0.0;
        int flips = 0;
        for (size_t i = b * block; i < (b + 1) * block; ++i) {
            sum += static_cast<double>(x[i]) * x[i];
            // The i > 0 test keeps the first sample from reading before the array. Later blocks
            // compare their first sample with the last one of the block before, so no crossing is
            // lost at a border.
            flips += i > 0 && (x[i] >= 0.0f) != (x[i - 1] >= 0.0f);
        }
        loud[b] = static_cast<float>(std::sqrt(sum / static_cast<double>(block)));
        cross[b] = static_cast<float>(flips);
    }
    // Brings both measures to mean 0 and deviation 1, so that crossing counts in the tens don't
    // drown loudness below 1, and the clip's own volume has no effect. The 1e-9 avoids dividing by
    // zero on a constant clip, whose values all become 0.
    auto standardise = [n](std::vector<float>& v) {
        double mean = 0.0, var = 0.0;
        for (float f : v)
            mean += f;
        mean /= static_cast<double>(n);
        for (float f : v)
            var += (f - mean) * (f - mean);
        const double sd = std::sqrt(var / static_cast<double>(n)) + 1e-9;
        for (float& f : v)
            f = static_cast<float>((f - mean) / sd);
    };
    standardise(loud);
    standardise(cross);
    // Starts at half a second, because a held note resembles itself at very short lags and would
    // pass for a repeat. A clip of 50 blocks or fewer skips the loop and gives its length.
    for (size_t lag = 50; lag < n; ++lag) {
        double d = 0.0;
        for (size_t b = 0; b < n; ++b) {
            // Wraps past the end, as the looping clip does. A 60 s clip made of two equal halves
            // matches at lag 3000 and gives 30 s.
            const size_t c = (b + lag) % n;
            d += (loud[b] - loud[c]) * (loud[b] - loud[c]) + (cross[b] - cross[c]) * (cross[b] - cross[c]);
        }
        // Each standardised measure has variance 1, so unrelated blocks differ by 2 on average in
        // each square, 4 for the two together.
        if (d / static_cast<double>(n) < 0.2) // two unrelated stretches differ by about 4
            return static_cast<float>(lag) / 100.0f;
    }
    return clip.length();
}

engine::AudioService& audio(GameFixture& f) { return f.runtime().service<engine::AudioService>(); }

// Level 1 under way, heard, with its gunners and police out of the way.
struct Level {
    // Declared first, so it is destroyed last: the references and the mood pointer below refer to
    // objects living in this game.
    GameFixture f;
    std::vector<engine::Ref<GameObject>> gunners, police;
    game::MusicMood* mood = nullptr;

    Level()
    {
        f.playLevel(1);
        // Both sliders are set above zero because the tests below compare played volumes and
        // expect some of them to be above 0.
        f.object("Canvas/SettingsPanel/volume").getComponent<engine::Slider>()->setValue(0.8f);
        f.object("Canvas/SettingsPanel/music").getComponent<engine::Slider>()->setValue(0.6f);
        f.click("ObjectiveOK");
        for (auto* g : f.runtime().findAllWithTag(game::tags::Enemy))
            gunners.emplace_back(g);
        for (const engine::Name& tag : {game::tags::PoliceMan, game::tags::PoliceCar})
            for (auto* p : f.runtime().findAllWithTag(tag))
                police.emplace_back(p);
        // Everyone is moved off before the mission is confirmed, so play begins with no gunner or
        // officer near the hero.
        park(gunners, 0.0f);
        park(police, 80.0f);
        f.confirmMission();
        f.frame();
        // May be null. A constructor can't hold a fatal assertion, so the tests that use the mood
        // check it first.
        mood = f.object("HealthHandler").getComponent<game::MusicMood>().tryGet();
    }
    // An object that is gone is skipped but keeps its place in the row, so the others land on the
    // same spots when parked again.
    static void park(std::vector<engine::Ref<GameObject>>& who, float z)
    {
        for (size_t i = 0; i < who.size(); ++i)
            if (who[i].valid())
                who[i]->transform().setPosition(kFarAway + glm::vec3(10.0f * static_cast<float>(i), 0, z));
    }
    glm::vec3 hero() { return f.object("Player").transform().position(); }
    engine::AudioSource& source(const std::string& path) { return *f.object(path).getComponent<engine::AudioSource>(); }
    void run(float seconds) { f.frame(static_cast<int>(seconds * 60.0f)); }
};

} // namespace

TEST(Music, ThemesPlayOverAMinuteBeforeTheyComeRound)
{
    testing_support::MenuScene menu;
    Level play;
    const engine::AudioSource& menuMusic = menu.audio("Canvas/mainMenu");
    const engine::AudioSource& theme = play.source("MainCamera");
    const engine::AudioSource& tense = play.source("MainCamera/TenseMusic");
    for (const engine::AudioSource* s : {&menuMusic, &theme}) {
        ASSERT_TRUE(s->clip && s->loop) << s->gameObject().name();
        // Length alone is not enough: a 60 s clip repeating a 15 s phrase passes here and fails
        // the next check.
        EXPECT_GE(s->clip->length(), 60.0f) << s->clip->name;
        EXPECT_GE(comesRoundAfter(*s->clip), 60.0f) << s->clip->name;
    }
    EXPECT_NE(menuMusic.clip, theme.clip);
    // The layer keeps to the theme's bars all the way round.
    ASSERT_TRUE(tense.clip && tense.loop);
    // Equal frames at an equal rate make both loops wrap together; a difference of even one frame
    // would add up with each round.
    EXPECT_EQ(tense.clip->frames(), theme.clip->frames());
    EXPECT_EQ(tense.clip->sampleRate, theme.clip->sampleRate);
}

TEST(Music, TheTenseLayerSwellsUnderFireAndFadesAfter)
{
    Level l;
    ASSERT_TRUE(l.mood);
    engine::AudioSource& theme = l.source("MainCamera");
    engine::AudioSource& tense = l.source("MainCamera/TenseMusic");
    l.run(2.0f);
    EXPECT_TRUE(tense.isPlaying()) << "started with the theme, silent";
    EXPECT_FLOAT_EQ(audio(l.f).playedVolume(tense), 0.0f);

    ASSERT_FALSE(l.gunners.empty());
    l.gunners[0]->transform().setPosition(l.hero() + glm::vec3(0, 0, 6));
    float loudest = 0.0f;
    for (int i = 0; i < 60 * 6; ++i) {
        l.f.frame();
        // The peak over six seconds is kept, since the last frame alone might miss the moment of
        // full level.
        loudest = std::max(loudest, audio(l.f).playedVolume(tense));
    }
    const float themeLevel = audio(l.f).playedVolume(theme);
    EXPECT_GT(themeLevel, 0.0f);
    EXPECT_GT(l.mood->tension(), 0.9f) << "the gunner went on firing";
    EXPECT_NEAR(loudest, themeLevel, 0.02f) << "under fire the layer plays at the theme's level";

    Level::park(l.gunners, 0.0f);
    l.run(10.0f);
    EXPECT_FLOAT_EQ(l.mood->tension(), 0.0f);
    // Exactly zero is expected, so the fade has to finish within the ten seconds and not just come
    // close.
    EXPECT_FLOAT_EQ(audio(l.f).playedVolume(tense), 0.0f);
    EXPECT_GT(audio(l.f).playedVolume(theme), 0.0f) << "the theme plays on";
}

TEST(Music, TheSirenGrowsAsPoliceCloseInAndStopsWhenNoneAreNear)
{
    Level l;
    ASSERT_TRUE(l.mood);
    engine::AudioSource& siren = l.source("env/Siren");
    const engine::AudioSource& ambience = l.source("env");
    std::vector<GameObject*> officers = l.f.runtime().findAllWithTag(game::tags::PoliceMan);
    ASSERT_FALSE(officers.empty()) << "level 1 has police on the streets";
    GameObject& officer = *officers[0];
    // Leaves at most one officer active and gives the siren three seconds to follow. The distance
    // is taken afterwards, as the officer may have moved meanwhile; with no officer, 1e9 clamps
    // the expected level to 0.
    auto settle = [&](GameObject* only) {
        for (GameObject* o : officers)
            o->setActive(o == only);
        l.run(3.0f);
        return only ? glm::distance(only->transform().position(), l.hero()) : 1e9f;
    };
    auto expectLevel = [&](float metres, const char* what) {
        // Falls in a straight line from 1 at sirenNear to 0 at sirenFar. If those were 20 and 60,
        // an officer at 40 m would give 0.5.
        const float want = std::clamp((l.mood->sirenFar - metres) / (l.mood->sirenFar - l.mood->sirenNear), 0.0f, 1.0f);
        EXPECT_NEAR(l.mood->siren(), want, 0.05f) << what << " at " << metres << " m";
        // Unlike the tense layer, which keeps playing silently, the siren must be stopped when its
        // level is 0.
        EXPECT_EQ(siren.isPlaying(), want > 0.0f) << what;
        if (want > 0.0f) {
            EXPECT_NEAR(audio(l.f).playedVolume(siren), audio(l.f).playedVolume(ambience) * l.mood->siren(), 1e-3f);
            EXPECT_GT(audio(l.f).playedVolume(siren), 0.0f) << what;
        }
    };
    expectLevel(settle(nullptr), "no police");
    const float far = settle(&officer);
    ASSERT_GT(far, l.mood->sirenNear) << "the officer starts beyond the siren's full level";
    expectLevel(far, "an officer at its post");
    // The test ends here if the officer could not be placed; the level is then checked against the
    // distance measured after settling, not against these 12 m.
    ASSERT_TRUE(officer.getComponent<engine::NavMeshAgent>()->warp(l.hero() + glm::vec3(0, 0, 12)));
    expectLevel(settle(&officer), "an officer close by");
    expectLevel(settle(nullptr), "the police gone");
}

TEST(SoundVariety, OftenHeardSoundsComeInSeveralTakes)
{
    Level l;
    auto& rt = l.f.runtime();
    std::vector<engine::AudioClipRef> families{content::art::impactSound(rt), content::art::explosionSound(rt),
                                               content::art::hitSound(rt)};
    // The gunners' and the officers' shots, as the level gives them.
    for (auto* s : l.f.runtime().findObjectsOfType<engine::AudioSource>())
        if (s->clip && (s->clip->name == "Pistol" || s->clip->name == "Rifle"))
            families.push_back(s->clip);
    // Three families are always there, so at least two sources must have matched by name;
    // otherwise the shots could go unchecked.
    ASSERT_GE(families.size(), 5u);
    for (const engine::AudioClipRef& clip : families) {
        ASSERT_GE(clip->takes.size(), 3u) << clip->name;
        EXPECT_GE(clip->pitchSpread, 1.0f) << clip->name;
        // Compares each pair once, by content: three takes give 0-1, 0-2 and 1-2, and a copied
        // take fails even as a separate clip.
        for (size_t a = 0; a < clip->takes.size(); ++a)
            for (size_t b = a + 1; b < clip->takes.size(); ++b)
                EXPECT_NE(clip->takes[a]->samples(), clip->takes[b]->samples()) << clip->name << " " << a << " " << b;
    }
}
