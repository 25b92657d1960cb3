#pragma once
#include <QWidget>

class QListWidget;
class QPushButton;
struct Context;

// The fault codes window: the faults of the latest reading, one text a line. Not
// modal; created once, then only shown and hidden. Its captions are fixed.
class Form6 : public QWidget {
    Q_OBJECT
public:
    Form6(Context &ctx, QWidget *parent);

    QListWidget *List1;
    QPushButton *Command1;  // SİL: the next long frame clears the ECU's faults (job 115)
    QPushButton *Command2;  // KAPAT: hides the window; the stream runs on

private:
    Context &ctx_;
};

// The fault button Command71: brings the ECU to petrol, reads its blocks, starts the
// long stream (left running when the window closes) and lists the faults set.
void showFaultCodes(Context &ctx);
