/*
 * Saves, loads and refuses path files, then walks cursors along paths and compares each call with
 * values worked out by hand. A TQVPath holds the keys and is not changed by a walk; each
 * TQVPathState holds one cursor's own place, so Reset puts it on the first key before Update moves
 * it by a time step. The helpers write file bytes field by field, which lets a test produce a
 * header or key that the path's own writer would refuse.
 */
#include "platform/BinaryStream.h"
#include "platform/Files.h"
#include "engine/QVPaths.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

#include <string>
#include <vector>

namespace {

TQVPathKey KeyX(float time, float x) { return {time, x, 0, 0, 1, 1, 0}; }

TQVPath MakePath(std::vector<TQVPathKey> keys, bool looped)
{
    TQVPath path;
    path.Looped = looped;
    for (const auto& k : keys) path.AddKey(k);
    return path;
}

// A file written field by field, so malformed ones can be made.
std::vector<uint8_t> RawFile(std::string_view magic, int32_t version, int32_t count, uint8_t looped, int keysWritten)
{
    // count goes into the header while keysWritten decides how many keys follow, so the two can
    // disagree. Field f of key i holds i * 10 + f: X of key 1 is 11 and its Value6 is 16.
    qv::BinaryWriter w;
    w.Bytes(magic);
    w.I32(version);
    w.StoredString("raw");
    w.I32(count);
    w.U8(looped);
    for (int i = 0; i < keysWritten; ++i)
        for (int f = 0; f < 7; ++f) w.F32(static_cast<float>(i * 10 + f));
    return w.Data;
}

// A file of the given keys, written field by field.
std::vector<uint8_t> KeysFile(const std::vector<TQVPathKey>& keys)
{
    // The header is valid and the count true, so a refusal can only come from the key values.
    qv::BinaryWriter w;
    w.Bytes("QVLPTH");
    w.I32(1);
    w.StoredString("raw");
    w.I32(static_cast<int32_t>(keys.size()));
    w.U8(0);
    for (const auto& k : keys)
        for (float f : {k.Time, k.X, k.Y, k.Angle, k.Scale, k.Alpha, k.Value6}) w.F32(f);
    return w.Data;
}

} // namespace

TEST(PathFile, WrittenPathReadsBackWhole)
{
    TQVPath path = MakePath({{0, 1, 2, 3, 4, 5, 6}, {0.5f, -1, -2, 90, 0.5f, 0.25f, 7}}, true);
    path.Name = "dialogopen";
    qvtest::TempDir dir;
    path.SaveToFile(dir.Path() / "p.qvpth");

    TQVPath back;
    back.LoadFromFile(dir.Path() / "p.qvpth");
    EXPECT_EQ(back.Name, "dialogopen");
    EXPECT_TRUE(back.Looped);
    ASSERT_EQ(back.KeyCount, 2);
    EXPECT_EQ(back.GetKey(0), path.GetKey(0));
    EXPECT_EQ(back.GetKey(1), path.GetKey(1));
    // Layout: magic, version, name, count, flag, then 28 bytes a key.
    EXPECT_EQ(path.SaveToBytes().size(), 6u + 4 + 2 + 10 + 4 + 1 + 2 * 28);
    EXPECT_THROW(back.GetKey(2), std::out_of_range);
    EXPECT_THROW(TQVPath().SaveToBytes(), EPathError); // no keys: would not load again
}

TEST(PathFile, LoopedByteAndTrailingBytes)
{
    // The flag byte is 2 here, so a reader that compares it with 1 would fail.
    auto bytes = RawFile("QVLPTH", 1, 2, 2, 2);
    bytes.push_back(0xAB); // ignored
    TQVPath path;
    path.LoadFromBytes(bytes);
    EXPECT_TRUE(path.Looped);
    EXPECT_EQ(path.Name, "raw");
    EXPECT_EQ(path.GetKey(1).X, 11.0f);
    EXPECT_EQ(path.GetKey(1).Value6, 16.0f);
}

