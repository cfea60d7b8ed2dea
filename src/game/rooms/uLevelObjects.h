#pragma once

// A hidden object of a room.
class TLevelObjects {
public:
    virtual ~TLevelObjects() = default;
};
