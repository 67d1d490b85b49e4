// Sound: the service's bookkeeping on the silent output, procedural clips, and the OpenAL path
// (null device, and the wave-file device whose output is read back) run in child processes.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <thread>
#include <vector>

#include "engine/audio/AudioService.h"
#include "engine/audio/ClipSynth.h"
#include "tests/support/Trace.h"

using namespace engine;

namespace {

// One step of game time: 60 frames make a second and 15 make 0.25 s, which is how the frame counts
// below relate to clip lengths.
constexpr float kFrame = 1.0f / 60.0f;

// A runtime of its own for each test, or each case of one, so that sounds still playing in one do
// not show up in the next.
struct Stage {
    Runtime rt{testing_support::quietOptions()};
    // Has to stay below rt: members are initialised in the order they are declared, and this one
    // is fetched from the runtime.
    AudioService& audio = rt.service<AudioService>();
    // Adds an object with a source on it and returns the component, so the caller can still set
    // its volume, loop or mute before playing. The clip may be null for a source that only fires
    // one-shots.
    AudioSource& source(const char* name, AudioClipRef clip, glm::vec3 at = glm::vec3(0.0f))
    {
        GameObject& o = rt.createObject(name);
        o.transform().setPosition(at);
        auto& s = o.addComponent<AudioSource>();
        s.clip = std::move(clip);
        return s;
    }
    void run(int frames)
    {
        for (int i = 0; i < frames; ++i)
            rt.frame(kFrame);
    }
};

// Shared by several tests, and samples once worked out stay so; a test that looks at made() needs
// a clip of its own.
const AudioClipRef kSecond = ClipSynth::tone("beep", 440.0f, 1.0f);
const AudioClipRef kShort = ClipSynth::noiseBurst("hit", 0.25f);

} // namespace

TEST(AudioService, SilentOutputTracksWhatPlaysAndHowLoud)
{
    Stage s;
    EXPECT_STREQ(s.audio.backendName(), "silent");
    AudioSource& music = s.source("Music", kSecond);
    AudioSource& engine = s.source("Engine", kSecond);
    music.volume = 0.7f;
    engine.loop = true;
    music.play();
    engine.play();
    s.run(1);
    ASSERT_EQ(s.audio.playing().size(), 2u);
    EXPECT_FLOAT_EQ(s.audio.playedVolume(music), 0.7f);
    EXPECT_EQ(s.audio.playing()[0].clip, "beep");
    // The service's volume multiplies the source's: 0.5 * 0.7 = 0.35. The next frame brings it to
    // a sound already playing.
    s.audio.setVolume(0.5f);
    s.run(1);
    EXPECT_FLOAT_EQ(s.audio.playedVolume(music), 0.35f);

    // With the two frames before, 62 frames or about 1.03 s have gone by. Both sources play the
    // same clip, so only the loop flag keeps the engine going.
    s.run(60); // past the clip's one second
    EXPECT_FALSE(music.isPlaying());
    EXPECT_FALSE(s.audio.isPlaying(music));
    EXPECT_TRUE(engine.isPlaying()) << "looping";
    EXPECT_TRUE(s.audio.isPlaying(engine));

    // play() again while playing starts over.
    music.play();
    // 36 frames are 0.6 s. Without a restart the clip would end at frame 60 of the 72; with one it
    // is only 0.6 s into its second.
    s.run(36);
    music.play();
    s.run(36); // 1.2 s after the first start
    EXPECT_TRUE(s.audio.isPlaying(music));

    engine.stop();
    engine.gameObject().setActive(false);
    // The music still has 0.4 s to go here, so it leaves the list because its component is
    // disabled and not because it ended.
    music.setEnabled(false);
    s.run(1);
    EXPECT_TRUE(s.audio.playing().empty());
}

