// The gameplay scene's music and ambience as the game builds them: real sound, under the sliders.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "content/art/Music.h"
#include "engine/audio/AudioSource.h"
#include "game/level/HealthStaminaHandler.h"
#include "tests/support/GameFixture.h"

using testing_support::GameFixture;

namespace {
float loudness(const engine::AudioClip& clip)
{
    double sum = 0.0;
    for (float s : clip.samples())
        sum += static_cast<double>(s) * s;
    return clip.samples().empty() ? 0.0f : static_cast<float>(std::sqrt(sum / static_cast<double>(clip.samples().size())));
}
} // namespace

TEST(GameSound, WithNoSoundDeviceNoClipOfTheSceneIsWorkedOut)
{
    // Each runtime makes its own music and ambience, so an earlier test that heard them says nothing here.
    GameFixture f;
    f.playLevel(4);
    // Heard, so that the sounds are handed to the output at all.
    f.object("Canvas/SettingsPanel/volume").getComponent<engine::Slider>()->setValue(0.7f);
    f.object("Canvas/SettingsPanel/music").getComponent<engine::Slider>()->setValue(0.4f);
    f.click("ObjectiveOK");
    f.frame(180);
    int playing = 0;
    for (engine::AudioSource* s : f.runtime().findObjectsOfType<engine::AudioSource>()) {
        playing += s->isPlaying();
        if (s->clip) {
            EXPECT_FALSE(s->clip->made()) << s->gameObject().name() << " '" << s->clip->name << "'";
        }
    }
    EXPECT_GE(playing, 2) << "the music and the ambience play all along";
}

TEST(GameSound, MusicAndAmbiencePlayFromTheStartAndFollowTheSliders)
{
    GameFixture f;
    f.playLevel(2);
    auto& music = *f.object("MainCamera").getComponent<engine::AudioSource>();
    auto& ambient = *f.object("env").getComponent<engine::AudioSource>();
    for (engine::AudioSource* source : {&music, &ambient}) {
        ASSERT_TRUE(source->clip) << source->gameObject().name();
        EXPECT_GT(source->clip->length(), 1.0f);
        EXPECT_GT(loudness(*source->clip), 0.02f) << source->gameObject().name() << " plays silence";
        EXPECT_TRUE(source->isPlaying());
        EXPECT_TRUE(source->loop);
    }
    EXPECT_NE(music.clip, ambient.clip);
    // The reset restarts the same music that plays from the start.
    EXPECT_EQ(f.object("HealthHandler").getComponent<game::HealthStaminaHandler>()->GamePlay, music.clip);

    f.object("Canvas/SettingsPanel/volume").getComponent<engine::Slider>()->setValue(0.7f);
    f.object("Canvas/SettingsPanel/music").getComponent<engine::Slider>()->setValue(0.4f);
    f.frame();
    EXPECT_FLOAT_EQ(ambient.volume, 0.4f);
    EXPECT_FLOAT_EQ(music.volume, 0.4f);
    f.object("Canvas/SettingsPanel/music").getComponent<engine::Slider>()->setValue(0.9f);
    f.frame();
    EXPECT_FLOAT_EQ(ambient.volume, 0.7f);
    EXPECT_FLOAT_EQ(music.volume, 0.9f);
}
