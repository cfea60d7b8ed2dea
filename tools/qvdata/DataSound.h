#pragma once
#include "QvData.h"

#include <string>
#include <vector>

namespace qvdata {

// A mono sound in memory, samples in -1..1.
struct TWave {
    int Rate = 22050;
    bool Loop = false;
    std::vector<float> Samples;
    double Seconds() const { return Rate > 0 ? static_cast<double>(Samples.size()) / Rate : 0; }
};

// One sound effect or loop from its recipe (layers of tones, noise and
// scattered short events). A loop's content is made periodic over its length,
// so its end runs on into its start without a click.
TWave SynthesiseEffect(const TSource& src, const json& recipe, int rate);

// One music track: a generated melody over a chord progression, played by a
// few instruments.
TWave SynthesiseTune(const TSource& src, const json& tune, int rate);

// Ogg Vorbis bytes of a wave.
std::vector<uint8_t> EncodeVorbis(const TWave& wave, float quality);
// One logical stream of any channels (each its samples, all of one length) and
// rate; streams of different serial numbers joined end to end make a chained file.
std::vector<uint8_t> EncodeVorbis(const std::vector<std::vector<float>>& channels, int rate, float quality,
                                  uint32_t serial);

// The effects and music the game loads, by file name below "musicsfx\".
const std::vector<std::string>& RequiredEffects();
const std::vector<std::string>& RequiredMusic();

// Builds every effect and track of the two sources into Out/musicsfx/,
// several at once. Returns the file names written.
std::vector<std::string> BuildSounds(const fs::path& effectsFile, const fs::path& musicFile, const fs::path& out);

} // namespace qvdata
