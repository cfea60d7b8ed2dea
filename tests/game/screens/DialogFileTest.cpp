// The story dialog file, byte for byte.
#include "game/screens/DialogFile.h"
#include "platform/Files.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

Bytes Cat(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const Bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

// One face and one balloon, laid out by hand.
const Bytes Header11 = {0x01, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00};
// Numbers are little-endian and nothing pads the record: EC FF FF FF reads as 0xFFFFFFEC, which is
// -20 in two's complement, and 2C 01 as 0x012C, 300. Five fields of four bytes and the facing byte
// make 21.
const Bytes Face = {
    0xEC, 0xFF, 0xFF, 0xFF, // X -20
    0x2C, 0x01, 0x00, 0x00, // Y 300
    0x00, 0x00, 0x00, 0x3F, // open 0.5
    0x00, 0x00, 0xC0, 0x40, // close 6.0
    0x03, 0x00, 0x00, 0x00, // face index 3
    0x00,                   // facing: mirrored
};
// A string is a two-byte count and then that many raw bytes, with no terminator: 0B 00 announces
// the 11 bytes up to A3. An empty string is still there as a zero count, so the fields after the
// six strings move with the lengths of the texts.
const Bytes Balloon = {
    0x0B, 0x00, 'C', 'a', 'f', 0xE9, ' ', 'U', 'S', 'E', 'R', ' ', 0xA3, // text, bytes above 127 kept
    0x00, 0x00,                                                           // second text empty
    0x01, 0x00, 'x',                                                      // third "x"
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00,                                   // three more empty
    0x78, 0x00, 0x00, 0x00,                                               // X 120
    0xFB, 0xFF, 0xFF, 0xFF,                                               // Y -5
    0x00, 0x00, 0x80, 0x3F,                                               // blue 1.0
    0x00, 0x00, 0x80, 0x3E,                                               // green 0.25
    0x00, 0x00, 0x00, 0x00,                                               // red 0
    0x00, 0x00, 0x00, 0x40,                                               // fourth float 2.0
    0x01,                                                                 // facing: as drawn
    0x00, 0x00, 0x80, 0x3F,                                               // open 1.0
    0x00, 0x00, 0x90, 0x40,                                               // close 4.5
};

// Takes any counts unchecked, so the tests can build headers that the real writer refuses, such as
// -1 faces.
Bytes Header(int32_t faces, int32_t balloons)
{
    qv::BinaryWriter w;
    w.I32(faces);
    w.I32(balloons);
    return w.Data;
}

} // namespace

TEST(DialogFile, ReadsTheHandBuiltFileFieldByField)
{
    // Bytes after the last balloon are not part of the scene.
    const TDialogFile scene = qv::DialogFileFromBytes(Cat({Header11, Face, Balloon, {0x55, 0x66}}));
    ASSERT_EQ(scene.Faces.size(), 1u);
    ASSERT_EQ(scene.Balloons.size(), 1u);
    const TDialogFace& f = scene.Faces[0];
    EXPECT_EQ(f.X, -20);
    EXPECT_EQ(f.Y, 300);
    // Exact comparison is right for these floats: 0.5, 6.0, 0.25 and the others are sums of powers
    // of two and have an exact binary form.
    EXPECT_EQ(f.OpenTime, 0.5f);
    EXPECT_EQ(f.CloseTime, 6.0f);
    EXPECT_EQ(f.FaceIndex, 3);
    EXPECT_EQ(f.Facing, 0);
    const TDialogs& b = scene.Balloons[0];
    EXPECT_EQ(b.Text, "Caf\xE9 USER \xA3");
    // The first string of the record went to Text, so the file's third string, x, is the second
    // entry here.
    EXPECT_EQ(b.OtherTexts, (std::array<std::string, 5>{"", "x", "", "", ""}));
    EXPECT_EQ(b.X, 120);
    EXPECT_EQ(b.Y, -5);
    EXPECT_EQ(b.Blue, 1.0f);
    EXPECT_EQ(b.Green, 0.25f);
    EXPECT_EQ(b.Red, 0.0f);
    EXPECT_EQ(b.Unused, 2.0f);
    EXPECT_EQ(b.Facing, 1);
    EXPECT_EQ(b.OpenTime, 1.0f);
    EXPECT_EQ(b.CloseTime, 4.5f);
}

TEST(DialogFile, WriterGivesTheHandBuiltBytesBack)
{
    // No bytes follow the balloon this time: the reader drops such a tail, so the writer could not
    // give it back.
    const Bytes golden = Cat({Header11, Face, Balloon});
    EXPECT_EQ(qv::DialogFileToBytes(qv::DialogFileFromBytes(golden)), golden);
    EXPECT_EQ(Balloon.size(), 33u + 6 * 2 + 11 + 1) << "33 bytes plus six strings";
}

