#pragma once
#include "QvData.h"

#include <set>
#include <string>
#include <vector>

namespace qvdata {

// A particle effect source turned into the XML file the particle system
// reads. Images is the set of image uids (lower case) the media description
// holds, so an effect cannot name a picture that does not exist.
std::string ParticleEffectXml(const TSource& src, const json& effect, const std::set<std::string>& images);

// The particle effects the game loads from "Particles\".
const std::vector<std::string>& RequiredEffectFiles();

// One key of a motion path source.
struct TPathKeySource {
    float Time = 0, X = 0, Y = 0, Angle = 0, Scale = 1, Alpha = 1, Value6 = 0;
};

struct TPathSource {
    std::string Name;
    bool Looped = false;
    std::vector<TPathKeySource> Keys;
};

// Reads and checks a motion path source: 1 to 1024 keys, the first at time 0,
// times never going back.
TPathSource ReadPathSource(const TSource& src, const json& path);

// The bytes of a ".qvpth" file.
std::vector<uint8_t> PathFileBytes(const TPathSource& path);

} // namespace qvdata