// Mute brings the played volume to zero but leaves the sound on the playing list, so clearing the
// flag makes it heard again without another play().
TEST(AudioService, MutedSourceIsSilentButKeepsItsPlace)
{
    Stage s;
    AudioSource& radio = s.source("Radio", kSecond);
    radio.loop = true;
    radio.mute = true;
    radio.play();
    s.run(1);
    EXPECT_TRUE(s.audio.isPlaying(radio));
    EXPECT_EQ(s.audio.playedVolume(radio), 0.0f);
    radio.mute = false;
    s.run(1);
    EXPECT_EQ(s.audio.playedVolume(radio), 1.0f);
}

TEST(AudioService, OneShotsAndSoundsAtAPointOverlapAndEnd)
{
    Stage s;
    // No clip of its own is needed: playOneShot() is handed one on each call.
    AudioSource& gun = s.source("Gun", nullptr, {5, 0, 0});
    gun.volume = 0.5f;
    gun.spatialBlend = 1.0f;
    gun.playOneShot(kShort, 0.8f);
    gun.playOneShot(kShort);
    // A sound at a point belongs to no source. The loop below tells it from the gun's two shots by
    // that, and expects it to be spatial although nothing here sets a blend for it.
    s.audio.playClipAtPoint(kSecond, {0, 0, 20}, 0.3f);
    s.run(1);
    auto sounds = s.audio.playing();
    ASSERT_EQ(sounds.size(), 3u);
    int fromGun = 0;
    for (const auto& p : sounds) {
        EXPECT_TRUE(p.oneShot);
        EXPECT_TRUE(p.spatial);
        if (p.source == &gun) {
            ++fromGun;
            EXPECT_EQ(p.position, glm::vec3(5, 0, 0));
        } else {
            EXPECT_FLOAT_EQ(p.volume, 0.3f);
            EXPECT_EQ(p.position, glm::vec3(0, 0, 20));
        }
    }
    EXPECT_EQ(fromGun, 2);
    EXPECT_FALSE(gun.isPlaying()) << "one-shots are not the source's own sound";

    // The gun goes; its shots finish where it was.
    s.rt.destroy(gun.gameObject());
    // Six frames in, 0.1 s, so the 0.25 s shots must still be listed although their object was
    // destroyed.
    s.run(5);
    EXPECT_EQ(s.audio.playing().size(), 3u);
    // Frame 21 is 0.35 s: the shots have ended, while the one-second clip at the point plays on.
    s.run(15); // 0.25 s shots are over
    ASSERT_EQ(s.audio.playing().size(), 1u);
    EXPECT_EQ(s.audio.playing()[0].source, nullptr);
    // Frame 66 is 1.1 s, past the end of the last clip.
    s.run(45);
    EXPECT_TRUE(s.audio.playing().empty());
}

TEST(AudioService, SourcesMadeBeforeTheServiceAreHeard)
{
    Runtime rt(testing_support::quietOptions());
    auto& s = rt.createObject("Alarm").addComponent<AudioSource>();
    s.clip = kSecond;
    s.playOnAwake = true;
    // addComponent() came before playOnAwake was set, so Awake() is called by hand to have the
    // flag seen.
    s.Awake(); // already awake; the flag is read there
    rt.frame(kFrame);
    // The service is first asked for here, a frame after the source began, and has to find a
    // source that it never saw being added.
    auto& audio = rt.service<AudioService>();
    rt.frame(kFrame);
    EXPECT_TRUE(audio.isPlaying(s));
}

