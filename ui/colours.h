#pragma once
#include <QColor>
#include <array>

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

}  // namespace colours
