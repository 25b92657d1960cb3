#pragma once
#include <QString>

struct Context;

// The help of the tools column: a document we ship, opened by the desktop's viewer as
// a program of its own that may outlive the tool.
inline const QString HelpProgram = QStringLiteral("yardimvln.html");  // in SYSTEM FILES

// Starts the help, not waiting for it; says so, in the language at langIndex, when it
// cannot be opened.
void startHelp(int langIndex);

// Registers the help's opener ("Help", Command75(2) of the tools column). Its button
// follows the help indicator (start-up sets it). The connection diagram is a window of
// its own (Form9); the equipment advisor's button stays disabled, as this tool has no
// such window.
void installToolsLauncher(Context &ctx);
