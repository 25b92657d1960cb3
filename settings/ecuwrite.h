#pragma once
#include "settings/blockwrite.h"
#include "ui/messages.h"

struct Context;

// Whether the write first learns that the ECU answering is the one the working copy
// was read from.
enum class EcuIdentity {
    ToLearn,  // the blocks belong to the ECU they were read from
    Learnt,   // the caller has just learnt (the wizard's step) or made (LOAD) the ECU
              // that answers the copy's own
};

// Writes both working blocks to the ECU and proves the write by reading both back.
// Outcome in TransferFailed: 0 written and read back equal (the status line of the user
// files page says so and SAVE and LOAD are disabled); 1 refused or failed, with the
// failure notice up. Nothing is sent before the tool has learnt that the ECU answering
// holds the blocks the working copy was read from (learnWhetherSameEcu, a quick look at
// its blocks when nothing says another may answer); into another ECU nothing is sent
// at all. Blocks that no read or LOAD filled, or whose positions or words cannot be sent
// as bytes and words, are refused before anything is sent, with the refusal notice. The
// read-back tells which car answers: one of the copy's own program that holds what was
// sent is the copy's own, and its version and fault words replace the working copy's (a
// loaded file carries no version); one that holds what the copy's own ECU may hold (its
// blocks as read, part of what was sent) is that ECU, whose write did not take: failed,
// its fault words taken. Any other, another program's whatever it holds, is another
// car's (the cable moved on during the write): failed, the working copy and the ECU it
// belongs to stay as they were, and the next write or opener reads the ECU whole and
// asks. No read-back of another program changes what the tool takes the car for.
void ecuyaz(Context &ctx, EcuIdentity identity = EcuIdentity::ToLearn);

// The notice of a save or write refused before anything went out: what was not done
// and why, under KAPAT; TransferFailed is 1. The cable advice of a silent ECU has no
// place here.
void refusalNotice(Context &ctx, ui::Msg headline, ui::Msg why);

// The sending half: 46 42 02 and the configuration frame, then 46 58 02 and the data
// words, reception muted throughout and paced by Timer1, Timer3 and Timer4; reception
// is unmuted 800 ms after the last data byte. No answer is read.
void sendSettingsBlocks(Context &ctx, const WholeBlocks &blocks);
