#pragma once

// Points, sizes and rectangles in a window's user coordinates (device units before zoom).

struct dpoint {
    double x = 0.0;
    double y = 0.0;
};

struct dsize {
    double width = 0.0;
    double height = 0.0;
};

struct drect {
    double x = 0.0;
    double y = 0.0;
    double width = 0.0;
    double height = 0.0;
};
