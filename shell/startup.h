#pragma once

class Form1;

// The main window's load step, run once before the window is first shown: it clears
// withdrawn type images, reads the help indicator, the language list and choice, the
// special font, the connection diagram, the language and fault texts, and sets the
// starting values. It opens no port and sends nothing. When a support file lets it
// down it tells the user which file and why, and returns false: the tool cannot run.
bool loadStep(Form1 &form1);