// The ears are looked for only when listeners come or go: each change must still be heard.
TEST(AudioService, EarsFollowTheListenersThatComeAndGo)
{
    // With no listener the ears rest at the origin. Of two active listeners the one that was added
    // first is used, and the other takes over when the first is disabled or goes.
    Stage s;
    s.run(3);
    EXPECT_EQ(s.audio.earPosition(), glm::vec3(0.0f)) << "none yet";
    GameObject& first = s.rt.createObject("First");
    first.transform().setPosition({5, 0, 0});
    auto& one = first.addComponent<AudioListener>();
    GameObject& second = s.rt.createObject("Second");
    second.transform().setPosition({-3, 0, 0});
    // Switched off before its listener is added, so the first step starts with a single active
    // one.
    second.setActive(false);
    auto& two = second.addComponent<AudioListener>();
    struct Step {
        const char* what;
        std::function<void()> change;
        glm::vec3 ears;
    };
    // The steps build on one another, so their order matters: each expected position depends on
    // what the earlier ones left switched on. Once the first object is destroyed, neither `first`
    // nor `one` may be used by a later step.
    const Step steps[] = {
        {"one listener added", [] {}, {5, 0, 0}},
        {"it moves", [&] { first.transform().setPosition({6, 0, 0}); }, {6, 0, 0}},
        {"another shows up", [&] { second.setActive(true); }, {6, 0, 0}},
        {"the first is switched off", [&] { one.setEnabled(false); }, {-3, 0, 0}},
        {"the second's object goes", [&] { second.setActive(false); }, {0, 0, 0}},
        {"the first is back", [&] { one.setEnabled(true); }, {6, 0, 0}},
        {"the first is destroyed", [&] { s.rt.destroy(first); second.setActive(true); }, {-3, 0, 0}},
        {"the second is switched off", [&] { two.setEnabled(false); }, {0, 0, 0}},
    };
    for (const Step& step : steps) {
        step.change();
        s.run(2);
        EXPECT_EQ(s.audio.earPosition(), step.ears) << step.what;
    }
}

TEST(AudioService, SilentOutputKeepsAClipsTimeWithoutWorkingItOut)
{
    // With no device nothing needs the samples: a run without sound never holds the music.
    Stage s;
    // A new clip, because the shared ones may have had their samples worked out by another test,
    // and made() is checked at the end.
    const AudioClipRef clip = ClipSynth::tone("hum", 220.0f, 0.5f);
    AudioSource& hum = s.source("Hum", clip);
    hum.play();
    // 20 frames are 0.33 s of the half second; the 20 after them bring it to 0.67 s.
    s.run(20);
    EXPECT_TRUE(s.audio.isPlaying(hum));
    s.run(20); // past the half second
    EXPECT_FALSE(s.audio.isPlaying(hum)) << "it ends when its length is up";
    s.source("Oneshots", nullptr).playOneShot(clip);
    s.audio.playClipAtPoint(clip, glm::vec3(3.0f));
    s.run(2);
    EXPECT_EQ(s.audio.playing().size(), 2u);
    // Playing, a one-shot and a sound at a point have each used the clip by now, and its length
    // alone was enough for them.
    EXPECT_FALSE(clip->made());
}

TEST(AudioClip, IsWorkedOutOnceOnFirstAskThroughEveryCopy)
{
    int made = 0;
    // Counts its calls, so the end of the test can tell one filling from several.
    auto fill = [&made](std::vector<float>& out) {
        ++made;
        for (size_t i = 0; i < out.size(); ++i)
            out[i] = static_cast<float>(i % 7) * 0.1f;
    };
    // 800 frames at 8000 a second give 0.1 s, which the clip can tell from these numbers without
    // calling the maker.
    const AudioClip clip("ramp", 8000, 800, fill);
    const AudioClip copy = clip; // before the first ask
    EXPECT_FLOAT_EQ(clip.length(), 0.1f) << "known before the samples are";
    EXPECT_FALSE(clip.made());
    // The copy is asked first, yet the original then reports its samples as made: the two share
    // one result.
    ASSERT_EQ(copy.samples().size(), 800u);
    // 13 % 7 is 6, and 6 * 0.1 is 0.6.
    EXPECT_FLOAT_EQ(copy.samples()[13], 0.6f);
    EXPECT_TRUE(clip.made());
    EXPECT_EQ(clip.samples(), copy.samples());
    EXPECT_EQ(made, 1);

    // A maker that writes past or short of the told length does not change it.
    const AudioClip greedy("greedy", 8000, 10, [](std::vector<float>& out) { out.assign(50, 1.0f); });
    // The maker left 50 samples, but the told 10 stand, so length() and the samples cannot
    // disagree.
    EXPECT_EQ(greedy.samples().size(), 10u);
    const AudioClip given("given", 8000, std::vector<float>(5, 0.25f));
    // A clip built from ready samples has no maker to wait for, and its frame count is that of the
    // vector.
    EXPECT_TRUE(given.made());
    EXPECT_EQ(given.frames(), 5u);
}

