/*
 * Keeps the wizard's step number and turns each move into the page to open and how the buttons
 * stand. It remembers the step before the last press, so a page that fails to open can go back to
 * it.
 */
#include "settings/wizardsteps.h"

void WizardSteps::enter() { step_ = 1; }

WizardArrival WizardSteps::entered(bool semi) {
    if (semi)
        step_ = 2;
    return {semi ? WizardPage::VehicleInjectors : WizardPage::Detection, true, false};
}

WizardArrival WizardSteps::navigate(int index, bool semi, int settingsChanged) {
    from_ = step_;
    // Next from 4 jumps to 6, and back from 6 lands on 4, so step 5 is never reached.
    if (index == 0)
        step_ = step_ + 1 == 5 ? 6 : step_ + 1;
    else
        step_ = step_ - 1 == 5 ? 4 : step_ - 1;
    // Semi firmware going back from 2 reaches 1 and is put back on 2.
    if (semi && step_ <= 1)
        step_ = 2;
    return arrive(settingsChanged);
}

WizardArrival WizardSteps::notOpened() {
    step_ = from_;
    return arrive(0);
}

void WizardSteps::calibrationLeft() {
    // Only an exit from step 6 resets the step to 0.
    if (step_ == 6)
        step_ = 0;
}

WizardArrival WizardSteps::arrive(int settingsChanged) const {
    switch (step_) {
    case 1: return {WizardPage::Detection, true, false};
    case 2: return {WizardPage::VehicleInjectors, true, true};
    case 3: return {WizardPage::WriteThenLambda, true, true};
    case 4: return {WizardPage::Switchover, true, true};
    case 6:
        // settingsChanged must be exactly 1 to open the save page.
        return {settingsChanged == 1 ? WizardPage::SaveSettings : WizardPage::AutoCalibration, false,
                false};
    default: return {WizardPage::None, false, false};
    }
}
