#pragma once

struct Context;

// Reads both settings blocks of the ECU into ConfigBlock and DataBlock and decodes
// them, showing the progress window while it works. Each block is read up to four
// times. Outcome in TransferFailed: 0 read and decoded (every page then shapes itself
// to the ECU just read); 1 a block failed four times, the failure notice is up and the
// main window stays disabled until the fitter closes it. It neither switches the ECU to
// petrol nor touches EcuSettingsRead.
void ecuoku(Context &ctx);

// How a page opener's read of the ECU settings went.
enum class SettingsRead {
    AlreadyRead,  // read before in this connection, or changes held: nothing was sent
    ReadNow,      // read now; EcuSettingsRead set
    Failed,       // the read failed: its notice is up, and the opener stops
};
// Whether the opener has brought the ECU to petrol itself.
enum class PetrolSwitch {
    WhenReading,  // the read switches to petrol first (benzkontrol)
    AlreadyDone,  // the opener ran benzkontrol already
};

// What the page openers do first: switch the ECU to petrol and read its settings,
// unless they were read in this connection (EcuSettingsRead) or the working copies hold
// changes not yet saved (SettingsChanged), which no read of the tool's own may drop.
SettingsRead readSettingsUnlessRead(Context &ctx, PetrolSwitch petrol = PetrolSwitch::WhenReading);

// The same read whatever the mark says (the fault window reads the fault words the
// ECU holds now).
SettingsRead readSettings(Context &ctx);
