#pragma once
#include "settings/wizardsteps.h"
#include "ui/page.h"

// The setup wizard: ADIM ADIM PROGRAMLAMA (opener "SetupWizard") leads through the
// detection, vehicle, lambda and switchover pages with the panel's step buttons
// Command68, then to the User files page in save mode and the automatic calibration
// (opener "AutoCalibration"). It shows nothing of its own: each step opens another
// page.
class SetupWizard : public Page {
    Q_OBJECT
public:
    explicit SetupWizard(Context &ctx);
    void install() override;

    const WizardSteps &steps() const { return steps_; }
    // SAVE at step 6 goes on to the automatic calibration after a good write.
    bool saveGoesOnToCalibration() const { return steps_.saveGoesOnToCalibration(); }
    // The calibration pages' exit (Command29) ends the wizard.
    void calibrationLeft() { steps_.calibrationLeft(); }

private:
    void enter();
    void navigate(int index);
    // Whether the step's page opened.
    bool carryOut(WizardArrival arrival);
    void showAgain(WizardArrival arrival);
    void showDetection();
    bool writeThenLambda();

    WizardSteps steps_;
};

// The automatic calibration after a 2 s pause on Timer9: where the wizard ends. false
// when the page could not open (its read failed, and the notice is up).
bool openAutoCalibration(Context &ctx);