TEST(PathFile, RefusedFilesLeaveThePathAsItWas)
{
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* message;
    };
    std::vector<uint8_t> headerOnly = RawFile("QVLPTH", 1, 1, 0, 0);
    // The magic takes bytes 0 to 5 and the version 6 to 9, so a cut at 8 leaves half of the
    // version.
    headerOnly.resize(8); // inside the version
    // The 1025 keys are all written, so that case fails on the count and not on truncation.
    const Case cases[] = {
        {"lower-case magic", RawFile("qvlpth", 1, 1, 0, 1), "Not a valid Quorvale path."},
        {"short magic", {'Q', 'V'}, "Not a valid Quorvale path."},
        {"version 2", RawFile("QVLPTH", 2, 1, 0, 1), "Path version missmatch."},
        {"no keys", RawFile("QVLPTH", 1, 0, 0, 0), "Path key count out of range."},
        {"negative count", RawFile("QVLPTH", 1, -5, 0, 0), "Path key count out of range."},
        {"too many keys", RawFile("QVLPTH", 1, 1025, 0, 1025), "Path key count out of range."},
        {"fewer keys than counted", RawFile("QVLPTH", 1, 3, 0, 2), "Path file is truncated."},
        {"ends in the header", headerOnly, "Path file is truncated."},
        // A NaN time is never passed: the path would never end.
        {"NaN time", KeysFile({KeyX(0, 0), KeyX(NAN, 1)}), "Path key 1 holds a number that is not finite."},
        {"infinite time", KeysFile({KeyX(-INFINITY, 0), KeyX(1, 1)}), "Path key 0 holds a number that is not finite."},
        {"infinite value", KeysFile({KeyX(0, 0), KeyX(1, INFINITY)}), "Path key 1 holds a number that is not finite."},
        {"time going back", KeysFile({KeyX(0, 0), KeyX(2, 1), KeyX(1.5f, 2)}), "Path key 2 goes back in time."},
    };
    for (const Case& c : cases) {
        // The path has contents before the load, so a reader that stores fields as it goes would
        // be caught when a later field is refused.
        TQVPath path = MakePath({KeyX(0, 5), KeyX(1, 6)}, false);
        path.Name = "before";
        try {
            path.LoadFromBytes(c.bytes);
            ADD_FAILURE() << c.what << ": accepted";
        } catch (const EPathError& e) {
            EXPECT_STREQ(e.what(), c.message) << c.what;
        }
        EXPECT_EQ(path.Name, "before") << c.what;
        EXPECT_FALSE(path.Looped) << c.what;
        EXPECT_EQ(path.KeyCount, 2) << c.what;
        EXPECT_EQ(path.GetKey(0).X, 5.0f) << c.what;
    }
    TQVPath path;
    EXPECT_THROW(path.LoadFromFile("/nonexistent/x.qvpth"), qv::EFileError);

    // Keys at one time are a jump, not a step back; the writer refuses what
    // the reader would.
    path.LoadFromBytes(KeysFile({KeyX(0, 0), KeyX(1, 1), KeyX(1, 2)}));
    EXPECT_EQ(path.KeyCount, 3);
    EXPECT_THROW(MakePath({KeyX(1, 0), KeyX(0, 1)}, false).SaveToBytes(), EPathError);
    EXPECT_THROW(MakePath({KeyX(0, NAN)}, false).SaveToBytes(), EPathError);
}

