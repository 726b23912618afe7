#include "graph/Chromato.h"

#include <gtest/gtest.h>

TEST(CouleurLambda, RainbowInTheVisibleBlackElsewhere)
{
    const struct {
        int lambda;
        int r, g, b;
    } cases[] = {
        {380, 0, 0, 0},     {381, 0, 0, 1},       {420, 32, 1, 92},   {445, 83, 7, 255},
        {500, 1, 82, 38},   {555, 122, 255, 0},   {600, 255, 160, 0}, {650, 68, 27, 0},
        {779, 0, 0, 0},     {780, 0, 0, 0},       {1, 0, 0, 0},       {250, 0, 0, 0},
        {2048, 0, 0, 0},    {-5, 0, 0, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(couleurLambda(c.lambda), platform::rgbColor(c.r, c.g, c.b)) << c.lambda << " nm";
}
