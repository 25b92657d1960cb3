#pragma once
#include "platform/files.h"
#include <QString>

// The tool's own messages, the ones no language file carries: start-up faults, the
// file system, pictures and type images, refused writes, serial ports. Each is kept in
// Turkish and English; the first language of the list (the language of the design
// captions) reads Turkish, every other language English.
namespace ui {

enum class Msg {
    // Start-up: a support file lets the start down.
    CannotStart,          // %1 what is wrong, %2 the file
    FileUnreadable,
    FileMalformed,
    HelpNoNumber,
    DiagramUnreadable,
    ListHasNoEnd,
    ChoiceNoNumber,
    ChoiceNotWhole,       // %1 what the file holds
    ChoiceNotListed,      // %1 what the file holds
    LanguageNameOutside,  // %1 the name
    LanguageFileShort,    // %1 fields found
    FaultFileShort,       // %1 fields found
    // Start-up goes on: lines of ports.txt that name no port.
    PortLinesUnreadable,  // %1 the file, %2 the lines

    // Why a file could not be written (a phrase that fits into the messages below).
    DiskFull,
    ReadOnly,
    NoPermission,
    WriteRefused,
    OutsideRoot,

    // Files.
    ChoiceNotSaved,       // %1 the file, %2 why
    FolderNotMade,        // %1 the folder, %2 why
    FileNotSaved,         // %1 the file, %2 why
    FileNotLoaded,        // %1 the file
    FileUnsound,          // %1 the file
    NoDefaultFile,        // %1 the version code
    DefaultsUnsound,      // %1 the file
    LogNotWritten,        // %1 the file, %2 why
    MapPointsNotSaved,    // %1 the file, %2 why
    MapPointsNotKept,     // %1 the file or folder, %2 why
    HelpNotOpened,        // %1 the help file

    // Writes refused before anything went out: a headline and why.
    NothingSavedOrSent,
    NothingSent,
    BlocksNotFilled,
    BlockOfOtherSize,
    ValueOutOfRange,

    // Type images.
    NoImageFamily,        // %1 the version code
    ImageUnreadable,      // %1 the file
    ImageEndsEarly,       // %1 the file, %2 the field, %3 the fields needed
    ImageNotANumber,      // %1 the file, %2 the field
    ImageNotAByte,        // %1 the file, %2 the field
    ScratchNotMade,       // %1 the file
    ImageCutShort,        // %1 the pages that went out, %2 the pages of an image

    // The injector characteristic window.
    CustomInjectorUnreadable,  // %1 the file
    InjectorValuesDoNotFit,
    CustomInjectorNotSaved,    // %1 the file

    // Serial ports.
    PortDenied,           // %1 the devices
    LinkLost,             // the found port went away; %1..%4 the buttons that search
    LinkLostOnPage,       // the same, said on a page, which hides those buttons

    // The controller values panel.
    ControllerValuesRefused,  // %1 the refused values' names; %2..%4 the boxes' names as they read

    // The fuel level page.
    LevelSettingRefused,      // %1 what was typed, %2 the setting kept

    // The enrichment editor stays open: a speed limit it cannot take.
    EnrichHighRefused,        // %1 the box's caption, %2 what was typed
    EnrichLowRefused,         // %1 the box's caption, %2 what was typed

    // A page that drives the car left with the link lost (ui/petrolnottold.h).
    PetrolNotTold,
    // A test of the test panel that cannot reach the ECU, the link lost.
    TestNotRun,

    // Edits meet another ECU than the one they were read from.
    OtherEcuAnswers,      // %1 the version answering now, %2 the version the settings were read from
    OtherSettingsAnswer,
    KeepOrReadThisEcu,
    // A calibration page that writes the car closes rather than write into an ECU that
    // may be another.
    CalibrationClosedForOtherEcu,
    // A data log that stopped: its file could not take the next line.
    LogStopped,           // %1 the file, %2 why
    // Why a file could not be written: its folder is not there.
    NoFolder,

    // The About window's lines under the product's name.
    AboutProgram,
    AboutVersion,         // %1 the software version
    AboutSupport,
};

// The message in the language at position langIndex of the language list.
QString text(Msg message, int langIndex);

// Why a write failed, as the phrase of DiskFull, ReadOnly, NoPermission, OutsideRoot,
// NoFolder or WriteRefused.
QString whyNotWritten(platform::WriteError error, int langIndex);

// Both texts: start-up may stop before the language is known.
QString turkish(Msg message);
QString english(Msg message);

}  // namespace ui