TEST(ClipSynth, ClipsHaveTheirLengthLevelAndPitch)
{
    auto tone = ClipSynth::tone("a", 440.0f, 0.5f, 0.5f);
    // Half a second in 22050 samples means 44100 a second.
    EXPECT_EQ(tone->samples().size(), 22050u);
    EXPECT_NEAR(tone->length(), 0.5f, 1e-4f);
    int crossings = 0;
    float peak = 0.0f;
    for (size_t i = 1; i < tone->samples().size(); ++i) {
        // Adds one where the sign changes between neighbours; a sample of exactly zero counts as
        // positive.
        crossings += (tone->samples()[i - 1] < 0.0f) != (tone->samples()[i] < 0.0f);
        peak = std::max(peak, std::abs(tone->samples()[i]));
    }
    EXPECT_NEAR(crossings, 440, 4); // two per cycle, 220 cycles
    EXPECT_NEAR(peak, 0.5f, 0.01f);
    EXPECT_EQ(tone->samples().front(), 0.0f) << "ramped in, no click";

    auto a = ClipSynth::explosion("boom", 1.0f, 0.9f, 3), b = ClipSynth::explosion("boom", 1.0f, 0.9f, 3);
    EXPECT_EQ(a->samples(), b->samples()) << "seeded";
    // Sum of squares over a span given in seconds, turned into sample indices by the clip's rate.
    // The span has to lie within the clip, as the indices are not checked.
    auto energy = [](const AudioClip& c, float from, float to) {
        double e = 0;
        for (size_t i = static_cast<size_t>(from * c.sampleRate); i < static_cast<size_t>(to * c.sampleRate); ++i)
            e += c.samples()[i] * c.samples()[i];
        return e;
    };
    // Both spans are 0.2 s long, so their sums compare directly without being divided by length.
    EXPECT_GT(energy(*a, 0.0f, 0.2f), 4.0 * energy(*a, 0.8f, 1.0f)) << "fades out";
    auto burst = ClipSynth::noiseBurst("hit", 0.3f, 0.6f);
    for (float v : burst->samples())
        ASSERT_LE(std::abs(v), 0.6f);
    // A clip of zeros would pass the level check above, so some sound is asked for as well.
    EXPECT_GT(energy(*burst, 0.0f, 0.05f), 0.0);
}

// --- OpenAL, in a child process: its configuration is read once per process ----------------

namespace {

// Left as it is when the child cannot be started: neither passed nor skipped, with no output,
// which the callers take as a failure.
struct ChildResult {
    std::string output;
    bool passed = false, skipped = false;
};

// Runs one disabled test of this same program in a new process. `env` is put before the command in
// the shell line, so the audio settings are in place before OpenAL is loaded there.
ChildResult runChild(const std::string& env, const char* test = "DISABLED_Play")
{
    // The link is resolved here because inside the shell /proc/self/exe would name another
    // program.
    std::string cmd = env + " " + std::filesystem::read_symlink("/proc/self/exe").string() +
                      " --gtest_also_run_disabled_tests --gtest_filter=AudioChild." + test + " 2>&1";
    ChildResult r;
    if (FILE* p = popen(cmd.c_str(), "r")) {
        char buf[512];
        // Reads to the end of the output before pclose(), so a talkative child does not stall on a
        // full pipe.
        while (fgets(buf, sizeof buf, p))
            r.output += buf;
        int status = pclose(p);
        // The exit status is not enough: googletest also exits with 0 when a test is skipped. Only
        // a test that really ran gives the "1 test" line.
        r.passed = status == 0 && r.output.find("[  PASSED  ] 1 test") != std::string::npos;
        r.skipped = r.output.find("[  SKIPPED ]") != std::string::npos;
    }
    return r;
}

} // namespace

