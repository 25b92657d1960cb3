#pragma once
#include <QColor>
#include <algorithm>
#include <array>
#include <cmath>

// Every colour the tool paints: the standard 16-colour palette by number, and the
// design's own colours by name.
namespace colours {

// Palette colour n (0..15).
inline QColor palette(int n) {
    static const std::array<QColor, 16> Palette{{
        {0, 0, 0},       {0, 0, 128},   {0, 128, 0},   {0, 128, 128},
        {128, 0, 0},     {128, 0, 128}, {128, 128, 0}, {192, 192, 192},
        {128, 128, 128}, {0, 0, 255},   {0, 255, 0},   {0, 255, 255},
        {255, 0, 0},     {255, 0, 255}, {255, 255, 0}, {255, 255, 255},
    }};
    return Palette.at(n);
}

inline const QColor Black = palette(0);
inline const QColor Green = palette(2);
inline const QColor Silver = palette(7);
inline const QColor LightBlue = palette(9);
inline const QColor LightGreen = palette(10);
inline const QColor LightCyan = palette(11);
inline const QColor LightRed = palette(12);
inline const QColor Yellow = palette(14);
inline const QColor White = palette(15);

// The design's colours.
inline const QColor PageBlue{51, 51, 153};          // every page panel of the main window
inline const QColor MainRow{129, 205, 245};         // the main row's buttons
inline const QColor MainRowPressed{192, 255, 192};  // the main button last pressed
inline const QColor SubMenu{187, 224, 227};         // the sub-menu buttons
inline const QColor ProgressWindow{0, 102, 255};    // the progress and prompt window
inline const QColor GraphGrid{0, 64, 0};            // the live graphs' built-in grid
inline const QColor PlotGreen{0, 192, 0};           // the enrichment plot's gas points
inline const QColor PlotOrange{255, 128, 0};        // the enrichment plot's MAP on gas
inline const QColor Olive = palette(6);             // the enrichment plot's MAP on petrol

// How well one colour reads on another: the ratio of their relative luminances (each
// + 0.05), 1 for none to 21 for black on white. Text reads from 4.5 on, a mark (a
// check box's square, an option's circle) from 3.
inline double contrast(const QColor &a, const QColor &b) {
    const auto luminance = [](const QColor &c) {
        const auto channel = [](int v) {
            const double s = v / 255.0;
            return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(c.red()) + 0.7152 * channel(c.green()) + 0.0722 * channel(c.blue());
    };
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}
inline constexpr double ReadableText = 4.5;

// The nearest shade of `colour` that `fits`: the colour itself when it fits, else the
// least blend of it towards white (on a dark ground) or black (on a light one) that
// does; that far end when none does.
template <class Fits>
QColor nearestShade(const QColor &colour, const QColor &ground, Fits fits) {
    if (fits(colour))
        return colour;
    const QColor far = contrast(White, ground) >= contrast(Black, ground) ? White : Black;
    for (int step = 1; step <= 64; ++step) {
        const double t = step / 64.0;
        const auto blend = [t](int from, int to) { return int(std::lround(from + (to - from) * t)); };
        const QColor shade(blend(colour.red(), far.red()), blend(colour.green(), far.green()),
                           blend(colour.blue(), far.blue()));
        if (fits(shade))
            return shade;
    }
    return far;
}

// The nearest shade of `colour` that reads as text on `ground`.
inline QColor readableOn(const QColor &colour, const QColor &ground) {
    return nearestShade(colour, ground, [&](const QColor &c) { return contrast(c, ground) >= ReadableText; });
}

// A greyed caption (a disabled control's) on `ground`: silver, or the nearest shade of
// it that reads there, and never the caption's colour while enabled, so that the fitter
// still reads it and can still tell it greyed.
inline QColor greyedOn(const QColor &ground, const QColor &enabled) {
    return nearestShade(Silver, ground, [&](const QColor &c) {
        return contrast(c, ground) >= ReadableText && c != enabled;
    });
}

}  // namespace colours
