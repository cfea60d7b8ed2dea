/*
 * Turns JSON recipes into Ogg Vorbis files: short effects are built from layers of waves and
 * noise, and tunes are composed from a key, a mode and a chord progression. BuildSounds checks
 * both lists of names first, then lets worker threads take jobs from a shared counter; each job
 * renders its own sample buffer, scales it to a peak in Finish, encodes it and writes it under
 * musicsfx. Each render seeds its own random generator from the recipe (a hash of the name for
 * effects, a seed number for tunes), so neither the thread count nor the finishing order changes
 * the result. The order of random draws is therefore part of the sound: an added, dropped or moved
 * draw changes everything drawn after it.
 */
#include "DataSound.h"

#include "game/shell/ShellNames.h"
#include "platform/Files.h"
#include "platform/Random.h"
#include "platform/Strings.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <thread>

namespace qvdata {

namespace {

constexpr double Pi = 3.14159265358979323846;

// One sample of a waveform at a phase counted in cycles, not radians; whole cycles are dropped, so
// 3.25 reads the same point as 0.25. The square stays at 0.7 because at equal peak it sounds
// louder than the other shapes. An unknown kind gives silence, so callers check the name against
// Waves first.
double Wave(const std::string& kind, double phase, qv::TRandom& rnd)
{
    const double p = phase - std::floor(phase);
    if (kind == "sine") return std::sin(2 * Pi * p);
    if (kind == "triangle") return 4 * std::abs(p - 0.5) - 1;
    if (kind == "square") return p < 0.5 ? 0.7 : -0.7;
    if (kind == "saw") return 2 * p - 1;
    if (kind == "noise") return rnd.RandomFloat() * 2 - 1;
    return 0;
}

// Two one-pole stages (12 dB an octave), run over the whole buffer; a loop
// runs each stage twice so the state at the wrap is the steady one.
void LowPass(std::vector<double>& s, double cutoff, int rate, bool periodic)
{
    // A cutoff of 0 means no filter, which is what a layer without the key passes.
    if (cutoff <= 0 || s.empty()) return;
    // The share of the gap to the input that each sample closes: a cutoff of 1000 Hz at 22050
    // samples a second gives 1 - exp(-0.285), about 0.25.
    const double a = 1 - std::exp(-2 * Pi * cutoff / rate);
    for (int stage = 0; stage < 2; ++stage) {
        double y = 0;
        // This pass only brings y to its state at the end of the buffer and writes nothing; the
        // pass after it then starts from there, as if the loop had already been playing.
        if (periodic)
            for (double v : s) y += a * (v - y);
        for (double& v : s) v = y += a * (v - y);
    }
}

// Subtracts a low-passed copy from the signal, so what remains is what LowPass removed. The early
// return matters: with a cutoff of 0 LowPass would leave the copy whole and the subtraction would
// silence the layer.
void HighPass(std::vector<double>& s, double cutoff, int rate, bool periodic)
{
    if (cutoff <= 0 || s.empty()) return;
    std::vector<double> low = s;
    LowPass(low, cutoff, rate, periodic);
    for (size_t i = 0; i < s.size(); ++i) s[i] -= low[i];
}

// The names a layer may use; keep them in step with the branches of Wave, which returns 0 for a
// name it doesn't know.
const std::set<std::string>& Waves()
{
    static const std::set<std::string> w{"sine", "triangle", "square", "saw", "noise"};
    return w;
}

// One layer: a tone or noise with a glide, an envelope and a tremolo, either
// once from Start or scattered as short events.
void RenderLayer(const TSource& src, const json& layer, std::vector<double>& out, int rate, bool loop, uint32_t seed)
{
    src.Only(layer, {"wave", "freq", "freq_end", "gain", "attack", "decay", "release", "tremolo", "tremolo_depth",
                     "start", "dur", "scatter", "pitch_jitter", "lowpass", "highpass"},
             "a layer");
    const std::string kind = src.Str(layer, "wave");
    if (!Waves().count(kind)) src.Fail("wave \"" + kind + "\" is not sine, triangle, square, saw or noise");
    const double total = static_cast<double>(out.size()) / rate;
    // Without "freq_end" both ends are equal and the glide formula gives a constant pitch.
    double freq = src.Num(layer, "freq", 440), freqEnd = src.Num(layer, "freq_end", freq);
    const double gain = src.Num(layer, "gain", 0.5);
    // The floor keeps the division by the attack defined and leaves a ramp of about 11 samples at
    // 22050 a second, which softens the click of a sudden start.
    const double attack = std::max(0.0005, src.Num(layer, "attack", 0.005));
    const double decay = src.Num(layer, "decay", 0);     // seconds to fall to 1/e; 0 holds
    const double release = src.Num(layer, "release", 0.01);
    double tremRate = src.Num(layer, "tremolo", 0), tremDepth = src.Num(layer, "tremolo_depth", 0.5);
    const double start = src.Num(layer, "start", 0);
    const double scatter = src.Num(layer, "scatter", 0); // events per second
    const double jitter = src.Num(layer, "pitch_jitter", 0);
    // A scattered event defaults to a 50 ms grain, a single one to the rest of the sound after its
    // start.
    double dur = src.Num(layer, "dur", scatter > 0 ? 0.05 : total - start);
    if (freq <= 0 || freqEnd <= 0) src.Fail("a layer's frequencies must be above 0");
    // Out of these bounds the event lengths turn negative (a loop then wraps
    // round for ever) or the events grow without limit.
    if (!(start >= 0 && start < total)) src.Fail("a layer's \"start\" must lie within the sound");
    // Written as a negated comparison so that a value that is not a number fails as well.
    if (!(dur > 0)) src.Fail("a layer's \"dur\" must be above 0");
    if (!(scatter >= 0 && scatter <= 200)) src.Fail("a layer's \"scatter\" must be 0 to 200 events a second");
    if (decay < 0) src.Fail("a layer's \"decay\" must not be negative");
    // For example 440.3 Hz over a 2 second loop is 880.6 cycles, rounded to 881 and so played at
    // 440.5 Hz. The maximum keeps at least one cycle, and a glide is given up because its two ends
    // could not meet. Scattered layers keep their pitch, since their events fade out on their own.
    if (loop && scatter <= 0) {
        // Whole cycles over the loop, so the wrap joins up.
        freq = std::max(1.0, std::round(freq * total)) / total;
        freqEnd = freq;
        if (tremRate > 0) tremRate = std::max(1.0, std::round(tremRate * total)) / total;
    }
    qv::TRandom rnd(seed);
    std::vector<double> buf(out.size(), 0.0);
    // Noise of a loop repeats with the loop's period.
    std::vector<double> noise;
    // The table is indexed by position in the buffer, not by time within an event, so an event
    // that wraps past the end of a loop reads the same noise as the start it lands on, and
    // overlapping events share their noise.
    if (kind == "noise") {
        noise.resize(out.size());
        for (double& v : noise) v = rnd.RandomFloat() * 2 - 1;
    }
    // Adds one event to the buffer, starting at t0 seconds and gliding from f0 to f1. The random
    // starting phase keeps scattered events from lining up, and it costs one draw per event even
    // for noise, where the phase isn't used.
    auto event = [&](double t0, double f0, double f1, double length, double level) {
        const size_t n = static_cast<size_t>(length * rate);
        double phase = rnd.RandomFloat();
        for (size_t i = 0; i < n; ++i) {
            const double t = static_cast<double>(i) / rate;
            // The glide is even in pitch rather than in hertz: from 200 to 800 Hz it passes 400
            // halfway, not 500. This needs both frequencies above 0, as checked earlier.
            const double f = f0 * std::pow(f1 / f0, length > 0 ? t / length : 0);
            // The phase is summed step by step because the frequency changes; multiplying the
            // current frequency by the time would bend the pitch wrongly during a glide.
            phase += f / rate;
            double env = std::min(1.0, t / attack);
            if (decay > 0) env *= std::exp(-t / decay);
            const double tail = length - t;
            // A continuous layer of a loop skips the release, which would otherwise leave a dip at
            // each wrap. The lower bound on the release avoids dividing by 0.
            if (!loop || scatter > 0) env *= std::min(1.0, tail / std::max(release, 1e-4));
            // The tremolo runs on the time of the sound, not of the event, so scattered events
            // swell together. The factor moves between 1 and 1 - depth; a depth of 0.5 halves the
            // level at the lowest point.
            if (tremRate > 0) env *= 1 - tremDepth * 0.5 * (1 - std::cos(2 * Pi * tremRate * (t0 + t)));
            size_t at = static_cast<size_t>(t0 * rate) + i;
            // Past the end a one-shot is cut off, while a loop carries the tail round to its
            // beginning.
            if (at >= buf.size()) {
                if (!loop) break;
                at %= buf.size();
            }
            const double v = kind == "noise" ? noise[at] : Wave(kind, phase, rnd);
            buf[at] += v * env * level;
        }
    };
    if (scatter > 0) {
        // 12 events a second over 2.5 seconds make 30; a very low rate still gives one.
        const int count = std::max(1, static_cast<int>(std::lround(scatter * total)));
        for (int k = 0; k < count; ++k) {
            // In a loop the events fall anywhere and may wrap. Otherwise they are placed so that
            // they end within the sound, and if "dur" is longer than the time left they all begin
            // at "start".
            const double t0 = loop ? rnd.RandomFloat() * total : start + rnd.RandomFloat() * std::max(0.0, total - start - dur);
            // The jitter is in semitones either way: with 12, the pitch ranges from half to
            // double. One bend applies to both ends, so the glide keeps its interval.
            const double bend = std::pow(2.0, (rnd.RandomFloat() * 2 - 1) * jitter / 12);
            event(t0, freq * bend, freqEnd * bend, dur, 0.5 + 0.5 * rnd.RandomFloat());
        }
    } else {
        event(start, freq, freqEnd, std::min(dur, total - start), 1.0);
    }
    // The filters run on this layer's own buffer before it joins the mix, so they don't touch the
    // layers already added.
    LowPass(buf, src.Num(layer, "lowpass", 0), rate, loop);
    HighPass(buf, src.Num(layer, "highpass", 0), rate, loop);
    for (size_t i = 0; i < out.size(); ++i) out[i] += buf[i] * gain;
}

// Scales the mix so its loudest sample reaches Peak: a top of 2.0 with a peak of 0.7 gives a
// factor of 0.35. The gains of layers and notes thus count only relative to each other, and sums
// above 1 before this point do no harm. A silent mix keeps the factor 0 instead of dividing by 0.
TWave Finish(std::vector<double>&& mix, int rate, bool loop, double peak)
{
    double top = 0;
    for (double v : mix) top = std::max(top, std::abs(v));
    const double k = top > 0 ? peak / top : 0;
    TWave w;
    w.Rate = rate;
    w.Loop = loop;
    w.Samples.reserve(mix.size());
    for (double v : mix) w.Samples.push_back(static_cast<float>(v * k));
    return w;
}

// ---- music ----

int NoteNumber(const TSource& src, const std::string& key)
{
    // Semitones above C. The lookup is case-sensitive and takes just these spellings, so "c" or
    // "Cb" is refused.
    static const std::map<std::string, int> names{{"C", 0},  {"C#", 1}, {"Db", 1},  {"D", 2},  {"D#", 3}, {"Eb", 3},
                                                  {"E", 4},  {"F", 5},  {"F#", 6},  {"Gb", 6}, {"G", 7},  {"G#", 8},
                                                  {"Ab", 8}, {"A", 9},  {"A#", 10}, {"Bb", 10}, {"B", 11}};
    const auto it = names.find(key);
    if (it == names.end()) src.Fail("key \"" + key + "\" is not a note name such as C, F# or Bb");
    return it->second;
}

// The semitones of the seven scale steps above the tonic. Each list must hold exactly seven in
// rising order, because the tune's scaleNote counts seven steps to an octave and indexes the list
// with 0 to 6. There is no return after Fail, so Fail must not return.
std::vector<int> Mode(const TSource& src, const std::string& mode)
{
    if (mode == "major") return {0, 2, 4, 5, 7, 9, 11};
    if (mode == "minor") return {0, 2, 3, 5, 7, 8, 10};
    if (mode == "dorian") return {0, 2, 3, 5, 7, 9, 10};
    if (mode == "mixolydian") return {0, 2, 4, 5, 7, 9, 10};
    if (mode == "harmonic") return {0, 2, 3, 5, 7, 8, 11};
    src.Fail("mode \"" + mode + "\" is not major, minor, dorian, mixolydian or harmonic");
}

// Equal temperament around note 69 at 440 Hz; note 60, the C from which tunes count their key,
// gives about 261.6.
double Hz(int midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); }

// One note of an instrument added into Out at T seconds.
void Play(const TSource& src, const std::string& instrument, std::vector<double>& out, int rate, double t, double dur,
          int midi, double level, qv::TRandom& rnd)
{
    // The note is added to what is already there and stops at the end of Out, so a ringing tail
    // needs no room of its own. Only the harp draws from Rnd; as the melody is chosen from the
    // same generator, changing a part to or from the harp also changes the melody that follows.
    const double f = Hz(midi);
    const size_t at = static_cast<size_t>(t * rate);
    if (instrument == "harp") {
        // Plucked string (Karplus-Strong).
        const size_t period = std::max<size_t>(2, static_cast<size_t>(rate / f));
        // The ring holds one period of the string, so its length sets the pitch: note 60 at 22050
        // samples a second gives 84.28, cut to 84. At least 2 are needed for a sample to have a
        // neighbour to average with.
        std::vector<double> ring(period);
        for (double& v : ring) v = rnd.RandomFloat() * 2 - 1;
        // A softened excitation: a warm pluck rather than a burst of hiss.
        for (int pass = 0; pass < 3; ++pass)
            for (size_t k = 0; k < period; ++k) ring[k] = 0.5 * (ring[k] + ring[(k + 1) % period]);
        // The string rings 1.2 seconds beyond the written note, as a plucked string isn't stopped
        // at once.
        const size_t n = static_cast<size_t>((dur + 1.2) * rate);
        size_t idx = 0;
        for (size_t i = 0; i < n && at + i < out.size(); ++i) {
            const size_t next = (idx + 1) % period;
            const double v = ring[idx];
            // Averaging neighbours wears the high overtones down first, and the two weights sum to
            // 0.997, so even the lowest tone loses a little on each trip round the ring. Weights
            // summing to more than 1 would make the note grow instead.
            ring[idx] = 0.4985 * (v + ring[next]);
            idx = next;
            // A 3 ms ramp hides the step into the first random sample.
            out[at + i] += v * level * std::min(1.0, static_cast<double>(i) / (0.003 * rate));
        }
        return;
    }
    // One sine of a note: its frequency as a multiple of the note's, its strength, and the seconds
    // it takes to fall to 1/e, where 0 holds it steady.
    struct TPartial {
        double Ratio, Amp, Decay;
    };
    std::vector<TPartial> partials;
    double attack = 0.01, release = 0.08, vibrato = 0;
    bool sustain = true;
    if (instrument == "bell") {
        // The ratios are not whole numbers, which gives the metallic sound, and the higher
        // partials die sooner, so the strike is bright and the ring mellow.
        partials = {{1, 1, 1.6}, {2.76, 0.45, 0.7}, {5.4, 0.25, 0.35}, {8.93, 0.12, 0.2}};
        attack = 0.002;
        sustain = false;
    } else if (instrument == "flute") {
        partials = {{1, 1, 0}, {2, 0.18, 0}, {3, 0.06, 0}};
        attack = 0.06;
        vibrato = 0.004;
    } else if (instrument == "pad") {
        // The pair at 1 and 1.004 drifts in and out of step, a slow beat of about 0.9 a second at
        // 220 Hz.
        partials = {{1, 1, 0}, {1.004, 0.8, 0}, {2, 0.3, 0}, {3.01, 0.12, 0}};
        attack = 0.35;
        release = 0.5;
    } else if (instrument == "bass") {
        partials = {{1, 1, 0.9}, {2, 0.35, 0.5}, {3, 0.12, 0.3}};
        attack = 0.01;
    } else if (instrument == "timpani") {
        partials = {{1, 1, 0.6}, {1.5, 0.4, 0.3}, {1.99, 0.2, 0.2}};
        attack = 0.003;
        sustain = false;
    } else {
        src.Fail("instrument \"" + instrument + "\" is not harp, bell, flute, pad, bass or timpani");
    }
    // Sustained instruments fade out over the release after the note's length; struck ones ring 2
    // seconds longer, shaped by their partials' decays alone.
    const double length = sustain ? dur + release : dur + 2.0;
    const size_t n = static_cast<size_t>(length * rate);
    std::vector<double> phase(partials.size(), 0.0);
    for (size_t i = 0; i < n && at + i < out.size(); ++i) {
        const double tt = static_cast<double>(i) / rate;
        double env = std::min(1.0, tt / attack);
        if (sustain && tt > dur) env *= std::max(0.0, 1 - (tt - dur) / release);
        double v = 0;
        const double vib = 1 + vibrato * std::sin(2 * Pi * 5.2 * tt);
        for (size_t k = 0; k < partials.size(); ++k) {
            // Each partial keeps its own running phase because the vibrato changes the frequency
            // at every sample.
            phase[k] += f * partials[k].Ratio * vib / rate;
            const double d = partials[k].Decay > 0 ? std::exp(-tt / partials[k].Decay) : 1.0;
            v += std::sin(2 * Pi * phase[k]) * partials[k].Amp * d;
        }
        out[at + i] += v * env * level;
    }
}

// A triad on a scale degree written as a roman numeral (i..vii, any case).
int Degree(const TSource& src, const std::string& numeral)
{
    static const char* romans[] = {"i", "ii", "iii", "iv", "v", "vi", "vii"};
    std::string lower;
    for (char c : numeral) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // The result counts from 0, so it serves directly as a scale step. Case is ignored because the
    // mode decides whether the triad is major or minor: "V" in the minor mode still gives a minor
    // chord.
    for (int d = 0; d < 7; ++d)
        if (lower == romans[d]) return d;
    src.Fail("chord \"" + numeral + "\" is not a roman numeral i to vii");
}

} // namespace

