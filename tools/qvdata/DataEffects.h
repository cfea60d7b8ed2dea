#pragma once
#include "QVPaths.h"
#include "QvData.h"

#include <memory>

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

// Reads and checks a motion path source: 1 to 1024 keys, the first at time 0,
// times never going back, alphas in 0..1.
std::unique_ptr<TQVPath> ReadPathSource(const TSource& src, const json& path);

} // namespace qvdata
