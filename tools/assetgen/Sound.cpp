// Synthesis works on floats in -1..1 and ends with a short fade at both ends, so that sounds
// start and stop without clicks and the loops (menu tune, spa noises) repeat seamlessly.
#include "tools/assetgen/Sound.h"

#include <lame/lame.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numbers>
#include <string_view>

#include "tools/assetgen/Vocabulary.h"

namespace assetgen {
namespace {

// Turns a manifest entry into 16-bit mono PCM and packs samples as WAV or MP3 bytes. synthesize
// looks the sound kind up in a table, hands a zeroed buffer of doubles and a base frequency to
// that kind's synth function, then scales, fades and rounds the result. Because the scaling comes
// last, synths may overlap notes freely and overshoot full scale. The two encoders work from the
// finished samples alone and don't depend on each other.
constexpr double kTwoPi = 2 * std::numbers::pi;
constexpr double kPeak = 0.6;  // headroom below full scale
constexpr double kEdgeFadeSeconds = 0.005;
constexpr double kLoopFadeSeconds = 0.02;
constexpr int kMp3BitrateKbps = 96;
constexpr int kMp3Quality = 5;  // lame's 0 (best, slow) .. 9 (worst, fast)

using Wave = std::vector<double>;
using Synth = void (*)(Wave&, double baseFrequency);

double seconds(size_t index) {
    return static_cast<double>(index) / kSampleRate;
}

// A bell-like note: fundamental plus a quieter inharmonic partial, decaying exponentially.
void addNote(Wave& wave, double start, double frequency, double length, double gain, double decay) {
    const size_t first = static_cast<size_t>(start * kSampleRate);
    // Clamping first before the subtraction keeps the unsigned difference from wrapping when a
    // note starts beyond the end; count is then 0.
    const size_t count =
        std::min(wave.size() - std::min(first, wave.size()), static_cast<size_t>(length * kSampleRate));
    for (size_t i = 0; i < count; ++i) {
        const double t = seconds(i);
        const double attack = std::min(1.0, t / 0.004);
        // The linear factor uses the clipped count, so even a note cut short by the end of the
        // wave tapers to almost zero instead of stopping abruptly.
        const double envelope = attack * std::exp(-decay * t) * (1 - static_cast<double>(i) / count);
        wave[first + i] += gain * envelope *
                           (std::sin(kTwoPi * frequency * t) + 0.3 * std::sin(kTwoPi * frequency * 2.76 * t));
    }
}

// Pseudo-random white noise from a linear congruential generator. Every instance starts from the
// same state, so a given entry yields the same samples on each run.
class Noise {
  public:
    double next() {
        state_ = state_ * 1664525u + 1013904223u;
        // Drops the low 8 bits, the least random ones in such a generator, and maps the remaining
        // 24 to -1 up to just below 1.
        return (state_ >> 8) / static_cast<double>(1 << 24) * 2 - 1;
    }

