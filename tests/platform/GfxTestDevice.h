#pragma once
// A device on the offscreen driver for pixel tests, and colour checks.
#include "platform/GfxDevice.h"
#include "platform/GfxPixels.h"
#include "platform/Strings.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <stdexcept>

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

    // Describes an image over one texture file holding Pixels; the device
    // builds it when it is first asked for.
    void Describe(const std::string& name, const qv::TPixels& pixels, TPoint2 patternSize = {},
                  TPoint2 padding = {}, int32_t patternCount = 1, uint32_t colorKey = 0)
    {
        GfxImageSpec spec;
        spec.PatternSize = patternSize;
        spec.PaddingSize = padding;
        spec.PatternCount = patternCount;
        spec.ColorKey = colorKey;
        const auto file = Temp.Path() / (name + ".png");
        ASSERT_TRUE(qv::SavePng(file, pixels));
        spec.Textures.push_back(file);
        Specs[qv::LowerCase(name)] = spec;
        Device.Images().Source = [this](const std::string& lower) -> std::optional<GfxImageSpec> {
            auto it = Specs.find(lower);
            if (it == Specs.end()) return std::nullopt;
            return it->second;
        };
    }

    TGfxImage& Image(const std::string& name)
    {
        TGfxImage* image = Device.Images().Image(name);
        if (!image) throw std::runtime_error("image " + name + " did not build");
        return *image;
    }

    // The frame as drawn so far.
    qv::TPixels Frame() { return Device.ReadPixels(); }

    static TPointQuad Rect(float x, float y, float w, float h)
    {
        return {TPointF{x, y}, TPointF{x + w, y}, TPointF{x + w, y + h}, TPointF{x, y + h}};
    }

    TGfxDevice Device;
    TempDir Temp;
    std::map<std::string, GfxImageSpec> Specs;
};

} // namespace qvtest