TWave SynthesiseEffect(const TSource& src, const json& recipe, int rate)
{
    const std::string name = src.Str(recipe, "name");
    src.Only(recipe, {"name", "loop", "length", "layers", "peak"}, "sound \"" + name + "\"");
    const bool loop = src.Bool(recipe, "loop", false);
    const double length = src.Num(recipe, "length");
    if (loop && (length < 1 || length > 20)) src.Fail("loop \"" + name + "\" must last 1 to 20 seconds");
    if (!loop && (length <= 0 || length > 4)) src.Fail("effect \"" + name + "\" must be short: above 0 and at most 4 seconds");
    const json& layers = src.Get(recipe, "layers");
    if (!layers.is_array() || layers.empty()) src.Fail("sound \"" + name + "\" needs at least one layer");
    std::vector<double> mix(static_cast<size_t>(length * rate), 0.0);
    // The hash ties the random choices to the name, so renaming an effect changes its noise and
    // scatter. The cast to unsigned char keeps names beyond ASCII from hashing differently where
    // char is signed. Each layer takes the next seed, so the order of the layers matters as well.
    uint32_t seed = 1;
    for (char c : name) seed = seed * 31 + static_cast<unsigned char>(c);
    for (const json& layer : layers) RenderLayer(src, layer, mix, rate, loop, seed++);
    return Finish(std::move(mix), rate, loop, src.Num(recipe, "peak", 0.7));
}

