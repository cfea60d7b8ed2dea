#pragma once
#include "engine/QVPaths.h"
#include "QvData.h"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace qvdata {

// A particle effect source turned into the XML file the particle system
// reads. Images holds the image uids (lower case) of the media description
// with their pattern counts, so an effect cannot name a picture or a cell
// that does not exist.
std::string ParticleEffectXml(const TSource& src, const json& effect, const std::map<std::string, int32_t>& images);

// The particle effects the game loads from "Particles\".
const std::vector<std::string>& RequiredEffectFiles();

// Reads and checks a motion path source: 1 to 1024 keys, the first at time 0,
// times never going back, alphas in 0..1.
std::unique_ptr<TQVPath> ReadPathSource(const TSource& src, const json& path);

} // namespace qvdata
