/*
 * Reads and writes story dialog scenes through one template, VisitDialogFile, whose calls spell
 * out the file layout in order. DialogReader fills the scene from the stream, and DialogWriter
 * sends the same fields out, so a field added or moved in a visitor changes both directions
 * together. Counts are checked in both directions before any record is visited. Loading goes from
 * file to bytes to BinaryReader, and saving runs the other way through BinaryWriter.
 */
#include "game/screens/DialogFile.h"

#include "game/rooms/RecordIO.h"
#include "platform/Files.h"

namespace {

// The record sides, with the lists a scene holds: the reader sizes them from
// the counts it has read and says where it is, for the message of a file cut
// short.
class DialogReader : public qv::RecordReader {
public:
    using RecordReader::RecordReader;
    template <class T>
    void Resize(std::vector<T>& list, int32_t n)
    {
        // The count has passed CheckCount by now; a negative one would turn into a huge size_t
        // here.
        list.resize(static_cast<size_t>(n));
    }
    void Record(const char* kind, int32_t n, int32_t count)
    {
        Where = std::string(kind) + " " + std::to_string(n) + " of " + std::to_string(count);
    }

    // Holds until the first Record call, so it covers the two counts.
    std::string Where = "the header";
};

// Answers the same calls as DialogReader with empty bodies: when writing, the scene is const and
// its lists already have their size.
class DialogWriter : public qv::RecordWriter {
public:
    using RecordWriter::RecordWriter;
    template <class T>
    void Resize(const std::vector<T>&, int32_t)
    {
    }
    void Record(const char*, int32_t, int32_t) {}
};

// Takes 64 bits so that a list size is judged before it is narrowed: 4294967297 entries would pass
// as 1 in an int32_t.
void CheckCount(int64_t n, int32_t max, const char* what)
{
    if (n < 0 || n > max)
        throw EDialogFileError("Story dialog holds " + std::to_string(n) + " " + what + "; the format has room for 0 to " +
                               std::to_string(max) + ".");
}

// Face is deduced as const when writing and as mutable when reading, so one body serves both.
template <class IO, class Face>
void VisitFace(IO& io, Face& f)
{
    io.I32(f.X);
    io.I32(f.Y);
    io.F32(f.OpenTime);
    io.F32(f.CloseTime);
    io.I32(f.FaceIndex);
    io.U8(f.Facing);
}

template <class IO, class Balloon>
void VisitBalloon(IO& io, Balloon& b)
{
    io.StoredString(b.Text);
    for (auto& s : b.OtherTexts) io.StoredString(s);
    io.I32(b.X);
    io.I32(b.Y);
    io.F32(b.Blue);
    io.F32(b.Green);
    io.F32(b.Red);
    io.F32(b.Unused);
    io.U8(b.Facing);
    io.F32(b.OpenTime);
    io.F32(b.CloseTime);
}

template <class IO, class Scene>
void VisitDialogFile(IO& io, Scene& scene)
{
    // The writer checks the lists before it narrows their sizes.
    CheckCount(static_cast<int64_t>(scene.Faces.size()), TDialogFile::MaxFaces, "faces");
    CheckCount(static_cast<int64_t>(scene.Balloons.size()), TDialogFile::MaxBalloons, "balloons");
    // When reading, the scene is still empty: both start at 0 and the I32 calls overwrite them.
    int32_t faces = static_cast<int32_t>(scene.Faces.size());
    int32_t balloons = static_cast<int32_t>(scene.Balloons.size());
    io.I32(faces);
    io.I32(balloons);
    // Now the counts may come from the file, so they are checked again before they size a list: a
    // balloon count of 31 throws here.
    CheckCount(faces, TDialogFile::MaxFaces, "faces");
    CheckCount(balloons, TDialogFile::MaxBalloons, "balloons");
    io.Resize(scene.Faces, faces);
    io.Resize(scene.Balloons, balloons);
    for (int32_t i = 0; i < faces; ++i) {
        io.Record("face", i + 1, faces);
        VisitFace(io, scene.Faces[static_cast<size_t>(i)]);
    }
    for (int32_t i = 0; i < balloons; ++i) {
        io.Record("balloon", i + 1, balloons);
        VisitBalloon(io, scene.Balloons[static_cast<size_t>(i)]);
    }
}

} // namespace

namespace qv {

TDialogFile ReadDialogFile(BinaryReader& in)
{
    TDialogFile scene;
    DialogReader reader(in);
    try {
        VisitDialogFile(reader, scene);
    } catch (const EReadError&) {
        // A refused count is an EDialogFileError already and passes this handler unchanged.
        throw EDialogFileError("Story dialog cut short in " + reader.Where + ".");
    }
    return scene;
}

TDialogFile DialogFileFromBytes(const std::vector<uint8_t>& bytes)
{
    BinaryReader in(bytes);
    return ReadDialogFile(in);
}

TDialogFile LoadDialogFile(const std::filesystem::path& file)
{
    const std::vector<uint8_t> bytes = ReadDataFile(file);
    return ReadingDataFile(file, [&] { return DialogFileFromBytes(bytes); });
}

void WriteDialogFile(BinaryWriter& out, const TDialogFile& scene)
{
    DialogWriter writer(out);
    VisitDialogFile(writer, scene);
}

std::vector<uint8_t> DialogFileToBytes(const TDialogFile& scene)
{
    BinaryWriter out;
    WriteDialogFile(out, scene);
    // Data is a member, not a local, so without the move it would be copied.
    return std::move(out.Data);
}

void SaveDialogFile(const std::filesystem::path& file, const TDialogFile& scene)
{
    // The bytes are complete before the file is touched: a refused scene throws first.
    WriteFileAtomic(file, DialogFileToBytes(scene));
}

} // namespace qv
