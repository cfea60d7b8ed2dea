/*
 * Reads, checks and writes binary motion paths, and moves cursors along them by linear steps.
 * Loading from a file or from bytes ends in the stream reader, which fills the path only after
 * every check has passed; saving runs the same key checks before its first byte. Playback never
 * changes the path: all progress lives in the caller's cursor, which Reset must prepare before
 * Update has any effect. Reset and Update both take values and rates of change from SetBetween,
 * and Update then adds rate times elapsed time.
 */
#include "engine/QVPaths.h"

#include "platform/Files.h"

#include <cmath>
#include <string>
#include <string_view>

namespace {

constexpr std::string_view Magic = "QVLPTH";

// Maps 0..5 to the cursor's animated values. The order must match KeyValue below, because Deltas
// uses the same index; Time is left out since it is the axis, not a value.
float& Value(TQVPathState& s, int i)
{
    float* values[6] = {&s.X, &s.Y, &s.Angle, &s.Scale, &s.Alpha, &s.Value6};
    return *values[i];
}

float KeyValue(const TQVPathKey& k, int i)
{
    const float values[6] = {k.X, k.Y, k.Angle, k.Scale, k.Alpha, k.Value6};
    return values[i];
}

// A path runs forward in time through real numbers; anything else never
// ends (a NaN time is never passed) or moves by nonsense.
void CheckKeys(const TQVPathKey* keys, int32_t count)
{
    for (int32_t i = 0; i < count; ++i) {
        const TQVPathKey& k = keys[i];
        for (float f : {k.Time, k.X, k.Y, k.Angle, k.Scale, k.Alpha, k.Value6})
            if (!std::isfinite(f)) throw EPathError("Path key " + std::to_string(i) + " holds a number that is not finite.");
        if (i > 0 && k.Time < keys[i - 1].Time) throw EPathError("Path key " + std::to_string(i) + " goes back in time.");
    }
}

} // namespace

void TQVPath::LoadFromFile(const std::filesystem::path& file)
{
    const std::vector<uint8_t> bytes = qv::ReadDataFile(file);
    qv::ReadingDataFile(file, [&] { LoadFromBytes(bytes); });
}

void TQVPath::LoadFromBytes(const std::vector<uint8_t>& bytes)
{
    qv::BinaryReader reader(bytes);
    LoadFromStream(reader);
}

void TQVPath::LoadFromStream(qv::BinaryReader& stream)
{
    // Everything is read into locals first, so a refused file changes nothing.
    try {
        if (stream.Remaining() < Magic.size() || stream.Bytes(Magic.size()) != Magic)
            throw EPathError("Not a valid Quorvale path.");
        if (stream.I32() != Version) throw EPathError("Path version missmatch.");
        std::string name = stream.StoredString();
        const int32_t count = stream.I32();
        if (count < 1 || count > MaxKeys) throw EPathError("Path key count out of range.");
        const bool looped = stream.Bool();
        // Seven floats of 4 bytes make 28 per key, so a count of 3 needs 84 bytes left. Testing
        // this before the allocation refuses a short file early.
        if (stream.Remaining() < static_cast<size_t>(count) * 28) throw EPathError("Path file is truncated.");
        std::vector<TQVPathKey> keys(static_cast<size_t>(count));
        for (auto& k : keys) {
            k.Time = stream.F32();
            k.X = stream.F32();
            k.Y = stream.F32();
            k.Angle = stream.F32();
            k.Scale = stream.F32();
            k.Alpha = stream.F32();
            k.Value6 = stream.F32();
        }
        CheckKeys(keys.data(), count);
        Name = std::move(name);
        Looped = looped;
        KeyCount = count;
        // Slots from count on keep their old contents; KeyCount alone tells which keys are valid.
        for (int32_t i = 0; i < count; ++i) Keys[static_cast<size_t>(i)] = keys[static_cast<size_t>(i)];
    } catch (const qv::EReadError&) {
        throw EPathError("Path file is truncated.");
    }
}

