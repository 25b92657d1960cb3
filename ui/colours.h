#pragma once
#include <QColor>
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
double contrast(const QColor &a, const QColor &b);
inline constexpr double ReadableText = 4.5;

// `colour` blended the fraction t (0..1) of the way to `end`.
inline QColor blended(const QColor &colour, const QColor &end, double t) {
    const auto blend = [t](int from, int to) { return int(std::lround(from + (to - from) * t)); };
    return {blend(colour.red(), end.red()), blend(colour.green(), end.green()), blend(colour.blue(), end.blue())};
}

// The shades below are sought among many candidates, and each is a function of its two
// colours alone: each pair's is sought once and kept, for a frame asks for the same few
// pairs again and again.

// The nearest shade of `colour` that reads as text on `ground`: the colour itself when
// it does, else the least blend of it towards white (on a dark ground) or black (on a
// light one) that does; that far end when none does.
QColor readableOn(const QColor &colour, const QColor &ground);

// How far a greyed caption stands from its enabled colour for the fitter to see it greyed.
inline constexpr double ToldApart = 1.5;

inline bool readsGreyed(const QColor &caption, const QColor &ground, const QColor &enabled) {
    return contrast(caption, ground) >= ReadableText && contrast(caption, enabled) >= ToldApart;
}

// A greyed caption (a disabled control's) on `ground`: silver, or the nearest shade of
// it, lighter or darker, that reads there and stands apart from the caption's colour
// while enabled, so that the fitter still reads it and can still tell it greyed. On a
// ground where no shade does both (black's caption on the design's red), the nearest
// that reads.
QColor greyedOn(const QColor &ground, const QColor &enabled);

// The face of a greyed button whose colour tells a state: that colour, or where no
// greyed caption both reads on it and stands apart from the enabled one, the least fade
// of it towards white on which one does. The hue, and so the state, still shows.
QColor greyedFace(const QColor &colour, const QColor &enabledCaption);

}  // namespace colours
