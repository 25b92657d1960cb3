#pragma once
#include <QImage>
#include <QString>

// The pictures the tool loads from its support folder, drawn here so that they can be
// remade. Every picture is a plain RGB image, saved as a 24-bit bitmap.
namespace pictures {

// Background of a released live-graph pane and of the whole-number scales: the pane's
// own grid, 395 x 306.
QImage graphGrid();
// Background of the nozzle scale (60 % at the top, 7.5 % a step, zero at row 243).
QImage nozzleGraphGrid();
// Enrichment curve of the enrichment editor: entry i at x = 10 + 36 i, factor f at
// y = 152 - 100 f.
QImage enrichmentGrid();
// Operating-point plot of the enrichment editor: x = rpm / 10, y = 353 - 13 ms.
QImage operatingPointGrid();

enum class InjectorColour { Blue, Red, Green, Yellow };
QImage injector(InjectorColour colour);
QImage noInjector();

// Connection diagram of the ECU with its injectors, sensors and switch.
enum class Language { Turkish, English };
QImage connectionDiagram(Language language);

}  // namespace pictures