TWave SynthesiseTune(const TSource& src, const json& tune, int rate)
{
    const std::string name = src.Str(tune, "name");
    src.Only(tune, {"name", "tempo", "bars", "key", "mode", "seed", "progression", "instruments", "density", "ending"},
             "tune \"" + name + "\"");
    const double tempo = src.Num(tune, "tempo");
    const int bars = src.Int(tune, "bars");
    if (tempo < 40 || tempo > 200) src.Fail("tune \"" + name + "\" needs a tempo of 40 to 200 beats a minute");
    if (bars < 1 || bars > 64) src.Fail("tune \"" + name + "\" needs 1 to 64 bars");
    // The tonic lies between 60 (C) and 71 (B); the parts shift from there by octaves of 12.
    const int root = 60 + NoteNumber(src, src.Str(tune, "key"));
    const std::vector<int> scale = Mode(src, src.Str(tune, "mode"));
    const json& prog = src.Get(tune, "progression");
    if (!prog.is_array() || prog.empty()) src.Fail("tune \"" + name + "\" needs a chord progression");
    std::vector<int> chords;
    for (const json& c : prog) {
        if (!c.is_string()) src.Fail("a chord must be a text");
        chords.push_back(Degree(src, c.get<std::string>()));
    }
    const double beat = 60.0 / tempo;
    const double bar = 4 * beat;
    const bool ending = src.Bool(tune, "ending", true);
    // With an ending, the final chord is written for 1.5 bars and the rest of the 2.5 lets it die
    // away. 16 bars at 120 beats a minute come to 32 + 5 = 37 seconds.
    const double tail = ending ? 2.5 * bar : 1.0;
    const double seconds = bars * bar + tail;
    if (seconds > 90) src.Fail("tune \"" + name + "\" is too long: keep it under 90 seconds");
    std::vector<double> mix(static_cast<size_t>(seconds * rate), 0.0);
    qv::TRandom rnd(static_cast<uint32_t>(src.Int(tune, "seed", 1)));
    const json& parts = src.Get(tune, "instruments");
    // An absent role gives an empty name, which the code below takes as a part that doesn't play.
    // A misspelt instrument is found by Play at its first note.
    auto part = [&](const char* role) { return parts.contains(role) ? src.Str(parts, role) : std::string(); };
    const std::string melody = part("melody"), bass = part("bass"), pad = part("pad"), arp = part("arp");
    const double swing = src.Num(tune, "density", 0.6); // chance of a note on each half beat
    // Turns a scale step into a note number, with 7 steps to the octave. In C major, step 9 is
    // octave 1 and index 2, so 60 + 12 + 4 = 76. The division rounds down for negative steps too:
    // -1 becomes octave -1 and index 6, keeping the index within the scale.
    auto scaleNote = [&](int step) {
        const int oct = step >= 0 ? step / 7 : -((-step + 6) / 7);
        return root + 12 * oct + scale[static_cast<size_t>(step - 7 * oct)];
    };
    int melStep = 7; // the tonic an octave up
    for (int b = 0; b < bars; ++b) {
        // The progression repeats when the tune has more bars than chords and is cut short when it
        // has fewer.
        const int deg = chords[static_cast<size_t>(b) % chords.size()];
        const double t0 = b * bar;
        // Every other step of the scale from the degree: "v" gives 4, 6 and 8, which is G, B and D
        // in C major.
        const int chordSteps[3] = {deg, deg + 2, deg + 4};
        if (!pad.empty())
            for (int s : chordSteps) Play(src, pad, mix, rate, t0, bar * 0.95, scaleNote(s) - 12, 0.10, rnd);
        if (!bass.empty()) {
            Play(src, bass, mix, rate, t0, beat * 1.8, scaleNote(deg) - 24, 0.35, rnd);
            // The second bass note falls on the third beat, repeating the root in even bars and
            // moving to the fifth of the chord in odd ones.
            Play(src, bass, mix, rate, t0 + 2 * beat, beat * 1.8, scaleNote(deg + (b % 2 ? 4 : 0)) - 24, 0.28, rnd);
        }
        if (!arp.empty())
            for (int k = 0; k < 8; ++k) {
                // The eight half beats take chord tones 0, 1, 2, 1 and then 1, 2, 0, 1, the second
                // four an octave higher.
                const int s = chordSteps[(k % 4 == 3) ? 1 : k % 3] + (k >= 4 ? 7 : 0);
                Play(src, arp, mix, rate, t0 + k * beat / 2, beat / 2, scaleNote(s) - 12, 0.12, rnd);
            }
        if (!melody.empty()) {
            const bool phraseEnd = b % 4 == 3;
            for (int h = 0; h < 8; ++h) {
                const double t = t0 + h * beat / 2;
                // Every fourth bar closes a phrase: its second half is one long note on the
                // chord's root, an octave up. It leaves melStep and the generator untouched, so
                // the next bar goes on from the last moving note.
                if (phraseEnd && h >= 4) {
                    if (h == 4) Play(src, melody, mix, rate, t, beat * 1.9, scaleNote(chordSteps[0] + 7), 0.3, rnd);
                    continue;
                }
                const bool strong = h % 2 == 0;
                // Notes on the beat are certain; those between beats sound with the chance given
                // by "density". A skipped one leaves the melody where it was.
                if (!strong && rnd.RandomFloat() > swing) continue;
                if (strong && h % 4 == 0) {
                    // On the bar's strong beats the melody leans on a chord tone near it.
                    int best = melStep, dist = 99;
                    for (int s : chordSteps)
                        for (int o = 0; o <= 14; o += 7)
                            if (std::abs(s + o - melStep) < dist) dist = std::abs(s + o - melStep), best = s + o;
                    // From step 7 on the chord "v", steps 6 and 8 are equally near, and 6 wins
                    // because a tie keeps the first found. The result may lie just outside 3 to
                    // 13, such as 2 reached from 3 on the chord "i"; the clamp on the next
                    // stepwise move brings it back.
                    melStep = best;
                } else {
                    // The draw gives -2 to 2, and 0 is turned into 1, so the melody moves on
                    // instead of repeating, with one step up twice as likely as the other moves.
                    // Only the clamp can still hold it in place.
                    const int move = static_cast<int>(rnd.RandomFloat() * 5) - 2;
                    melStep = std::clamp(melStep + (move == 0 ? 1 : move), 3, 13);
                }
                Play(src, melody, mix, rate, t, beat * (strong ? 0.9 : 0.45), scaleNote(melStep), 0.3, rnd);
            }
        }
    }
    // The close is on the tonic chord whatever the progression ended with, and a tune without a
    // pad gets it on bells.
    if (ending) {
        const double t = bars * bar;
        const int chord[4] = {0, 2, 4, 7};
        for (int s : chord) Play(src, pad.empty() ? "bell" : pad, mix, rate, t, bar * 1.5, scaleNote(s), 0.15, rnd);
        if (!melody.empty()) Play(src, melody, mix, rate, t, bar * 1.5, scaleNote(7), 0.3, rnd);
        if (!bass.empty()) Play(src, bass, mix, rate, t, bar * 1.5, root - 24, 0.35, rnd);
    }
    // One stroke every second bar. The loop includes the bar after the last, so with an even
    // number of bars a stroke also falls at the start of the tail, where the final chord sounds.
    const std::string drums = part("drums");
    if (!drums.empty())
        for (int b = 0; b <= bars; b += 2) Play(src, drums, mix, rate, b * bar, beat, root - 24, 0.4, rnd);
    // Fade the last second so the track ends in silence.
    const size_t fade = std::min(mix.size(), static_cast<size_t>(rate));
    // Counts back from the end: the very last sample is multiplied by 0. This comes before Finish,
    // so the peak is measured on the faded mix.
    for (size_t i = 0; i < fade; ++i) mix[mix.size() - 1 - i] *= static_cast<double>(i) / fade;
    return Finish(std::move(mix), rate, false, 0.8);
}

