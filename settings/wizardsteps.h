#pragma once

// The setup wizard's steps without the pages: which step comes next, what arriving at
// a step opens, and how the step buttons Command68 stand. The wizard has no page of
// its own; each step opens another page.

// What arriving at a step carries out.
enum class WizardPage {
    None,              // a step the wizard does not have: nothing of the panel in view
    Detection,         // 1: the injection-type detection page, with its earlier result
    VehicleInjectors,  // 2: the vehicle and injectors page (artipi)
    WriteThenLambda,   // 3: petrol switch, both blocks written, then the lambda page
    Switchover,        // 4: the switchover page
    SaveSettings,      // 6 with settings changed: the user files page in save mode
    AutoCalibration,   // 6 with nothing changed: a 2 s pause, then the automatic calibration
};

struct WizardArrival {
    WizardPage page;
    bool setsButtons;  // steps 1 to 4 set the three buttons; step 6 leaves them hidden with the panel
    bool backShown;    // Command68(1); exit Command23 and next Command68(0) are shown
};

class WizardSteps {
public:
    // WizardStep: 0 before the first start, then 1, 2, 3, 4 or 6 (5 is skipped).
    int step() const { return step_; }

    // The entry, confirmed: step 1 with back hidden. The entry then opens the vehicle
    // page (which reads the ECU) under the detection page.
    void enter();
    // After the entry's read: semi firmware is not offered the detection, so it starts
    // at step 2 on the vehicle page; back stays hidden either way.
    WizardArrival entered(bool semi);
    // Command68(index): 0 next, 1 back. Semi firmware never goes below step 2.
    // `settingsChanged` decides step 6's branch.
    WizardArrival navigate(int index, bool semi, int settingsChanged);
    // The step arrived at could not open (a silent ECU, a failed read or write): the
    // wizard is back on the step the fitter was on, whose page is shown again as he
    // left it.
    WizardArrival notOpened();

    // While the wizard waits at step 6, a successful SAVE goes on to the automatic
    // calibration.
    bool saveGoesOnToCalibration() const { return step_ == 6; }
    // The calibration pages' exit ends the wizard.
    void calibrationLeft();

private:
    WizardArrival arrive(int settingsChanged) const;
    int step_ = 0;
    int from_ = 0;  // the step before the last press
};
