#pragma once
#include "ui/controls.h"
#include <QGroupBox>

class QLineEdit;
class QPushButton;
struct EcuBlocks;

// The Parameters panel inside the calibration pages' panel: the means of the petrol idle
// steps (Text15 unloaded, Text16 loaded: petrol time, MAP, engine speed) and the
// calibration values (Text19, Text20) as the ECU read and the computations leave them.
// Opened with Command62, closed with its KAPAT Command57. Its lower rows (the inverse
// line, Text20(5) and (6)) show only once the access code was entered.
class Frame18 : public QGroupBox {
    Q_OBJECT
public:
    Frame18();

    ControlArray<QLineEdit> Text15{QStringLiteral("Text15")};  // 0..2
    ControlArray<QLineEdit> Text16{QStringLiteral("Text16")};  // 0..2
    ControlArray<QLineEdit> Text19{QStringLiteral("Text19")};  // 3 reference gas time, 4 gas multiplier
    ControlArray<QLineEdit> Text20{QStringLiteral("Text20")};  // 0, 1, 2, 4, 5, 6
    QPushButton *Command57;  // KAPAT

    // Every calibration value, as the ECU read decodes it.
    void showCalibrationValues(const EcuBlocks &blocks);
    // The petrol line and its inverse, as the line fits leave them: Text20(0), (1), (5), (6).
    void showLineFit(const EcuBlocks &blocks);
    // The gas multiplier and offset in force: Text19(4), Text20(4).
    void showGasPair(const EcuBlocks &blocks);
    // The reference point: Text20(2) petrol time, Text19(3) gas time.
    void showReferencePoint(const EcuBlocks &blocks);

    // The rows below the design height (the step means) shown: the access code's effect.
    void uncoverLowerRows();
    bool lowerRowsShown() const;

private:
    QWidget *lowerRows_;
};