  private:
    uint32_t state_ = 22222u;
};

void synthMelody(Wave& wave, double base) {
    // A pentatonic tune over whole beats; the last note dies out before the end so the loop joins.
    constexpr double kBeat = 0.25;
    constexpr int kTune[] = {0, 2, 4, 7, 9, 7, 4, 2, 4, 7, 9, 12, 9, 7, 4, 2};
    const double pentatonic[] = {1.0, 9.0 / 8, 5.0 / 4, 4.0 / 3, 3.0 / 2, 5.0 / 3, 15.0 / 8, 2.0};
    const int beats = static_cast<int>(seconds(wave.size()) / kBeat);
    // The last beat gets no note of its own. A 4 s wave has 16 beats, so the final note starts at
    // beat 14 (3.5 s) and, lasting 0.45 s, ends at 3.95 s.
    for (int beat = 0; beat + 1 < beats; ++beat) {
        const int step = kTune[beat % std::size(kTune)];
        // Tune entries are semitones above base: 12 doubles the frequency.
        const double frequency = base * std::pow(2.0, step / 12.0);
        addNote(wave, beat * kBeat, frequency, kBeat * 1.8, 0.5, 4.0);
        // Every fourth beat adds a bass note an octave down. The index cycles through 0, 2, 4,
        // giving ratios 1, 5/4 and 3/2.
        if (beat % 4 == 0)
            addNote(wave, beat * kBeat, base / 2 * pentatonic[(beat / 4) % 3 * 2], kBeat * 3.5, 0.35, 1.5);
    }
}

void synthClick(Wave& wave, double base) {
    Noise noise;
    for (size_t i = 0; i < wave.size(); ++i) {
        const double t = seconds(i);
        // The noise lasts only for the first 4 ms, as the strike; the decaying sine carries on
        // alone.
        wave[i] = std::exp(-60 * t) * (std::sin(kTwoPi * base * t) + (t < 0.004 ? 0.6 * noise.next() : 0));
    }
}

void synthPop(Wave& wave, double base) {
    double phase = 0;
    const double length = seconds(wave.size());
    for (size_t i = 0; i < wave.size(); ++i) {
        const double t = seconds(i);
        // Pitch glides from base to twice base, e.g. 600 to 1200 Hz. Phase is summed step by step
        // because sin(2 pi f t) with a changing f would sweep too far, ending near three times
        // base.
        phase += kTwoPi * base * (1 + t / length) / kSampleRate;
        wave[i] = std::exp(-12 * t) * std::sin(phase);
    }
}

void synthRise(Wave& wave, double base) {
    const double step = seconds(wave.size()) / 4;
    const double ratios[] = {1.0, 5.0 / 4, 3.0 / 2, 2.0};
    // Each note lasts two steps and so overlaps the next; addNote cuts the last one at the end of
    // the wave.
    for (int i = 0; i < 4; ++i) addNote(wave, i * step, base * ratios[i], step * 2, 0.6, 8.0);
}

void synthFall(Wave& wave, double base) {
    const double half = seconds(wave.size()) / 2;
    addNote(wave, 0, base, half * 1.2, 0.7, 5.0);
    // Starts slightly before the first note ends and finishes at the end of the wave: 0.9 + 1.1
    // halves.
    addNote(wave, half * 0.9, base * 0.75, half * 1.1, 0.7, 5.0);
}

void synthChime(Wave& wave, double base) {
    const double ratios[] = {1.0, 5.0 / 4, 3.0 / 2, 2.0};
    for (int i = 0; i < 4; ++i) addNote(wave, i * 0.07, base * ratios[i], seconds(wave.size()), 0.45, 6.0);
}

void synthSparkle(Wave& wave, double base) {
    const double ratios[] = {2.0, 3.0, 2.5, 4.0, 3.0, 5.0};
    const double step = seconds(wave.size()) / 8;
    // The sixth note starts at 5/8 of the wave and lasts 3/8, so it just fits.
    for (int i = 0; i < 6; ++i) addNote(wave, i * step, base * ratios[i], step * 3, 0.4, 18.0);
}

void synthShutter(Wave& wave, double) {
    Noise noise;
    for (size_t i = 0; i < wave.size(); ++i) {
        const double t = seconds(i);
        // Two noise bursts, the second 0.12 s after the first; a wave shorter than that holds only
        // one.
        const double first = std::exp(-90 * t), second = t > 0.12 ? std::exp(-70 * (t - 0.12)) : 0;
        wave[i] = (first + 0.8 * second) * noise.next();
    }
}

// Noises share a one-pole low-pass; the cut-off sets the colour (water, towel, steam).
void filteredNoise(Wave& wave, double smoothing, double wobbleHz) {
    Noise noise;
    double low = 0;
    for (size_t i = 0; i < wave.size(); ++i) {
        // A smaller smoothing value follows the noise more slowly and sounds duller: 0.08 for rub
        // against 0.35 for water.
        low += smoothing * (noise.next() - low);
        // Swings the volume between 0.2 and 1.0; a rate of 0 leaves it steady.
        const double wobble = wobbleHz > 0 ? 0.6 + 0.4 * std::sin(kTwoPi * wobbleHz * seconds(i)) : 1.0;
        wave[i] = low * wobble;
    }
}
void synthWater(Wave& wave, double) {
    filteredNoise(wave, 0.35, 0);
}
void synthRub(Wave& wave, double) {
    filteredNoise(wave, 0.08, 5.0);
}
void synthHiss(Wave& wave, double) {
    Noise noise;
    double previous = 0;
    for (double& sample : wave) {
        const double white = noise.next();
        sample = white - previous;  // a first difference keeps the high end: steam
        previous = white;
    }
}

void synthBubbles(Wave& wave, double base) {
    const double length = seconds(wave.size());
    int blip = 0;
    // A 50 ms blip every 75 ms, started only if it fits whole. From a base of 420 the pitches
    // cycle through 420, 525 and 630 Hz, each rising by up to 40% within its blip.
    for (double start = 0; start + 0.05 < length; start += 0.075, ++blip) {
        const size_t first = static_cast<size_t>(start * kSampleRate);
        double phase = 0;
        const double frequency = base * (1 + 0.25 * (blip % 3));
        for (size_t i = 0; i < static_cast<size_t>(0.05 * kSampleRate) && first + i < wave.size(); ++i) {
            const double t = seconds(i);
            phase += kTwoPi * frequency * (1 + 8 * t) / kSampleRate;
            wave[first + i] += std::exp(-60 * t) * std::sin(phase);
        }
    }
}

// Synths that take no pitch have a default frequency of 0; loops selects the longer edge fade in
// synthesize.
struct SoundKind {
    std::string_view name;
    Synth synth;
    double defaultFrequency;
    bool loops;
};

constexpr SoundKind kSoundKinds[] = {
    {"melody", synthMelody, 523.25, true},
    {"click", synthClick, 2000, false},
    {"pop", synthPop, 600, false},
    {"rise", synthRise, 523.25, false},
    {"fall", synthFall, 440, false},
    {"chime", synthChime, 784, false},
    {"sparkle", synthSparkle, 1046.5, false},
    {"shutter", synthShutter, 0, false},
    {"water", synthWater, 0, true},
    {"rub", synthRub, 0, true},
    {"hiss", synthHiss, 0, true},
    {"bubbles", synthBubbles, 420, true},
};

const SoundKind* findKind(std::string_view name) {
    for (const SoundKind& kind : kSoundKinds)
        if (kind.name == name) return &kind;
    return nullptr;
}

void putLittleEndian(std::vector<uint8_t>& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

}  // namespace

bool isSoundKind(std::string_view name) {
    return findKind(name) != nullptr;
}

// The entry's soundKind must satisfy isSoundKind, since the lookup result is dereferenced
// unchecked. A duration of 0 gives an empty result.
std::vector<int16_t> synthesize(const ManifestEntry& entry) {
    const SoundKind& kind = *findKind(entry.soundKind);
    double frequency = kind.defaultFrequency;
    const std::string freq = entry.option("freq");
    // from_chars leaves frequency untouched when it can't parse the text, so the kind's default
    // stands.
    if (!freq.empty()) std::from_chars(freq.data(), freq.data() + freq.size(), frequency);

    Wave wave(static_cast<size_t>(entry.durationSeconds * kSampleRate), 0.0);
    kind.synth(wave, frequency);

    // The tiny floor avoids dividing by zero when the wave is silent.
    double loudest = 1e-9;
    for (const double sample : wave) loudest = std::max(loudest, std::abs(sample));
    const size_t fade = static_cast<size_t>((kind.loops ? kLoopFadeSeconds : kEdgeFadeSeconds) * kSampleRate);
    std::vector<int16_t> samples(wave.size());
    for (size_t i = 0; i < wave.size(); ++i) {
        // Distance to the nearer end, so the first and last samples are exactly 0 whenever there
        // is a fade.
        const size_t edge = std::min(i, wave.size() - 1 - i);
        const double envelope = edge < fade ? static_cast<double>(edge) / fade : 1.0;
        // The loudest sample lands at about 19660 (0.6 x 32767) unless a fade lowers it, so the
        // cast can't overflow.
        samples[i] = static_cast<int16_t>(std::lround(wave[i] / loudest * kPeak * envelope * 32767));
    }
    return samples;
}

std::vector<uint8_t> encodeWav(const std::vector<int16_t>& samples) {
    constexpr int kChannels = 1, kBitsPerSample = 16, kPcmFormat = 1, kFmtChunkSize = 16;
    const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * sizeof(int16_t));
    constexpr size_t kHeaderBytes = 44;
    std::vector<uint8_t> out;
    out.reserve(kHeaderBytes + dataBytes);
    auto text = [&out](const char* four) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(four[i]));
    };
    text("RIFF");
    // The RIFF size leaves out its own 8-byte preamble: 44 header bytes minus 8, plus the data.
    putLittleEndian(out, 36 + dataBytes, 4);
    text("WAVE");
    text("fmt ");
    putLittleEndian(out, kFmtChunkSize, 4);
    putLittleEndian(out, kPcmFormat, 2);
    putLittleEndian(out, kChannels, 2);
    putLittleEndian(out, kSampleRate, 4);
    putLittleEndian(out, kSampleRate * kChannels * kBitsPerSample / 8, 4);
    putLittleEndian(out, kChannels * kBitsPerSample / 8, 2);
    putLittleEndian(out, kBitsPerSample, 2);
    text("data");
    putLittleEndian(out, dataBytes, 4);
    for (const int16_t sample : samples) putLittleEndian(out, static_cast<uint16_t>(sample), 2);
    return out;
}