TEST(PathCursor, RunsAlongTheKeys)
{
    struct Case {
        const char* what;
        std::vector<TQVPathKey> keys;
        bool looped;
        float dt;
        std::vector<float> x;      // X after each Update
        std::vector<bool> active;  // Active after each Update
    };
    // Reaching a key's time is noticed by the call after it: with steps of 0.25, the fourth call
    // arrives at X 100 and the fifth ends the path. With steps of 0.6, the first call gives 60;
    // the second passes key 1 late, goes back to its 50 and adds 0.6 * 100, giving 110. With equal
    // times, the third call stands on the first key of the pair, with no time span to divide by,
    // and stays at 10; the fourth jumps to 30 and adds 5.
    const Case cases[] = {
        {"two keys, not looped", {KeyX(0, 0), KeyX(1, 100)}, false, 0.25f,
         {25, 50, 75, 100, 100, 100}, {true, true, true, true, false, false}},
        {"two keys, looped", {KeyX(0, 0), KeyX(1, 100)}, true, 0.25f,
         // After the restart the next call passes key 0 again.
         {25, 50, 75, 100, 25, 25}, {true, true, true, true, true, true}},
        // The overshoot is not carried: key 1 is passed late and X jumps to it.
        {"one key per call", {KeyX(0, 0), KeyX(0.5f, 50), KeyX(1, 100)}, false, 0.6f,
         {60, 110, 100}, {true, true, false}},
        {"equal times", {KeyX(0, 0), KeyX(1, 10), KeyX(1, 30), KeyX(2, 40)}, false, 0.5f,
         {5, 10, 10, 35, 40, 40}, {true, true, true, true, false, false}},
        {"single key", {KeyX(0, 7)}, false, 0.1f, {7, 7}, {false, false}},
    };
    for (const Case& c : cases) {
        const TQVPath path = MakePath(c.keys, c.looped);
        TQVPathState s;
        path.Reset(s);
        EXPECT_TRUE(s.Active) << c.what;
        EXPECT_EQ(s.X, c.keys[0].X) << c.what;
        for (size_t i = 0; i < c.x.size(); ++i) {
            path.Update(s, c.dt);
            EXPECT_NEAR(s.X, c.x[i], 1e-3) << c.what << ", call " << i + 1;
            EXPECT_EQ(s.Active, c.active[i]) << c.what << ", call " << i + 1;
        }
    }
}

TEST(PathCursor, LoopRestartsTimeAndAllSixValuesMove)
{
    const TQVPath path = MakePath({{0, 0, 0, 0, 1, 0, 0}, {1, 100, 200, 90, 2, 1, 4}}, true);
    TQVPathState s;
    path.Reset(s);
    // The fifth call restarts the path: it leaves Time at 0 yet moves the values on by 0.25 from
    // the first key, so Y is 200 * 0.25 = 50.
    for (int i = 0; i < 5; ++i) path.Update(s, 0.25f);
    EXPECT_EQ(s.Time, 0.0f); // restarted in the fifth call
    EXPECT_EQ(s.KeyIndex, 0);
    EXPECT_FLOAT_EQ(s.Y, 50.0f);
    EXPECT_FLOAT_EQ(s.Angle, 22.5f);
    EXPECT_FLOAT_EQ(s.Scale, 1.25f);
    EXPECT_FLOAT_EQ(s.Alpha, 0.25f);
    EXPECT_FLOAT_EQ(s.Value6, 1.0f);

    // Two cursors on one path keep their own pace.
    TQVPathState a, b;
    path.Reset(a);
    path.Reset(b);
    path.Update(a, 0.5f);
    path.Update(b, 0.25f);
    EXPECT_FLOAT_EQ(a.X, 50.0f);
    EXPECT_FLOAT_EQ(b.X, 25.0f);
}

TEST(PathCursor, EmptyPathAndInactiveCursorStayPut)
{
    const TQVPath empty;
    TQVPathState s;
    // Reset must clear old values even when there is no key to take new ones from.
    s.X = 3;
    empty.Reset(s);
    EXPECT_FALSE(s.Active);
    EXPECT_EQ(s.X, 0.0f);
    empty.Update(s, 1.0f);
    EXPECT_FALSE(s.Active);

    // A cursor left past the end of a path that was reloaded shorter stops.
    const TQVPath one = MakePath({KeyX(0, 1)}, true);
    // The index lies far past the single key. The path is looped, yet the cursor stops instead of
    // starting over.
    TQVPathState stale;
    stale.Active = true;
    stale.KeyIndex = 5;
    one.Update(stale, 0.1f);
    EXPECT_FALSE(stale.Active);
}