TEST(DialogFile, FullAndEmptyScenesRoundTrip)
{
    TDialogFile full;
    // Facing takes 0, 60, 120 and so on, so a reader or writer that reduced the byte to 0 or 1
    // would fail the comparison.
    for (int i = 0; i < TDialogFile::MaxFaces; ++i)
        full.Faces.push_back({i * 7 - 3, 600 - i, 0.1f * i, 2.5f + i, i, static_cast<uint8_t>(i * 60)});
    for (int i = 0; i < TDialogFile::MaxBalloons; ++i) {
        TDialogs b;
        b.Text = "line " + std::to_string(i) + " USUARIO \xFF";
        // The filled slot moves with i: balloon 7 gets seven 0x80 bytes in slot 2, and balloon 0
        // an empty string. A slot written or read out of turn would show.
        b.OtherTexts[static_cast<size_t>(i % 5)] = std::string(static_cast<size_t>(i), '\x80');
        b.X = -i;
        b.Y = i * 1000;
        b.Blue = 0.4f;
        b.Green = 0.6f;
        b.Red = 1.0f;
        b.Unused = -1.5f;
        b.Facing = static_cast<uint8_t>(i & 1);
        b.OpenTime = 1.0f + i;
        b.CloseTime = 1.75f + i;
        full.Balloons.push_back(b);
    }
    EXPECT_EQ(qv::DialogFileFromBytes(qv::DialogFileToBytes(full)), full);

    const TDialogFile empty;
    EXPECT_EQ(qv::DialogFileToBytes(empty), Header(0, 0));
    EXPECT_EQ(qv::DialogFileFromBytes(Header(0, 0)), empty);

    qvtest::TempDir dir;
    qv::SaveDialogFile(dir.Path() / "full.dlg", full);
    EXPECT_EQ(qv::LoadDialogFile(dir.Path() / "full.dlg"), full);
}

TEST(DialogFile, RefusesCountsBeyondTheFormatAndFilesCutShort)
{
    // The face is whole here, so a cut after it has to be reported against the balloon.
    const Bytes face11 = Cat({Header(1, 1), Face});
    const struct {
        const char* what;
        Bytes bytes;
        const char* message;
    } cases[] = {
        {"no bytes", {}, "cut short in the header"},
        {"half a header", {0x01, 0x00, 0x00, 0x00, 0x00, 0x00}, "cut short in the header"},
        {"negative face count", Header(-1, 0), "holds -1 faces"},
        {"five faces", Header(5, 0), "holds 5 faces"},
        {"negative balloon count", Header(0, -2), "holds -2 balloons"},
        {"31 balloons", Header(0, 31), "holds 31 balloons"},
        {"huge balloon count", Header(4, 0x7FFFFFFF), "holds 2147483647 balloons"},
        {"face short of its facing byte", Cat({Header(1, 0), Bytes(Face.begin(), Face.end() - 1)}), "face 1 of 1"},
        {"second face missing", Cat({Header(2, 0), Face}), "face 2 of 2"},
        {"text shorter than its count", Cat({face11, {0x0B, 0x00, 'C', 'a', 'f'}}), "balloon 1 of 1"},
        {"balloon short of its close time", Cat({face11, Bytes(Balloon.begin(), Balloon.end() - 1)}),
         "balloon 1 of 1"},
        {"second balloon missing", Cat({Header(1, 2), Face, Balloon}), "balloon 2 of 2"},
    };
    // Only a piece of each message is compared. The huge balloon count comes with four promised
    // faces and no face bytes, yet the complaint must be about the balloons: both counts are
    // checked before the first face is read. A case that is read without an error is recorded and
    // the loop goes on.
    for (const auto& c : cases) {
        try {
            qv::DialogFileFromBytes(c.bytes);
            ADD_FAILURE() << c.what << ": read";
        } catch (const EDialogFileError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.what << ": " << e.what();
        }
    }
}

TEST(DialogFile, WriterRefusesWhatTheReaderWould)
{
    TDialogFile faces;
    faces.Faces.resize(5);
    EXPECT_THROW(qv::DialogFileToBytes(faces), EDialogFileError);
    TDialogFile balloons;
    balloons.Balloons.resize(31);
    EXPECT_THROW(qv::DialogFileToBytes(balloons), EDialogFileError);
    TDialogFile longText;
    longText.Balloons.resize(1);
    // 70000 does not fit the two-byte count, whose largest value is 65535. This error is
    // std::length_error, not the dialog file's own type.
    longText.Balloons[0].Text.assign(70000, 'a');
    EXPECT_THROW(qv::DialogFileToBytes(longText), std::length_error);
}

TEST(DialogFile, LoadingNamesTheFileItRefuses)
{
    qvtest::TempDir dir;
    // A file that is not there raises the file error, while one that is there with bad contents
    // raises the data file error tested below.
    EXPECT_THROW(qv::LoadDialogFile(dir.Path() / "missing.dlg"), qv::EFileError);
    const Bytes bad = Header(9, 0);
    // Built from a pair of iterators because the header holds zero bytes, at which a C string
    // would end.
    dir.Write("bad.dlg", std::string(bad.begin(), bad.end()));
    try {
        qv::LoadDialogFile(dir.Path() / "bad.dlg");
        ADD_FAILURE() << "read";
    } catch (const qv::EDataFileError& e) {
        // Outside the program folder a file keeps its whole path.
        EXPECT_EQ(std::string(e.what()),
                  (dir.Path() / "bad.dlg").string() + ": Story dialog holds 9 faces; the format has room for 0 to 4.");
    }
}
