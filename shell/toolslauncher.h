#pragma once
#include <QString>

// The help of the tools column: a document we ship, opened by the desktop's viewer as
// a program of its own that may outlive the tool.
inline const QString HelpProgram = QStringLiteral("C:\\VELNOR110\\SYSTEM FILES\\yardimvln.html");

// Starts the help, not waiting for it; says so when it cannot be opened.
void startHelp();