void TQVPath::SaveToStream(qv::BinaryWriter& stream) const
{
    if (KeyCount < 1 || KeyCount > MaxKeys) throw EPathError("Path key count out of range.");
    CheckKeys(Keys.data(), KeyCount);
    stream.Bytes(Magic);
    stream.I32(Version);
    stream.StoredString(Name);
    stream.I32(KeyCount);
    stream.Bool(Looped);
    for (int32_t i = 0; i < KeyCount; ++i) {
        const TQVPathKey& k = Keys[static_cast<size_t>(i)];
        for (float f : {k.Time, k.X, k.Y, k.Angle, k.Scale, k.Alpha, k.Value6}) stream.F32(f);
    }
}

std::vector<uint8_t> TQVPath::SaveToBytes() const
{
    qv::BinaryWriter writer;
    SaveToStream(writer);
    // Data is a member, so without std::move the return would copy the whole buffer.
    return std::move(writer.Data);
}

// The bytes are complete before the write begins, so a path refused by the checks never touches
// the file.
void TQVPath::SaveToFile(const std::filesystem::path& file) const { qv::WriteFileAtomic(file, SaveToBytes()); }

void TQVPath::AddKey(const TQVPathKey& key)
{
    // Only the room is checked here; a key that is not finite or goes back in time is refused
    // later, on saving.
    if (KeyCount < 0 || KeyCount >= MaxKeys) throw EPathError("Path key count out of range.");
    Keys[static_cast<size_t>(KeyCount++)] = key;
}

TQVPathKey TQVPath::GetKey(int32_t index) const
{
    if (index < 0 || index >= KeyCount) throw std::out_of_range("Path key index out of range.");
    return Keys[static_cast<size_t>(index)];
}

// Snaps the cursor to key a and sets the rates that lead to key b. With X 0 at 0 s and X 10 at 2 s
// the rate is 5 per second. Equal times, or a == b, give rate 0, which holds the values and avoids
// a division by zero.
void TQVPath::SetBetween(TQVPathState& state, int32_t a, int32_t b) const
{
    const TQVPathKey& ka = Keys[static_cast<size_t>(a)];
    const TQVPathKey& kb = Keys[static_cast<size_t>(b)];
    const float span = kb.Time - ka.Time;
    for (int i = 0; i < 6; ++i) {
        Value(state, i) = KeyValue(ka, i);
        state.Deltas[static_cast<size_t>(i)] = span != 0.0f ? (KeyValue(kb, i) - KeyValue(ka, i)) / span : 0.0f;
    }
}

void TQVPath::Reset(TQVPathState& state) const
{
    state.Time = 0.0f;
    state.KeyIndex = 0;
    if (KeyCount < 1 || KeyCount > MaxKeys) {
        // Nothing to run along.
        state = TQVPathState{};
        return;
    }
    state.Active = true;
    SetBetween(state, 0, KeyCount > 1 ? 1 : 0);
}

void TQVPath::Update(TQVPathState& state, float dt) const
{
    if (!state.Active) return;
    if (state.KeyIndex < 0 || state.KeyIndex >= KeyCount || KeyCount > MaxKeys) {
        // A cursor of another path, or of this one before it was reloaded.
        state.Active = false;
        return;
    }
    state.Time += dt;
    const int32_t a = state.KeyIndex;
    // Strictly greater: a cursor exactly on a key's time has not passed it yet. Snapping to the
    // passed key here discards the error summed up by earlier steps.
    if (state.Time > Keys[static_cast<size_t>(a)].Time) {
        state.KeyIndex += 1;
        if (state.KeyIndex == KeyCount) {
            state.Active = Looped;
            // Restarting sets Time to 0, so any time beyond the last key is dropped rather than
            // carried into the next round.
            if (Looped)
                Reset(state);
            else
                SetBetween(state, a, a);
        } else {
            SetBetween(state, a, state.KeyIndex);
        }
    }
    // Runs after a key change too, with the new rates and the full dt. In the example of 5 per
    // second, a first step of 0.5 s passes key 0 and leaves X at 2.5. After the end of an unlooped
    // path the rates are 0, so the last key's values stay.
    for (int i = 0; i < 6; ++i) Value(state, i) += dt * state.Deltas[static_cast<size_t>(i)];
}