std::vector<uint8_t> EncodeVorbis(const TWave& wave, float quality)
{
    // The fixed serial keeps the encoded stream the same between runs; it need only differ between
    // streams that share one file.
    return EncodeVorbis({wave.Samples}, wave.Rate, quality, 0x51564c44);
}

std::vector<uint8_t> EncodeVorbis(const std::vector<std::vector<float>>& channels, int rate, float quality,
                                  uint32_t serial)
{
    if (channels.empty()) throw std::runtime_error("a sound with no channels");
    const size_t length = channels[0].size();
    // The copy loop below reads the first channel's length from every channel, so a shorter one
    // would be read past its end.
    for (const auto& c : channels)
        if (c.size() != length) throw std::runtime_error("the channels of a sound differ in length");
    // The setup order is the library's: info, then analysis state, then block, and the clearing at
    // the end runs the other way because the later objects refer to the earlier ones. The info
    // must be cleared even when the encoder refuses it.
    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, static_cast<long>(channels.size()), rate, quality) != 0) {
        vorbis_info_clear(&vi);
        throw std::runtime_error("the Vorbis encoder refused its settings");
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, static_cast<int>(serial));
    std::vector<uint8_t> out;
    auto put = [&](const ogg_page& page) {
        out.insert(out.end(), page.header, page.header + page.header_len);
        out.insert(out.end(), page.body, page.body + page.body_len);
    };
    // A Vorbis stream must open with these three packets in this order. Flushing them out, rather
    // than waiting for full pages, makes the audio begin on a page of its own as the format
    // demands.
    ogg_packet header, comments, codebooks;
    vorbis_analysis_headerout(&vd, &vc, &header, &comments, &codebooks);
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &comments);
    ogg_stream_packetin(&os, &codebooks);
    ogg_page page;
    while (ogg_stream_flush(&os, &page) != 0) put(page);
    size_t pos = 0;
    bool eos = false;
    while (!eos) {
        const size_t chunk = std::min<size_t>(4096, length - pos);
        // Writing 0 samples tells the encoder that the input has ended, and it then marks its last
        // packet. A sound of 5000 samples goes in as 4096, 904 and then 0.
        if (chunk == 0) {
            vorbis_analysis_wrote(&vd, 0);
        } else {
            float** buffer = vorbis_analysis_buffer(&vd, static_cast<int>(chunk));
            for (size_t c = 0; c < channels.size(); ++c)
                std::copy(channels[c].begin() + static_cast<ptrdiff_t>(pos),
                          channels[c].begin() + static_cast<ptrdiff_t>(pos + chunk), buffer[c]);
            vorbis_analysis_wrote(&vd, static_cast<int>(chunk));
            pos += chunk;
        }
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            // No packet is taken here, since the bitrate stage hands them out below; one block may
            // yield none or several.
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&vd, &packet) == 1) {
                ogg_stream_packetin(&os, &packet);
                while (!eos && ogg_stream_pageout(&os, &page) != 0) {
                    put(page);
                    // The page carrying the end mark is the one way out of the outer loop, so it
                    // must be stored before the flag stops the paging.
                    if (ogg_page_eos(&page)) eos = true;
                }
            }
        }
    }
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return out;
}

