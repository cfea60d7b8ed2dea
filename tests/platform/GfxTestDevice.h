#pragma once
// A device on the offscreen driver for pixel tests, and colour checks.
#include "GfxDevice.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace qvtest {

// True when the failure means there is no OpenGL context to be had at all.
inline bool NoContextAtAll(const std::string& error)
{
    for (const char* prefix : {"Cannot start SDL video", "Cannot create the window", "Cannot create an OpenGL",
                               "OpenGL 3.3 is not"})
        if (error.rfind(prefix, 0) == 0) return true;
    return false;
}

inline std::string Hex(uint32_t c)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "%08X", c);
    return buf;
}

// RGB of an ARGB word within Tolerance of the expected one, channel by channel.
inline ::testing::AssertionResult RgbNear(uint32_t actual, uint32_t expected, int tolerance = 2)
{
    for (int shift : {16, 8, 0}) {
        const int a = static_cast<int>((actual >> shift) & 0xFF);
        const int e = static_cast<int>((expected >> shift) & 0xFF);
        if (std::abs(a - e) > tolerance)
            return ::testing::AssertionFailure() << "pixel " << Hex(actual) << " expected about " << Hex(expected);
    }
    return ::testing::AssertionSuccess();
}

class GfxDeviceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!Device.Initialize(nullptr)) {
            if (NoContextAtAll(Device.LastError())) GTEST_SKIP() << "No OpenGL context: " << Device.LastError();
            FAIL() << Device.LastError();
        }
        ASSERT_TRUE(Device.BeginScene());
        Device.Clear(0xFF000000u);
    }

    TGfxCanvas& Canvas() { return Device.Canvas(); }

    TGfxDevice Device;
};

} // namespace qvtest