// What the children run: a tone and a one-shot through the real OpenAL path until both end.
TEST(AudioChild, DISABLED_Play)
{
    // The DISABLED_ prefix keeps this out of an ordinary run; runChild() turns it on by flag and
    // picks it by name.
    RuntimeOptions withDevice = testing_support::quietOptions();
    withDevice.audioDevice = true;
    Runtime rt(withDevice);
    auto& audio = rt.service<AudioService>();
    // The parent looks for the skip mark in the output and skips too, so a machine without OpenAL
    // does not fail. The first log line, if there is one, is given as the reason.
    if (std::strcmp(audio.backendName(), "openal") != 0)
        GTEST_SKIP() << "no OpenAL device: " << (rt.log().lines().empty() ? "" : rt.log().lines()[0].text);
    auto& s = rt.createObject("Speaker").addComponent<AudioSource>();
    s.clip = ClipSynth::tone("a440", 440.0f, 0.4f, 0.8f);
    s.play();
    s.playOneShot(ClipSynth::noiseBurst("tick", 0.1f));
    auto start = std::chrono::steady_clock::now();
    rt.frame(kFrame);
    EXPECT_EQ(audio.playing().size(), 2u);
    // The device plays in real time, so the loop sleeps and watches a real clock instead of
    // counting frames. The 3 s limit is far above the 0.4 s tone and keeps a stuck device from
    // hanging the run; the check after the loop tells the two endings apart.
    while (!audio.playing().empty() && std::chrono::steady_clock::now() - start < std::chrono::seconds(3)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        rt.frame(kFrame);
    }
    EXPECT_TRUE(audio.playing().empty()) << "the device played the clips to their end";
    EXPECT_FALSE(s.isPlaying());
    std::this_thread::sleep_for(std::chrono::milliseconds(200)); // let the mixer write the tail
    for (const auto& line : rt.log().lines())
        EXPECT_NE(line.level, LogLevel::Error) << line.text;
}

// With no usable driver the service starts anyway, silent, and says so in one line.
TEST(AudioChild, DISABLED_FallsBackToSilence)
{
    RuntimeOptions withDevice = testing_support::quietOptions();
    withDevice.audioDevice = true;
    Runtime rt(withDevice);
    auto& audio = rt.service<AudioService>();
    EXPECT_STREQ(audio.backendName(), "silent");
    // Exactly one line in the whole log, and at Info level: a missing device is not an error. The
    // count is taken again after playing, which must add nothing.
    ASSERT_EQ(rt.log().lines().size(), 1u);
    EXPECT_EQ(rt.log().lines()[0].level, LogLevel::Info);
    auto& s = rt.createObject("Speaker").addComponent<AudioSource>();
    s.clip = kShort;
    s.play();
    rt.frame(kFrame);
    EXPECT_TRUE(audio.isPlaying(s));
    EXPECT_EQ(rt.log().lines().size(), 1u);
}

TEST(AudioOpenAL, NoDriverFallsBackToSilence)
{
    // A driver name that does not exist leaves OpenAL Soft nothing to open, and unsetting
    // ALSOFT_CONF keeps a configuration named there out of it. This child never skips, so only a
    // pass is looked for.
    ChildResult r = runChild("env -u ALSOFT_CONF ALSOFT_DRIVERS=nosuchdriver", "DISABLED_FallsBackToSilence");
    EXPECT_TRUE(r.passed) << r.output;
}

TEST(AudioOpenAL, NullDeviceOpensAndPlays)
{
    // OpenAL Soft's null driver needs no sound card but still consumes the sound at its pace, so
    // the clips must come to an end.
    ChildResult r = runChild("env -u ALSOFT_CONF ALSOFT_DRIVERS=null");
    if (r.skipped)
        GTEST_SKIP() << r.output;
    EXPECT_TRUE(r.passed) << r.output;
}

