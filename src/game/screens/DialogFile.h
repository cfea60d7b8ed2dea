#pragma once
// The story dialog file ("Dialogs\" + name, extension ".dlg"): its records,
// and a reader and a writer that share one list of fields per record. Light
// on purpose: the data builder writes the story with it.
//
// Little-endian, no signature, version or checksum. A stored string is a
// 16-bit byte count and that many bytes.
//   header   0 face count F i32 (0..4) | 4 balloon count B i32 (0..30)
//   F faces of 21 bytes:
//            0 X i32 | 4 Y i32 | 8 open time f32 | 12 close time f32 |
//            16 face index i32 (pattern of the list "Faces") | 20 facing u8 (0: mirrored)
//   B balloons, 33 bytes plus six strings:
//            text | five further texts | X i32 | Y i32 | blue f32 | green f32 |
//            red f32 | a fourth float | facing u8 (0: mirrored) | open time f32 |
//            close time f32
// Bytes after the last balloon are ignored.
#include "platform/BinaryStream.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

// One face of a scene.
struct TDialogFace {
    int32_t X = 0;
    int32_t Y = 0;
    float OpenTime = 0.0f;
    float CloseTime = 0.0f;
    int32_t FaceIndex = 0;
    uint8_t Facing = 0;
    friend bool operator==(const TDialogFace&, const TDialogFace&) = default;
};

// One speech balloon of a scene. The words "USER" and "USUARIO" in the text
// stand for the player's name.
struct TDialogs {
    std::string Text;
    std::array<std::string, 5> OtherTexts{}; // kept as read, not shown
    int32_t X = 0;
    int32_t Y = 0;
    float Blue = 0.0f; // 0..1, rounded to 0 or 1 when shown
    float Green = 0.0f;
    float Red = 0.0f;
    float Unused = 0.0f; // kept as read, not shown
    uint8_t Facing = 0;
    float OpenTime = 0.0f;
    float CloseTime = 0.0f;
    friend bool operator==(const TDialogs&, const TDialogs&) = default;
};

// A whole scene, in file order.
struct TDialogFile {
    static constexpr int32_t MaxFaces = 4;
    static constexpr int32_t MaxBalloons = 30;

    std::vector<TDialogFace> Faces;
    std::vector<TDialogs> Balloons;
    friend bool operator==(const TDialogFile&, const TDialogFile&) = default;
};

// A file that is not a valid scene: counts beyond the format, or records cut
// short. The message says which.
class EDialogFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

namespace qv {

// Throws EDialogFileError.
TDialogFile ReadDialogFile(BinaryReader& in);
TDialogFile DialogFileFromBytes(const std::vector<uint8_t>& bytes);
// Throws EDataFileError naming the file when it cannot be read or is not a
// valid scene (with the EDialogFileError's message).
TDialogFile LoadDialogFile(const std::filesystem::path& file);

// Refuses (EDialogFileError) what the reader would refuse, so every written
// file reads back as written; a text longer than 65535 bytes throws
// std::length_error.
void WriteDialogFile(BinaryWriter& out, const TDialogFile& scene);
std::vector<uint8_t> DialogFileToBytes(const TDialogFile& scene);
// Replaces the file atomically; throws EFileError.
void SaveDialogFile(const std::filesystem::path& file, const TDialogFile& scene);

} // namespace qv
