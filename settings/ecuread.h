#pragma once

struct Context;

// Reads both settings blocks of the ECU into ConfigBlock and DataBlock and decodes
// them, showing Form2 while it works. Each block is read up to four times. Outcome in
// TransferFailed: 0 read and decoded; 1 a block failed four times, the failure notice
// is up in Form2 and the main window stays disabled until the fitter closes it. It
// neither switches the ECU to petrol nor touches EcuSettingsRead.
void ecuoku(Context &ctx);