TEST(AudioOpenAL, WaveDeviceReceivesTheTone)
{
    namespace fs = std::filesystem;
    // The process id keeps test runs going on at the same time out of each other's files.
    fs::path dir = fs::temp_directory_path() / ("colossus-audio-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    fs::path wav = dir / "out.wav", conf = dir / "alsoft.conf";
    // The stream is a temporary, closed at the end of this statement, so the file is complete
    // before the child reads it.
    std::ofstream(conf) << "[general]\ndrivers=wave\n[wave]\nfile=" << wav.string() << "\n";
    // ALSOFT_DRIVERS is unset because it would win over the driver named in the file.
    ChildResult r = runChild("env -u ALSOFT_DRIVERS ALSOFT_CONF=" + conf.string());
    if (r.skipped) {
        fs::remove_all(dir);
        GTEST_SKIP() << r.output;
    }
    ASSERT_TRUE(r.passed) << r.output;

    // RIFF/WAVE with a float fmt chunk; find "data" and read interleaved float samples.
    std::ifstream in(wav, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
    // The bytes are in memory, so the folder goes before the asserts below, which may leave the
    // test early.
    fs::remove_all(dir);
    ASSERT_GT(bytes.size(), 44u);
    ASSERT_EQ(std::string(bytes.data(), 4), "RIFF");
    ASSERT_EQ(std::string(bytes.data() + 8, 4), "WAVE");
    // Copied out because a field may lie at an unaligned address. WAVE numbers are little-endian
    // and are taken as they lie, so the host has to be too.
    auto u16 = [&](size_t at) { uint16_t v; std::memcpy(&v, &bytes[at], 2); return v; };
    auto u32 = [&](size_t at) { uint32_t v; std::memcpy(&v, &bytes[at], 4); return v; };
    // The first chunk follows the 12 bytes of "RIFF", the size and "WAVE".
    size_t at = 12, dataAt = 0, dataSize = 0;
    int channels = 0, bits = 0;
    uint32_t rate = 0;
    while (at + 8 <= bytes.size()) {
        std::string id(&bytes[at], 4);
        uint32_t size = u32(at + 4);
        if (id == "fmt ") {
            // Counted from the chunk's start, with 8 bytes of id and size first: the channels
            // follow the 2-byte format tag, then come the rate and, further on, the bits per
            // sample.
            channels = u16(at + 10);
            rate = u32(at + 12);
            bits = u16(at + 22);
        } else if (id == "data") {
            dataAt = at + 8;
            // The size in the header is not relied on beyond the bytes that are there. The loop's
            // condition keeps dataAt within the file, so the subtraction cannot wrap.
            dataSize = std::min<size_t>(size, bytes.size() - dataAt);
            break;
        }
        // Chunks are padded to an even length: a body of 5 bytes takes 8 + 5 + 1 = 14.
        at += 8 + size + (size & 1);
    }
    ASSERT_GT(dataAt, 0u);
    ASSERT_EQ(bits, 32);
    ASSERT_GT(channels, 0);
    // A frame holds one 4-byte float for each channel, so 8 bytes in stereo. Only the first
    // channel is read from it.
    const size_t frames = dataSize / (4 * static_cast<size_t>(channels));
    std::vector<float> left(frames);
    for (size_t i = 0; i < frames; ++i)
        std::memcpy(&left[i], &bytes[dataAt + i * 4 * static_cast<size_t>(channels)], 4);
    // The tone starts with a 0.1 s noise tick on top; its pitch is read from 0.15 s to 0.35 s in.
    double energy = 0;
    // `frames` stands for "not found yet"; the first sample above 0.05 replaces it, which steps
    // over silence before the sound.
    size_t onset = frames;
    for (size_t i = 0; i < frames; ++i) {
        energy += left[i] * left[i];
        if (onset == frames && std::abs(left[i]) > 0.05f)
            onset = i;
    }
    ASSERT_GT(energy, 1.0) << "silence reached the file";
    const size_t from = onset + rate * 15 / 100, to = onset + rate * 35 / 100;
    // Keeps the reads below inside the vector, and fails as well when no onset was found.
    ASSERT_LT(to, frames);
    size_t crossings = 0;
    // 440 Hz crosses zero 880 times a second, so 176 times in the 0.2 s window; 176 / 0.2 / 2
    // gives 440 back. The tolerance of 40 Hz is 16 crossings.
    for (size_t i = from + 1; i < to; ++i)
        crossings += (left[i - 1] < 0.0f) != (left[i] < 0.0f);
    const double seconds = 0.2;
    EXPECT_NEAR(crossings / seconds / 2.0, 440.0, 40.0) << "the tone's pitch";
}

TEST(AudioService, ASoundPlayedTwentyTimesVariesItsTakeAndPitch)
{
    // A copy, so the takes and the pitch spread added here do not reach the other tests that use
    // kShort.
    auto family = std::make_shared<AudioClip>(*kShort);
    for (uint32_t seed = 1; seed <= 4; ++seed)
        family->takes.push_back(ClipSynth::noiseBurst("hit", 0.25f, 0.6f, 0.005f, 0.15f, seed));
    // In semitones either way: the pitch may run from 2^(-2/12), about 0.891, to 2^(2/12), about
    // 1.122.
    family->pitchSpread = 2.0f;
    struct Case {
        const char* how;
        bool oneShot;
    };
    for (const Case c : {Case{"one-shot", true}, Case{"played", false}}) {
        Stage s;
        AudioSource& source = s.source("Fist", family);
        std::vector<PlayingSound> heard;
        for (int i = 0; i < 20; ++i) {
            if (c.oneShot)
                source.playOneShot(family);
            else
                source.play();
            s.run(1);
            const auto playing = s.audio.playing();
            ASSERT_FALSE(playing.empty()) << c.how;
            // One-shots 0.05 s apart overlap, so several are listed; the last is the one just
            // started.
            heard.push_back(playing.back());
            // Three frames a round are 0.05 s. Even at the highest pitch the 0.25 s take lasts
            // about 0.22 s, so a played one must still be going.
            s.run(2);
            if (!c.oneShot) { // a played take plays on at its pitch, not picked again each frame
                ASSERT_TRUE(s.audio.isPlaying(source)) << c.how;
                EXPECT_FLOAT_EQ(s.audio.playing().back().pitch, heard.back().pitch) << c.how;
            }
        }
        std::set<float> pitches;
        std::set<int> takes;
        for (size_t i = 0; i < heard.size(); ++i) {
            pitches.insert(heard[i].pitch);
            takes.insert(heard[i].take);
            EXPECT_GE(heard[i].pitch, std::exp2(-2.0f / 12.0f) - 1e-5f) << c.how;
            EXPECT_LE(heard[i].pitch, std::exp2(2.0f / 12.0f) + 1e-5f) << c.how;
            if (i > 0) {
                EXPECT_NE(heard[i].take, heard[i - 1].take) << c.how << ": the same take twice running";
            }
        }
        // Leaves room for two chance repeats among the 20 pitches.
        EXPECT_GE(pitches.size(), 18u) << c.how;
        EXPECT_EQ(takes.size(), 4u) << c.how;
    }
    // A loop is the music's or an engine's: it keeps its pitch.
    Stage s;
    AudioSource& hum = s.source("Hum", family);
    hum.loop = true;
    hum.play();
    s.run(1);
    ASSERT_EQ(s.audio.playing().size(), 1u);
    // The clip still has its spread of 2 semitones, so only the loop flag accounts for the pitch
    // of exactly 1.
    EXPECT_FLOAT_EQ(s.audio.playing()[0].pitch, 1.0f);
}
