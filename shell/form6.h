#pragma once
#include "ui/page.h"

class QListWidget;
class QPushButton;

// The fault codes window: the faults of the latest reading, one text a line. Not
// modal; created once, then only shown and hidden. Its captions are fixed. The fault
// button opens it (opener "FaultCodes"); SİL's job (115) empties it.
class Form6 : public Page {
    Q_OBJECT
public:
    explicit Form6(Context &ctx);
    void install() override;

    QListWidget *List1;
    QPushButton *Command1;  // SİL: the next long frame clears the ECU's faults (job 115)
    QPushButton *Command2;  // KAPAT: hides the window; the stream runs on

    // The fault button Command71: brings the ECU to petrol, reads its blocks, starts the
    // long stream (left running when the window closes) and lists the faults set.
    void open();

    // SİL, and ST2 RESET of the ECU status window: the next long frame clears the ECU's
    // faults (job 115), between two frames of whatever job was posted, which then goes
    // on: a data log keeps its lines, a sequence under way its next step. A second press
    // before the clear keeps the job the first was pressed over.
    void clearFaults();};
