// The window's renderer: GL that is itself a software rasterizer is passed over for SDL's
// software renderer.
#include "platform/sdl/RendererChoice.h"

#include <gtest/gtest.h>

namespace {

TEST(RendererChoice, TellsSoftwareGlFromAGpu) {
    struct Case {
        const char* glRenderer;
        bool software;
    };
    const Case cases[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
        {"LLVMPIPE (LLVM 11.0.1, 128 bits)", true},
        {"softpipe", true},
        {"Software Rasterizer", true},
        {"Mesa DRI swrast", true},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
        {"AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49, 6.1.0-18-amd64)", false},
        {"NVIDIA GeForce GTX 1060 6GB/PCIe/SSE2", false},
        {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(vt::RendererChoice::IsSoftwareGl(c.glRenderer), c.software) << c.glRenderer;
}

} // namespace
