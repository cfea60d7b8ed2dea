// A story scene (".dlg"): refused with EDialogFileError, or a scene within the
// format's counts that writes back as read.
#include "FuzzSupport.h"
#include "game/screens/DialogFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const auto read = fuzz::Accepted<EDialogFileError>([&] { return qv::DialogFileFromBytes(fuzz::Bytes(data, size)); });
    if (!read) return 0;
    const TDialogFile& scene = *read;
    fuzz::Check(scene.Faces.size() <= TDialogFile::MaxFaces && scene.Balloons.size() <= TDialogFile::MaxBalloons,
                "a scene beyond the format's counts");
    // Bytes, not records, are compared: a time or colour may be NaN.
    const auto bytes = qv::DialogFileToBytes(scene);
    fuzz::Check(qv::DialogFileToBytes(qv::DialogFileFromBytes(bytes)) == bytes, "scene does not read back as written");
    return 0;
}
