// The sequencer and its instruments. Notes are rendered one by one into a buffer that wraps at the loop's
// length, so a note ringing past the end sounds at the start and the loop has no seam. Seeded: the same
// music on every machine, every run.
#include "content/art/Score.h"

#include "content/Assets.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <numbers>

namespace content::art {

namespace {

// Fills float buffers at 44100 samples a second with the songs, the tense layer, the city's
// ambience and the siren. A song is a table of sections; render() walks it bar by bar, turns
// chords and seeded phrases into notes and drum hits, and play() and hit() add those into the
// buffer through Mix. composeTense() walks the gameplay song's table too, so its bars fall on the
// theme's. Sounds are added to what the buffer holds, so it must arrive zeroed and at its full
// length, and levelling comes after the last note. The clip makers at the end pair a frame count
// with the function that fills that many frames.
constexpr int kRate = 44100;
constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;

// Twelve semitones double the frequency: 0 gives 440 Hz, 12 gives 880 and -12 gives 220.
float noteHz(float semitonesFromA4) { return 440.0f * std::exp2(semitonesFromA4 / 12.0f); }

// A xorshift generator. The seed must not be zero, since shifting and xoring zero gives zero for
// ever. The same seed replays the same numbers, so one more or one fewer draw changes everything
// drawn after it.
struct Rng {
    uint32_t s;
    uint32_t next()
    {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        return s;
    }
    // Dividing by 2^31 maps the 32-bit range onto 0..2, and taking 1 off centres it on zero.
    float noise() { return static_cast<float>(next()) / 2147483648.0f - 1.0f; }
    // Gives 0 to n - 1. n must be above zero, as it is the divisor.
    int below(int n) { return static_cast<int>(next() % static_cast<uint32_t>(n)); }
};

// A buffer that wraps at its length.
struct Mix {
    std::vector<float>& out;
    // Taken from the buffer's size; it is the divisor in add(), so the buffer must not be empty.
    size_t n;
    void add(size_t at, float v)
    {
        out[at % n] += v;
    }
};

// Shapes: attack, then either a hold at `sustain` until the note's end or an exponential fall, then a release.
struct Shape {
    float attack = 0.005f;
    // A time constant in seconds: at 0.25 the level is down to about 37% after a quarter of a
    // second and 14% after half.
    float decay = 0.0f; // 0: held
    float release = 0.05f;
};

// The waveform a note is built from; play() holds the formula for each.
enum class Tone { Sine, Triangle, Saw, Pulse, Organ };

struct Note {
    float hz;
    // Time until the release starts; the note sounds for this long plus shape.release.
    float seconds;
    float gain;
    Tone tone;
    Shape shape;
    float cutoff = 1.0f;  // one-pole low-pass coefficient, 1 = open
    float vibrato = 0.0f; // semitones
    float detune = 0.0f;  // a second voice this many cents up, for width
};

// Renders one note from sample `at`, adding to what is there. Each sample goes through oscillator,
// optional second voice, low-pass and then envelope, so the filter works on the steady wave and
// the envelope shapes its result.
void play(Mix& m, size_t at, const Note& note)
{
    const size_t len = static_cast<size_t>((note.seconds + note.shape.release) * kRate);
    float phase = 0.0f, phase2 = 0.0f, low = 0.0f;
    // Phases count in cycles, not radians, so a step is the fraction of a cycle one sample covers.
    const float step = note.hz / kRate;
    const float step2 = step * std::exp2(note.detune / 1200.0f);
    // The factor for one sample. Multiplied up over decay * kRate samples it comes to 1/e; a held
    // note keeps a factor of 1.
    const float fall = note.shape.decay > 0.0f ? std::exp(-1.0f / (note.shape.decay * kRate)) : 1.0f;
    float level = 1.0f;
    for (size_t i = 0; i < len; ++i) {
        const float t = static_cast<float>(i) / kRate;
        // The attack ramp multiplies the decay instead of coming before it, so a decaying note is
        // already falling while it fades in.
        float env = std::min(1.0f, t / note.shape.attack) * level;
        level *= fall;
        // A straight fade to zero over the release, on top of any decay. The max keeps rounding at
        // the last samples from turning the envelope negative.
        if (t > note.seconds)
            env *= std::max(0.0f, 1.0f - (t - note.seconds) / note.shape.release);
        // Vibrato waits 0.15 s, so short notes stay steady, then swings 5.5 times a second. A
        // depth of 0.25 moves the frequency by up to about 1.5% each way.
        const float wobble = note.vibrato > 0.0f && t > 0.15f
                                 ? std::exp2(note.vibrato * std::sin(kTwoPi * 5.5f * t) / 12.0f)
                                 : 1.0f;
        // The wobble scales the step, not the phase, so the pitch bends without a jump in the
        // wave.
        phase += step * wobble;
        phase2 += step2 * wobble;
        // Keeps the phase in 0..1, which the triangle, saw and pulse formulas rely on.
        phase -= std::floor(phase);
        phase2 -= std::floor(phase2);
        auto wave = [&](float p) {
            switch (note.tone) {
            case Tone::Sine: return std::sin(kTwoPi * p);
            case Tone::Triangle: return 1.0f - 4.0f * std::abs(p - 0.5f);
            case Tone::Saw: return 2.0f * p - 1.0f;
            // High for 30% of the cycle and -0.43 for the rest: 0.3 - 0.7 * 0.43 is about zero, so
            // the pulse adds almost no constant offset.
            case Tone::Pulse: return p < 0.3f ? 1.0f : -0.43f;
            case Tone::Organ: return 0.7f * std::sin(kTwoPi * p) + 0.3f * std::sin(2.0f * kTwoPi * p);
            }
            return 0.0f;
        };
        float s = wave(phase);
        // Averaging the two voices keeps the peak where one voice has it. At 9 cents the second
        // runs about 0.5% faster, and the two drift slowly in and out of step.
        if (note.detune != 0.0f)
            s = 0.5f * (s + wave(phase2));
        // A cutoff of 1 makes low equal to s, so the filter is open; smaller values follow the
        // wave more slowly and dull it.
        low += note.cutoff * (s - low);
        m.add(at + i, note.gain * env * low);
    }
}

enum class Drum { Kick, Snare, Hat, OpenHat, Tom, Crash };

// Renders one drum hit, cut off at the length set below. It draws one noise value a sample from
// the caller's generator, so adding or lengthening a hit alters the noise in those that follow it.
void hit(Mix& m, size_t at, Drum drum, float gain, Rng& rng)
{
    float seconds = 0.3f;
    switch (drum) {
    case Drum::Kick: seconds = 0.35f; break;
    case Drum::Snare: seconds = 0.22f; break;
    case Drum::Hat: seconds = 0.05f; break;
    case Drum::OpenHat: seconds = 0.25f; break;
    case Drum::Tom: seconds = 0.45f; break;
    case Drum::Crash: seconds = 1.6f; break;
    }
    const size_t len = static_cast<size_t>(seconds * kRate);
    float phase = 0.0f, low = 0.0f, band = 0.0f;
    for (size_t i = 0; i < len; ++i) {
        const float t = static_cast<float>(i) / kRate;
        const float white = rng.noise();
        // What a low-pass leaves behind is the bright part of the noise; the hats and the crash
        // are made from that.
        low += 0.25f * (white - low);
        const float high = white - low;
        float s = 0.0f;
        switch (drum) {
        case Drum::Kick: {
            // The pitch drops from 155 Hz towards 45 Hz, and is near 85 Hz after 30 ms.
            const float hz = 45.0f + 110.0f * std::exp(-t / 0.03f);
            phase += hz / kRate;
            // The falling tone is the body; the noise dies within a few milliseconds and gives the
            // strike its click.
            s = std::sin(kTwoPi * phase) * std::exp(-t / 0.16f) + 0.3f * white * std::exp(-t / 0.003f);
            break;
        }
        case Drum::Snare:
            phase += 190.0f / kRate;
            s = 0.5f * std::sin(kTwoPi * phase) * std::exp(-t / 0.04f) + 0.7f * white * std::exp(-t / 0.07f);
            break;
        case Drum::Hat: s = 0.6f * high * std::exp(-t / 0.012f); break;
        case Drum::OpenHat: s = 0.5f * high * std::exp(-t / 0.08f); break;
        case Drum::Tom: {
            // The kick's method, higher and slower: from 120 Hz down towards 70 Hz.
            const float hz = 70.0f + 50.0f * std::exp(-t / 0.08f);
            phase += hz / kRate;
            // A much lower filter than the one above, leaving a dull thud of noise for the stick.
            band += 0.05f * (white - band);
            s = std::sin(kTwoPi * phase) * std::exp(-t / 0.18f) + 0.6f * band * std::exp(-t / 0.05f);
            break;
        }
        case Drum::Crash: s = 0.35f * high * std::exp(-t / 0.5f); break;
        }
        m.add(at + i, gain * s);
    }
}

// A chord by its root (semitones from A4) and whether it is minor.
struct Chord {
    int root;
    bool minor;
    // Three semitones up for minor, four for major: Am (0) gives 3, F (-4) gives 0.
    int third() const { return root + (minor ? 3 : 4); }
    int fifth() const { return root + 7; }
};

// Bits for Section::parts, so each value must be its own power of two. Where a section sets
// several drum styles, render() takes Drums first, then HalfTime, then LightDrums; Lead likewise
// goes before Bell.
enum Part : unsigned {
    Pad = 1,
    Bass = 2,
    Arp = 4,
    Lead = 8,
    Drums = 16,
    HalfTime = 32, // the drums at half time
    LightDrums = 64,
    Bell = 128, // the melody an octave up on a bell, not the lead
};

struct Section {
    int bars;
    // Must not be empty: its size is the divisor that cycles the chords.
    std::vector<Chord> chords; // one a bar, cycled
    unsigned parts;
    // Seeds Rng, so it must not be zero.
    uint32_t melodySeed;
};

struct Song {
    float bpm;
    std::vector<Section> sections;
    float gain;
    // Four beats to the bar: 240 / 120 gives 2 s.
    float barSeconds() const { return 240.0f / bpm; }
    int bars() const
    {
        int n = 0;
        for (const Section& s : sections)
            n += s.bars;
        return n;
    }
    // Worked in double, because the count runs into millions: 32 bars of 2 s are 2,822,400 frames.
    size_t frames() const { return static_cast<size_t>(static_cast<double>(bars()) * barSeconds() * kRate); }
};

constexpr std::array<int, 7> kMinorScale{0, 2, 3, 5, 7, 8, 10}; // A natural minor

// The scale note nearest `semitone` (from A4), kept within the lead's range.
int nearestInScale(int semitone)
{
    // Searches from an octave below A4 to the G nearly two octaves above it. A tie keeps the first
    // found, the lower note: 1 lies between 0 and 2 and gives 0.
    int best = 0, bestGap = 99;
    for (int octave = -1; octave <= 1; ++octave)
        for (int d : kMinorScale) {
            const int s = d + 12 * octave;
            if (std::abs(s - semitone) < bestGap) {
                best = s;
                bestGap = std::abs(s - semitone);
            }
        }
    return best;
}

// Two bars of tune as note starts, lengths and pitches. Starts run 0 to 15, and 8 is the first
// eighth of the second bar.
struct Phrase {
    struct N {
        int eighth; // start within the two bars
        int length; // in eighths
        int pitch;
    };
    std::vector<N> notes;
};

// Two bars of melody over two chords: chord tones on the strong beats, steps through the scale between.
Phrase makePhrase(Rng& rng, const Chord& first, const Chord& second)
{
    // Pairs of start and length in eighths. No note crosses from the first bar into the second or
    // runs past 16, which keeps each one over the chord it was chosen for.
    static const std::array<std::vector<std::array<int, 2>>, 4> rhythms{{
        {{0, 2}, {2, 1}, {3, 1}, {4, 3}, {8, 2}, {10, 2}, {12, 4}},
        {{0, 3}, {3, 1}, {4, 2}, {6, 2}, {8, 1}, {9, 1}, {10, 2}, {12, 2}, {14, 2}},
        {{0, 1}, {1, 1}, {2, 2}, {4, 4}, {8, 3}, {11, 1}, {12, 4}},
        {{2, 2}, {4, 2}, {6, 2}, {8, 4}, {12, 1}, {13, 1}, {14, 2}},
    }};
    Phrase p;
    // The remainder keeps the root's sign, so roots from -11 to 11 land on 1 to 23: Am starts at
    // 12, F (-4) at 8.
    int pitch = first.root % 12 + 12;
    for (auto [start, length] : rhythms[static_cast<size_t>(rng.below(4))]) {
        const Chord& c = start < 8 ? first : second;
        // Eighths 0, 4, 8 and 12 are the first and third beats of each bar; those notes are taken
        // from the chord.
        if (start % 4 == 0) {
            const std::array<int, 3> tones{c.root % 12 + 12, c.third() % 12 + 12, c.fifth() % 12 + 12};
            int best = tones[0];
            // Tries each chord tone in two octaves and takes the one nearest the last pitch, but
            // one time in four a farther candidate wins too, which gives the tune its leaps. The
            // draw happens only when the distance test fails, so the pitches also decide how many
            // numbers are used up.
            for (int t : tones)
                for (int o : {-12, 0})
                    if (std::abs(t + o - pitch) < std::abs(best - pitch) || rng.below(4) == 0)
                        best = t + o;
            pitch = best;
        } else {
            // Moves one or two semitones up or down, then snaps to the scale. From 0, a step of +1
            // ties between 0 and 2 and falls back to 0, so a note may repeat.
            pitch = nearestInScale(pitch + (rng.below(2) ? 2 : -2) * (1 + rng.below(2)) / 2);
        }
        // Clamps the running pitch itself, so the next note sets out from inside the range.
        pitch = std::clamp(pitch, -2, 16);
        p.notes.push_back({start, length, pitch});
    }
    return p;
}

// Plays a whole song into `out`. For each section it first writes all the phrases, then goes
// through the bars and adds each part whose bit is set.
void render(const Song& song, std::vector<float>& out)
{
    Mix m{out, out.size()};
    const float bar = song.barSeconds();
    const float beat = bar / 4.0f;
    const float eighth = beat / 2.0f;
    const float sixteenth = beat / 4.0f;
    auto at = [](float seconds) { return static_cast<size_t>(seconds * kRate); };
    // One noise stream for the whole song's drums, apart from the melody's, so a changed drum
    // pattern leaves the tunes as they are.
    Rng drums{77};
    // Counts bars across the song and sets their time, while i restarts in each section and picks
    // chords and phrases.
    int barIndex = 0;
    for (const Section& section : song.sections) {
        // Seeded afresh for each section, so a change to one section's tune leaves the others
        // alone.
        Rng rng{section.melodySeed};
        // The section's melody: a phrase, an answer, the phrase again, a new ending (A B A C).
        std::vector<Phrase> phrases;
        for (int i = 0; i < section.bars; i += 2) {
            const Chord& a = section.chords[static_cast<size_t>(i) % section.chords.size()];
            const Chord& b = section.chords[static_cast<size_t>(i + 1) % section.chords.size()];
            // At bars 4, 12 and so on, the phrase from two back is used again: at i = 4 the list
            // holds bars 0 and 2, and size - 2 is the first. It fits because four chords a cycle
            // bring the same chords round four bars later.
            if (i % 8 == 4 && phrases.size() >= 2)
                phrases.push_back(phrases[phrases.size() - 2]);
            else
                phrases.push_back(makePhrase(rng, a, b));
        }
        for (int i = 0; i < section.bars; ++i, ++barIndex) {
            const float t0 = static_cast<float>(barIndex) * bar;
            const Chord& c = section.chords[static_cast<size_t>(i) % section.chords.size()];
            const bool last = i == section.bars - 1;
            // The chord sits an octave down: Am gives -12, -9 and -5. The half-second release runs
            // on under the next bar's slow attack, so the chords melt into each other.
            if (section.parts & Pad)
                for (int tone : {c.root, c.third(), c.fifth()})
                    play(m, at(t0), {noteHz(static_cast<float>(tone % 12 - 12)), bar, 0.05f, Tone::Saw,
                                     {0.35f, 0.0f, 0.5f}, 0.05f, 0.0f, 9.0f});
            if (section.parts & Bass)
                for (int e = 0; e < 8; ++e) {
                    // Rests on these two eighths give the bass line its gaps.
                    if (e == 3 || e == 7)
                        continue;
                    // The seventh eighth takes the low fifth, the others the root two octaves
                    // down. Roots above 4 drop one octave more: Dm (5) plays at -31, not -19,
                    // close to Am at -24.
                    const int tone = e == 6 ? c.fifth() - 36 : c.root % 12 - 24 - (c.root % 12 > 4 ? 12 : 0);
                    play(m, at(t0 + static_cast<float>(e) * eighth),
                         {noteHz(static_cast<float>(tone)), eighth * 0.8f, 0.22f, Tone::Saw, {0.004f, 0.25f, 0.03f},
                          0.12f});
                }
            if (section.parts & Arp)
                for (int s = 0; s < 16; s += 2) {
                    const std::array<int, 4> up{c.root % 12, c.third() % 12, c.fifth() % 12, c.root % 12 + 12};
                    // Climbs root, third, fifth, octave in eighths. Adding i starts each bar one
                    // tone further on, so bar 1 begins on the third.
                    const int tone = up[static_cast<size_t>((s / 2 + i) % 4)];
                    play(m, at(t0 + static_cast<float>(s) * sixteenth),
                         {noteHz(static_cast<float>(tone)), sixteenth, 0.07f, Tone::Triangle, {0.003f, 0.12f, 0.05f}});
                }
            if (section.parts & (Lead | Bell)) {
                // Two bars share a phrase: bars 0 and 1 read the first, 2 and 3 the second.
                const Phrase& phrase = phrases[static_cast<size_t>(i / 2)];
                for (const Phrase::N& n : phrase.notes) {
                    // Even bars take the phrase's first eight eighths and odd bars the rest. The
                    // remainder below then counts from the bar's own start, so eighth 10 sounds at
                    // eighth 2 of the odd bar.
                    if ((n.eighth < 8) != (i % 2 == 0))
                        continue;
                    const float start = t0 + static_cast<float>(n.eighth % 8) * eighth;
                    const float length = static_cast<float>(n.length) * eighth * 0.9f;
                    if (section.parts & Lead)
                        play(m, at(start), {noteHz(static_cast<float>(n.pitch)), length, 0.09f, Tone::Pulse,
                                            {0.01f, 0.0f, 0.08f}, 0.3f, 0.25f});
                    else
                        play(m, at(start), {noteHz(static_cast<float>(n.pitch + 12)), length, 0.08f, Tone::Sine,
                                            {0.002f, 0.4f, 0.3f}});
                }
            }
            if (section.parts & (Drums | HalfTime | LightDrums)) {
                for (int s = 0; s < 16; ++s) {
                    const float ts = t0 + static_cast<float>(s) * sixteenth;
                    // The last quarter of a section's closing bar, where the snare runs into the
                    // next section.
                    const bool fill = last && s >= 12;
                    if (section.parts & Drums) {
                        if (s == 0 || s == 8 || s == 10 || (s == 14 && i % 2 == 1))
                            hit(m, at(ts), Drum::Kick, 0.5f, drums);
                        // Backbeats on 4 and 12; in a closing bar, softer strokes follow on 13, 14
                        // and 15.
                        if (s == 4 || s == 12 || (fill && s % 1 == 0 && s > 12))
                            hit(m, at(ts), Drum::Snare, fill && s > 12 ? 0.22f : 0.3f, drums);
                        hit(m, at(ts), s % 4 == 2 ? Drum::OpenHat : Drum::Hat, s % 2 ? 0.08f : 0.14f, drums);
                    } else if (section.parts & HalfTime) {
                        if (s == 0 || s == 11)
                            hit(m, at(ts), Drum::Kick, 0.5f, drums);
                        // A single snare on the third beat, where the full pattern has two, makes
                        // the same tempo feel half as fast.
                        if (s == 8)
                            hit(m, at(ts), Drum::Snare, 0.3f, drums);
                        if (s % 2 == 0)
                            hit(m, at(ts), Drum::Hat, 0.1f, drums);
                    } else {
                        if (s == 0 || s == 8)
                            hit(m, at(ts), Drum::Kick, 0.35f, drums);
                        if (s % 4 == 2)
                            hit(m, at(ts), Drum::Hat, 0.07f, drums);
                    }
                }
            }
            // A crash marks the start of a section with full drums, and rings on into the bar.
            if (i == 0 && (section.parts & Drums))
                hit(m, at(t0), Drum::Crash, 0.5f, drums);
        }
    }
    // Must come after the last note: notes that ring past the end have by then been added at the
    // start, and each sample is shaped with everything it holds.
    for (float& s : out)
        s = std::tanh(s * song.gain); // a soft ceiling, so a loud bar never clips
}

// Am F C G and its relatives, roots in semitones from A4.
const Chord Am{0, true}, F{-4, false}, C{3, false}, G{-2, false}, Dm{5, true}, E{7, false}, Em{7, true};

// Built on the first call and shared from then on. Its 32 bars set the length of both the theme
// and the tense layer.
const Song& gameplaySong()
{
    static const Song song{120.0f,
                           {
                               {4, {Am, F, C, G}, Pad | Arp | LightDrums, 11},
                               {8, {Am, F, C, G}, Bass | Arp | Drums, 12},
                               {8, {Dm, Am, F, E}, Pad | Bass | Lead | Drums, 13},
                               {4, {F, G, Am, Am}, Pad | Bell | HalfTime, 14},
                               {8, {F, G, Em, Am}, Pad | Bass | Arp | Lead | Drums, 15},
                           },
                           1.1f};
    return song;
}

// 24 bars of 2 2/3 s, so this loop also lasts 64 s.
const Song& menuSong()
{
    static const Song song{90.0f,
                           {
                               {4, {Am, F, C, G}, Pad, 21},
                               {8, {Am, F, C, G}, Pad | Bass | Arp | Bell, 22},
                               {8, {F, G, Em, Am}, Pad | Bass | Lead | LightDrums, 23},
                               {4, {Dm, G, C, E}, Pad | Arp, 24},
                           },
                           1.0f};
    return song;
}

// Sixteenths of bass on the play theme's roots, toms, and a high note trembling on the fifth.
void composeTense(std::vector<float>& out)
{
    // Only the tempo, the chords and the bar counts are read here; the parts and melody seeds play
    // no role.
    const Song& song = gameplaySong();
    Mix m{out, out.size()};
    const float bar = song.barSeconds();
    const float sixteenth = bar / 16.0f;
    Rng drums{313};
    int barIndex = 0;
    for (const Section& section : song.sections)
        for (int i = 0; i < section.bars; ++i, ++barIndex) {
            const Chord& c = section.chords[static_cast<size_t>(i) % section.chords.size()];
            const float t0 = static_cast<float>(barIndex) * bar;
            for (int s = 0; s < 16; ++s) {
                const float ts = t0 + static_cast<float>(s) * sixteenth;
                // The last sixteenth of each beat jumps up an octave: over Am the beat goes -24,
                // -24, -24, -12.
                const int tone = c.root % 12 - 24 + (s % 4 == 3 ? 12 : 0);
                play(m, static_cast<size_t>(ts * kRate),
                     {noteHz(static_cast<float>(tone)), sixteenth * 0.6f, s % 4 == 0 ? 0.2f : 0.13f, Tone::Saw,
                      {0.002f, 0.08f, 0.02f}, 0.2f});
                if (s == 0 || s == 3 || s == 6 || s == 10 || s == 12 || s == 14)
                    hit(m, static_cast<size_t>(ts * kRate), Drum::Tom, s == 0 ? 0.5f : 0.32f, drums);
                if (s == 4 || s == 12)
                    hit(m, static_cast<size_t>(ts * kRate), Drum::Snare, 0.25f, drums);
            }
            // At 2 s a bar, 1.9 s of note and 0.1 s of release fill the bar exactly, so
            // neighbouring bars meet without overlapping.
            for (int tone : {c.fifth() % 12 + 12, c.root % 12 + 24})
                play(m, static_cast<size_t>(t0 * kRate),
                     {noteHz(static_cast<float>(tone)), bar * 0.95f, 0.035f, Tone::Saw, {0.2f, 0.0f, 0.1f}, 0.15f,
                      0.5f, 12.0f});
        }
    for (float& s : out)
        s = std::tanh(s * 1.1f);
}

} // namespace

size_t gameplayFrames() { return gameplaySong().frames(); }

// `out` must be gameplayFrames() long: notes wrap at its size, so a shorter buffer would fold the
// later bars over the first.
void composeGameplay(std::vector<float>& out) { render(gameplaySong(), out); }

engine::AudioClipRef tenseLayer(engine::Runtime& rt)
{
    return assets(rt).get<engine::AudioClip>("Score.tenseLayer", [] {
        // Shares the theme's frame count, so the two loops stay in step when started together.
        return std::make_shared<engine::AudioClip>("GamePlayTense", kRate, gameplayFrames(), composeTense);
    });
}

engine::AudioClipRef menuMusic(engine::Runtime& rt)
{
    return assets(rt).get<engine::AudioClip>("Score.menuMusic", [] {
        return std::make_shared<engine::AudioClip>("MenuMusic", kRate, menuSong().frames(),
                                                   [](std::vector<float>& out) { render(menuSong(), out); });
    });
}

size_t cityFrames() { return static_cast<size_t>(24 * kRate); }

// Layers rumble, cars, horns and birds. One generator serves them in that order, so a change to
// the cars also moves the birds. No ceiling is applied at the end, so the small gains alone hold
// the level down.
void composeCity(std::vector<float>& out)
{
    Mix m{out, out.size()};
    const float seconds = static_cast<float>(out.size()) / kRate;
    Rng rng{4242};
    // The rumble: brown noise (integrated white noise leaking back to zero), rendered twice round so that
    // its start follows on from its end.
    float level = 0.0f;
    for (size_t i = 0; i < 2 * out.size(); ++i) {
        level = 0.995f * level + 0.02f * rng.noise();
        // The weight climbs from 0 to 1 on the first round and falls back on the second, so the
        // two passes over a sample add up to 1: a quarter of the way in, 0.25 and 0.75.
        const float w = i < out.size() ? static_cast<float>(i) / static_cast<float>(out.size())
                                       : 1.0f - static_cast<float>(i - out.size()) / static_cast<float>(out.size());
        m.add(i, 1.2f * level * w);
    }
    // Cars going by: band noise swelling in and out, and a tyre hiss.
    for (float t : {1.5f, 6.0f, 9.5f, 14.0f, 17.0f, 21.5f}) {
        // Between 2.5 and 4.4 s. The car at 21.5 s can therefore run past 24 s, and its tail
        // sounds at the loop's start.
        const float length = 2.5f + static_cast<float>(rng.below(20)) / 10.0f;
        float low = 0.0f, lower = 0.0f;
        for (size_t i = 0; i < static_cast<size_t>(length * kRate); ++i) {
            const float u = static_cast<float>(i) / (length * kRate);
            const float white = rng.noise();
            low += 0.08f * (white - low);
            // The lower filter gives the engine's rumble; the difference of the two is the band
            // between them, used as the hiss.
            lower += 0.01f * (white - lower);
            // Zero at both ends, so a car comes in and leaves without a click; the cube keeps it
            // faint until it is close.
            const float swell = std::pow(std::sin(std::numbers::pi_v<float> * u), 3.0f);
            m.add(static_cast<size_t>(t * kRate) + i, swell * (0.6f * lower + 0.15f * (low - lower)));
        }
    }
    // Horns far off: two detuned tones, once in a while.
    for (auto [t, hz] : std::array<std::pair<float, float>, 3>{{{4.2f, 392.0f}, {12.7f, 330.0f}, {19.3f, 415.0f}}}) {
        // Two blasts half a second apart, the second shorter. At 392 Hz, 25 cents of detune make
        // the voices beat nearly six times a second.
        play(m, static_cast<size_t>(t * kRate), {hz, 0.35f, 0.035f, Tone::Saw, {0.02f, 0.0f, 0.08f}, 0.08f, 0.0f, 25.0f});
        play(m, static_cast<size_t>((t + 0.5f) * kRate),
             {hz, 0.2f, 0.03f, Tone::Saw, {0.02f, 0.0f, 0.08f}, 0.08f, 0.0f, 25.0f});
    }
    // Birds: quick chirps rising in pitch.
    for (int k = 0; k < 10; ++k) {
        // A start in tenths of a second, 0 to 23.9 for the 24 s loop.
        const float t = static_cast<float>(rng.below(static_cast<int>(seconds * 10.0f))) / 10.0f;
        const float base = 2400.0f + static_cast<float>(rng.below(1600));
        // Three chirps of 50 ms, one every 90 ms.
        for (int c = 0; c < 3; ++c) {
            float phase = 0.0f;
            const size_t start = static_cast<size_t>((t + 0.09f * static_cast<float>(c)) * kRate);
            for (size_t i = 0; i < static_cast<size_t>(0.05f * kRate); ++i) {
                const float u = static_cast<float>(i) / (0.05f * kRate);
                // The pitch climbs 40% within a chirp: 2400 Hz ends at 3360.
                phase += base * (1.0f + 0.4f * u) / kRate;
                m.add(start + i, 0.015f * std::sin(kTwoPi * phase) * std::sin(std::numbers::pi_v<float> * u));
            }
        }
    }
}

engine::AudioClipRef sirenSound(engine::Runtime& rt)
{
    // A wail that rises and falls every two seconds: the period divides the loop, so it joins itself.
    constexpr float period = 2.0f;
    // A whole number of wails, 6 s in all.
    constexpr int cycles = 3;
    return assets(rt).get<engine::AudioClip>("Score.sirenSound", [] {
        return std::make_shared<engine::AudioClip>(
        "Siren", kRate, static_cast<size_t>(period * cycles * kRate), [](std::vector<float>& out) {
            // Counts up through thousands of cycles without being wrapped, hence the double.
            double phase = 0.0;
            float low = 0.0f;
            for (size_t i = 0; i < out.size(); ++i) {
                const float t = static_cast<float>(i) / kRate;
                const float sweep = 0.5f - 0.5f * std::cos(kTwoPi * t / period);
                // Swings between 650 and 1300 Hz, 975 on average. Over 6 s that makes 5850 whole
                // cycles, so the tone's own phase also meets at the join; new frequencies or
                // lengths should keep that count whole.
                phase += (650.0 + 650.0 * sweep) / kRate;
                const float p = static_cast<float>(phase - std::floor(phase));
                const float s = 0.6f * std::sin(kTwoPi * p) + 0.4f * (1.0f - 4.0f * std::abs(p - 0.5f));
                low += 0.3f * (s - low);
                out[i] = 0.35f * low;
            }
        });
    });
}

} // namespace content::art
