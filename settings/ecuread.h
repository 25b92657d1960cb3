#pragma once

struct Context;

// Reads both settings blocks of the ECU into ConfigBlock and DataBlock and decodes
// them, showing the progress window while it works. Each block is read up to four
// times. Outcome in TransferFailed: 0 read and decoded (every page then shapes itself
// to the ECU just read, and the working copy belongs to this ECU); 1 a block failed
// four times, the failure notice is up and the main window stays disabled until the
// fitter closes it. It neither switches the ECU to petrol nor touches EcuSettingsRead.
void ecuoku(Context &ctx);

// Before the working blocks go to the ECU, or edits are shown as its settings, once
// another ECU may answer (a new search, a silence): whether the one that answers holds
// the blocks they were read from. Reads both blocks without touching the working copy
// when it must learn; nothing when nothing may have changed or nothing was read.
enum class EcuCheck {
    Same,         // the same blocks: the edits belong to this ECU
    EditsKept,    // another ECU or other settings; the fitter keeps his edits, which go to no ECU
    ThisEcuRead,  // another ECU or other settings; the fitter dropped his edits and it was read
    Failed,       // the read failed: its notice is up
};
EcuCheck learnWhetherSameEcu(Context &ctx);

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
// Changes held while another ECU may answer are first checked against it
// (learnWhetherSameEcu): kept, the page shows them (AlreadyRead); dropped, the page
// shows the settings of the ECU that answers (ReadNow).
SettingsRead readSettingsUnlessRead(Context &ctx, PetrolSwitch petrol = PetrolSwitch::WhenReading);

// The same read whatever the mark says (the fault window reads the fault words the
// ECU holds now).
SettingsRead readSettings(Context &ctx);
