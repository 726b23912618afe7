#pragma once
// Comparing two pictures pixel for pixel, in words a failure message can carry.

#include <QImage>
#include <algorithm>
#include <string>

// Where two pictures differ: "" when they do not.
inline std::string ecarts(const QImage& a, const QImage& b)
{
    if (a.size() != b.size()) return "sizes differ";
    int n = 0, x0 = a.width(), x1 = -1, y0 = a.height(), y1 = -1;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y)) {
                ++n;
                x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
            }
    if (n == 0) return {};
    return std::to_string(n) + " pixels in x " + std::to_string(x0) + ".." + std::to_string(x1) + ", y " +
           std::to_string(y0) + ".." + std::to_string(y1);
}
