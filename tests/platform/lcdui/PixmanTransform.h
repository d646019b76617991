// The pixman matrix of each drawRegion transform, shared by the reference
// test and the benchmarks.
#pragma once

#include <pixman.h>

// Destination-to-source matrix for a region (xs, ys, w, h) drawn at the
// destination's origin: source pixel (c, r) of destination pixel (i, j) is
// c = a i + b j + e, r = c0 i + d j + f, in pixel centres.
inline pixman_transform_t pixmanTransformFor(int transform, int xs, int ys, int w, int h) {
    int a = 0, b = 0, c = 0, d = 0, e = 0, f = 0;
    switch (transform) {
        case 0:
            a = 1, d = 1, e = xs, f = ys;
            break;
        case 1:
            a = 1, d = -1, e = xs, f = ys + h;
            break;
        case 2:
            a = -1, d = 1, e = xs + w, f = ys;
            break;
        case 3:
            a = -1, d = -1, e = xs + w, f = ys + h;
            break;
        case 4:
            b = 1, c = 1, e = xs, f = ys;
            break;  // c = j, r = i
        case 5:
            b = 1, c = -1, e = xs, f = ys + h;
            break;  // c = j, r = h-1-i
        case 6:
            b = -1, c = 1, e = xs + w, f = ys;
            break;  // c = w-1-j, r = i
        case 7:
            b = -1, c = -1, e = xs + w, f = ys + h;
            break;  // c = w-1-j, r = h-1-i
    }
    pixman_transform_t t;
    pixman_transform_init_identity(&t);
    t.matrix[0][0] = pixman_int_to_fixed(a);
    t.matrix[0][1] = pixman_int_to_fixed(b);
    t.matrix[0][2] = pixman_int_to_fixed(e);
    t.matrix[1][0] = pixman_int_to_fixed(c);
    t.matrix[1][1] = pixman_int_to_fixed(d);
    t.matrix[1][2] = pixman_int_to_fixed(f);
    return t;
}
