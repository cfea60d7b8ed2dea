// Damaged picture and sound files through the game's own loading path (the
// decoders are libraries): the first byte picks a picture (even) or a sound
// (odd), the rest is the file. A picture builds an image of a visible size or
// fails its lookup by name, and the media layer names the file it looked
// for; a sound loads and plays, or the sound system says which file it
// could not load or play. Never a crash, a hang or a leak.
#include "FuzzSupport.h"
#include "engine/GameSound.h"
#include "engine/MediaImages.h"
#include "engine/MediaSources.h"
#include "platform/GfxImages.h"
#include "platform/SoundLib.h"
#include "platform/Strings.h"

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

void Picture(const uint8_t* data, size_t size)
{
    static const bool described = [] {
        const std::string media = R"(<media><image-group name="g"><image uid="pic">)"
                                  R"(<textures><t num="0" source="pic.png"/></textures></image></image-group></media>)";
        fuzz::WriteProgramFile("quorvale.xml", reinterpret_cast<const uint8_t*>(media.data()), media.size());
        return true;
    }();
    (void)described;
    const auto file = fuzz::WriteProgramFile("pic.png", data, size);
    qv::TDescribedMedia media("/quorvale.xml");
    TGfxImages& images = media.Images;
    const std::vector<std::string>& failed = media.Failed;
    if (const TGfxImage* image = images.Image("pic")) {
        fuzz::Check(failed.empty(), "a picture built and failed at once");
        fuzz::Check(!image->Textures.empty() && image->Textures[0]->Width > 0 && image->Textures[0]->Height > 0,
                    "a picture built with no size");
        return;
    }
    fuzz::Check(failed == std::vector<std::string>{"pic"}, "a picture that failed without its name");
    fuzz::Check(qv::MediaFilesOf("pic", media.ImageDescs, media.FontDescs) == std::vector<std::filesystem::path>{file},
                "a failed picture whose file is not named");
}

// One sound system for the whole run: starting the mixer for each input
// would be most of the work.
struct TSounds {
    std::unique_ptr<TSoundLib> Lib;
    std::unique_ptr<TSoundSystem> System;
    std::vector<std::string> Said;
};

TSounds& Sounds()
{
    static TSounds* sounds = [] {
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        auto* s = new TSounds;
        s->Lib = qv::CreateSdlSoundLib();
        s->System = std::make_unique<TSoundSystem>(*s->Lib);
        s->System->OnLog = [s](const std::string& m) { s->Said.push_back(m); };
        if (s->System->Initialize() <= 0) fuzz::Fail("the sound library did not start");
        return s;
    }();
    return *sounds;
}

void Sound(const uint8_t* data, size_t size)
{
    TSounds& s = Sounds();
    s.Said.clear();
    const std::string file = fuzz::WriteProgramFile("sound.ogg", data, size).string();
    TSound* sound = s.System->LoadSound(file, skSound2D, 0);
    const auto named = [&] {
        for (const std::string& m : s.Said)
            if (m.find(" not ") != std::string::npos && qv::LowerCase(m).find(qv::LowerCase(file)) != std::string::npos)
                return true;
        return false;
    };
    if (!sound->Loaded)
        fuzz::Check(named(), "a sound that did not load without its file named");
    else if (sound->Play(false, 50) < 0)
        fuzz::Check(named(), "a sound that did not play without its file named");
    sound->Stop();
    s.System->DestroySound(sound);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) return 0;
    if (data[0] % 2 == 0)
        Picture(data + 1, size - 1);
    else
        Sound(data + 1, size - 1);
    return 0;
}