const std::vector<std::string>& RequiredEffects()
{
    static const std::vector<std::string> names(qv::names::PreloadedEffects.begin(), qv::names::PreloadedEffects.end());
    return names;
}

// The list is joined from single names and the gameplay tracks once, on first use, and shared by
// reference afterwards.
const std::vector<std::string>& RequiredMusic()
{
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n{qv::names::MenuMusic, qv::names::LoadingMusic, qv::names::GraduationMusic};
        n.insert(n.end(), qv::names::GameplayTracks.begin(), qv::names::GameplayTracks.end());
        return n;
    }();
    return names;
}

namespace {

// Checks the names of one source against the game's list and the loop rule.
// Returns the names lower-cased.
std::set<std::string> CheckNames(const TSource& src, const json& list, const std::vector<std::string>& required,
                                 bool effects)
{
    // Duplicates are judged without case, so Click.ogg and click.ogg clash, but a required name
    // must match to the letter.
    std::set<std::string> seen, exact; // lower-cased, as written
    for (const json& item : list) {
        const std::string name = src.Str(item, "name");
        // The game finds a sound by its lower-cased path, and the name becomes
        // a file in musicsfx/, which it must not lead out of.
        if (!seen.insert(qv::LowerCase(name)).second) src.Fail("sound \"" + name + "\" is defined twice");
        exact.insert(name);
        for (char c : name)
            if (c == '/' || c == '\\' || static_cast<unsigned char>(c) < 32)
                src.Fail("sound \"" + name + "\" names a file: no folders or control characters");
        // The length test comes first because substr would throw on a name shorter than 4; 5 also
        // demands a character before the ending.
        if (name.size() < 5 || name.substr(name.size() - 4) != ".ogg") src.Fail("sound \"" + name + "\" must end in .ogg");
        if (effects) {
            // The bare name "_loop.ogg" is 9 long and doesn't count as a loop.
            const bool loopName = name.size() > 9 && name.substr(name.size() - 9) == "_loop.ogg";
            if (loopName != src.Bool(item, "loop", false))
                src.Fail("sound \"" + name + "\": exactly the names ending in _loop.ogg are loops");
        }
    }
    for (const std::string& r : required)
        if (!exact.count(r)) src.Fail("sound \"" + r + "\", which the game loads, is missing");
    return seen;
}

} // namespace

