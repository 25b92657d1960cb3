#pragma once
#include "link/linkcontext.h"

struct EcuBlocks;
struct CalibrationState;
struct LanguageTexts;
class Screen;
class Pages;

// What every page and procedure of the tool works on: the link's context, the ECU's
// settings blocks, the calibration state, the language texts, the main window as a
// screen and the pages by name. The main window creates the owners once; they live
// until the end.
struct Context : LinkContext {
    EcuBlocks &blocks;
    CalibrationState &cal;
    LanguageTexts &texts;
    Screen &screen;
    Pages &pages;
};