// Failure is reported by an empty result with error set; on success error is left alone. Every
// path after lame_init succeeds closes the encoder.
std::vector<uint8_t> encodeMp3(const std::vector<int16_t>& samples, std::string& error) {
    lame_t encoder = lame_init();
    if (!encoder) {
        error = "libmp3lame could not start an encoder";
        return {};
    }
    lame_set_num_channels(encoder, 1);
    lame_set_in_samplerate(encoder, kSampleRate);
    lame_set_mode(encoder, MONO);
    lame_set_brate(encoder, kMp3BitrateKbps);
    lame_set_quality(encoder, kMp3Quality);
    // With the tag on, lame would put a placeholder frame first that has to be rewritten after
    // encoding.
    lame_set_bWriteVbrTag(encoder, 0);
    if (lame_init_params(encoder) < 0) {
        lame_close(encoder);
        error = "libmp3lame refused the encoder settings";
        return {};
    }
    // lame's documented worst case: 1.25 x samples + 7200 bytes.
    std::vector<uint8_t> out(samples.size() * 5 / 4 + 7200);
    std::vector<int16_t> pcm(samples);
    const int written = lame_encode_buffer(encoder, pcm.data(), pcm.data(), static_cast<int>(pcm.size()),
                                           out.data(), static_cast<int>(out.size()));
    // Flushing emits the frames lame still holds back, appended right after the bytes already
    // written. It is skipped after a failed encode, where written is no valid offset.
    const int flushed = written < 0 ? -1
                                    : lame_encode_flush(encoder, out.data() + written,
                                                        static_cast<int>(out.size()) - written);
    lame_close(encoder);
    if (written < 0 || flushed < 0) {
        error = "libmp3lame failed to encode (code " + std::to_string(std::min(written, flushed)) + ")";
        return {};
    }
    out.resize(static_cast<size_t>(written + flushed));
    return out;
}

}  // namespace assetgen
