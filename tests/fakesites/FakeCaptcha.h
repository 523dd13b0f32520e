#pragma once
// A captcha picture for the fake sites: a 70 x 28 Windows bitmap (24 bits) of pale noise
// crossed by coloured strokes, made from a seed text, so a window shows a real picture.

#include <cstdint>
#include <string>

namespace brennix::test {

inline std::string fakeCaptchaPicture(const std::string& seed) {
    constexpr int kWidth = 70, kHeight = 28;
    constexpr int kRow = kWidth * 3 + 2;  // rows are padded to four bytes
    constexpr int kPixels = kRow * kHeight;
    std::string bmp;
    auto put = [&bmp](std::uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) bmp += static_cast<char>((value >> (8 * i)) & 0xFF);
    };
    bmp += "BM";
    put(54 + kPixels, 4);
    put(0, 4);
    put(54, 4);
    put(40, 4);
    put(kWidth, 4);
    put(kHeight, 4);
    put(1, 2);
    put(24, 2);
    put(0, 4);
    put(kPixels, 4);
    put(2835, 4);
    put(2835, 4);
    put(0, 4);  // colours used
    put(0, 4);  // colours important
    std::uint32_t state = 2166136261u;
    for (char c : seed) state = (state ^ static_cast<unsigned char>(c)) * 16777619u;
    auto next = [&state] { return state = state * 1664525u + 1013904223u; };
    std::string pixels(kPixels, '\0');
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            for (int c = 0; c < 3; ++c)
                pixels[static_cast<std::size_t>(y * kRow + x * 3 + c)] =
                    static_cast<char>(215 + next() % 40);
    // One stroke per seed character: a slanted band in a dark colour of its own.
    for (std::size_t i = 0; i < seed.size(); ++i) {
        const int x0 = 6 + static_cast<int>(i) * 60 / static_cast<int>(seed.size());
        const unsigned char colour[3] = {static_cast<unsigned char>(next() % 120),
                                         static_cast<unsigned char>(next() % 120),
                                         static_cast<unsigned char>(next() % 160)};
        const int slant = static_cast<int>(next() % 7) - 3;
        for (int y = 4; y < kHeight - 4; ++y)
            for (int w = 0; w < 4; ++w) {
                const int x = x0 + w + slant * (y - kHeight / 2) / 6;
                if (x < 0 || x >= kWidth) continue;
                for (int c = 0; c < 3; ++c)
                    pixels[static_cast<std::size_t>(y * kRow + x * 3 + c)] =
                        static_cast<char>(colour[c]);
            }
    }
    return bmp + pixels;
}

}  // namespace brennix::test