std::vector<std::string> BuildSounds(const fs::path& effectsFile, const fs::path& musicFile, const fs::path& out)
{
    const TSource fx{effectsFile}, mu{musicFile};
    const json effects = LoadJson(effectsFile), music = LoadJson(musicFile);
    const json& fxList = fx.Get(effects, "effects");
    const json& muList = mu.Get(music, "tracks");
    if (!fxList.is_array()) fx.Fail("\"effects\" must be a list");
    if (!muList.is_array()) mu.Fail("\"tracks\" must be a list");
    // The names are checked before any sound is rendered, so a mistake in a list stops the build
    // before it writes a file.
    const std::set<std::string> fxNames = WithSource(fx.File, [&] { return CheckNames(fx, fxList, RequiredEffects(), true); });
    WithSource(mu.File, [&] { CheckNames(mu, muList, RequiredMusic(), false); });
    // Both go to one folder: a track named like an effect would replace it.
    for (const json& m : muList)
        if (fxNames.count(qv::LowerCase(m.at("name").get<std::string>())))
            mu.Fail("sound \"" + m.at("name").get<std::string>() + "\" is also an effect of " + fx.File.string());
    const int fxRate = fx.Int(effects, "rate", 22050), muRate = mu.Int(music, "rate", 22050);
    if (fxRate < 8000 || fxRate > 48000) fx.Fail("\"rate\" must be 8000 to 48000 samples a second");
    if (muRate < 8000 || muRate > 48000) mu.Fail("\"rate\" must be 8000 to 48000 samples a second");

    // The pointers lead to the sources and parsed lists held by BuildSounds; they stay valid
    // because the threads are joined before it returns.
    struct TJob {
        const TSource* Src;
        const json* Item;
        bool Tune;
        int Rate;
    };
    std::vector<TJob> jobs;
    for (const json& m : muList) jobs.push_back({&mu, &m, true, muRate}); // the long ones first
    for (const json& e : fxList) jobs.push_back({&fx, &e, false, fxRate});
    fs::create_directories(out / "musicsfx"); // once, before the workers write into it
    // Sized in advance so each worker writes its own element without a lock. The returned order is
    // tracks, then effects, as listed, whichever finishes first.
    std::vector<std::string> names(jobs.size());
    std::atomic<size_t> next{0};
    std::mutex failMutex;
    std::exception_ptr failure;
    auto work = [&] {
        // The atomic counter hands each index to one worker, and the quick workers simply come
        // back for more.
        for (size_t i = next++; i < jobs.size(); i = next++) {
            try {
                const TJob& j = jobs[i];
                const TWave w = WithSource(j.Src->File, [&] {
                    return j.Tune ? SynthesiseTune(*j.Src, *j.Item, j.Rate) : SynthesiseEffect(*j.Src, *j.Item, j.Rate);
                });
                names[i] = j.Src->Str(*j.Item, "name");
                const std::vector<uint8_t> ogg = EncodeVorbis(w, j.Tune ? 0.3f : 0.4f);
                qv::WriteFileAtomic(out / "musicsfx" / names[i], ogg);
            } catch (...) {
                std::lock_guard<std::mutex> lock(failMutex);
                if (!failure) failure = std::current_exception();
            }
        }
    };
    // The library may report 0 when it doesn't know the number of cores; the clamp then still
    // starts one worker.
    const unsigned n = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
    std::vector<std::thread> pool;
    for (unsigned t = 0; t < n; ++t) pool.emplace_back(work);
    for (std::thread& t : pool) t.join();
    if (failure) std::rethrow_exception(failure);
    return names;
}

} // namespace qvdata
