#pragma once

struct Context;

// Reads both settings blocks of the ECU into ConfigBlock and DataBlock and decodes
// them, showing the progress window while it works. Each block is read up to four
// times. Outcome in TransferFailed: 0 read and decoded (every page then shapes itself
// to the ECU just read, and the working copy belongs to this ECU); 1 a block failed
// four times, the failure notice is up and the main window stays disabled until the
// fitter closes it. It neither switches the ECU to petrol nor touches EcuSettingsRead.
void ecuoku(Context &ctx);

// How closely the tool looks at the ECU that answers before it takes it for the one
// the working copy was read from.
enum class Look {
    Quickly,  // both blocks read once another may answer (a new search, a silence), else
              // one copy of each: a cable moved while nothing streamed shows in the car's
              // own blocks. Every write looks so, and every opener of edits kept for
              // their own ECU.
    Fully,    // both blocks read whatever the marks say
};

// Before the working blocks go to the ECU, or edits are shown as its settings: whether
// the one that answers holds the blocks they were read from. Reads without touching the
// working copy; nothing when nothing was read. Another ECU, or other settings, get
// nothing until the fitter chooses: his edits kept (they go to no ECU) or dropped for
// this ECU's settings, which every page then shows.
enum class EcuCheck {
    Same,         // the same blocks: the edits belong to this ECU
    EditsKept,    // another ECU or other settings; the fitter keeps his edits, which go to no ECU
    ThisEcuRead,  // another ECU or other settings; the fitter dropped his edits and it was read
    Failed,       // the read failed: its notice is up
};
EcuCheck learnWhetherSameEcu(Context &ctx, Look look);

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
// Changes held while another ECU may answer (after a silence; edits kept for their own
// ECU always) are first checked against it as a write checks (learnWhetherSameEcu):
// kept, the page shows them (AlreadyRead); dropped, the page shows the settings of the
// ECU that answers (ReadNow).
SettingsRead readSettingsUnlessRead(Context &ctx, PetrolSwitch petrol = PetrolSwitch::WhenReading);

// The same read whatever the mark says (the fault window reads the fault words the
// ECU holds now). Edits kept for their own ECU are not read over: when it answers they
// stand with its fault words; when another answers the fitter chooses, and kept again
// they open nothing on it (Failed, with no notice: the question said why).
SettingsRead readSettings(Context &ctx);

// LOAD's target: the ECU that answers becomes the one the working copy belongs to, with
// no question: its blocks are read unless a quick look shows it is the copy's own ECU.
// false when the read failed (its notice is up).
bool takeEcuAtHand(Context &ctx);
