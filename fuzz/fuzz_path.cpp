// A motion path: refused with EPathError, or a path that writes back as read
// and along which a cursor that is not looped comes to its end.
#include "FuzzSupport.h"
#include "engine/QVPaths.h"

#include <algorithm>
#include <cmath>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    auto path = std::make_unique<TQVPath>();
    try {
        path->LoadFromBytes(fuzz::Bytes(data, size));
    } catch (const EPathError&) {
        return 0;
    }
    auto again = std::make_unique<TQVPath>();
    again->LoadFromBytes(path->SaveToBytes());
    fuzz::Check(again->SaveToBytes() == path->SaveToBytes(), "path does not read back as written");

    // Steps of a tenth of a second pass at most one key each: the last key's
    // time in steps, plus one step per key, must reach the end. The cursor's
    // clock is a float summing the steps, so it may lag a little behind.
    const float last = path->GetKey(path->KeyCount - 1).Time;
    if (last > 3600.0f) return 0; // beyond an hour the float clock drifts too far to judge
    const double steps = std::max(0.0, std::ceil(static_cast<double>(last) / 0.1 * 1.05)) + path->KeyCount + 2;
    TQVPathState cursor;
    path->Reset(cursor);
    for (double i = 0; i < steps && cursor.Active; ++i) path->Update(cursor, 0.1f);
    if (!path->Looped) fuzz::Check(!cursor.Active, "a path that is not looped never ends");
    return 0;
}
