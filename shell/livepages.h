#pragma once

struct Context;

// The buttons of the live data and injection times pages.
void installLivePages(Context &ctx);

// VERI DENETLEME: the ECU to petrol, its settings read once, then the long stream.
void openLiveDataPage(Context &ctx);
// ENJEKSİYON SÜRELERİ: the long stream, unless it already runs.
void openInjectionTimesPage(Context &ctx);
// The pages' exits: the TESHIS column again, and the stream stopped on the next frames.
void leaveLiveDataPage(Context &ctx);
void leaveInjectionTimesPage(Context &ctx);

// The fuel button: switches the engine to the other fuel between two frames, then
// resumes the job that was posted (a data log goes on).
void fuelSwitchClicked(Context &ctx);
