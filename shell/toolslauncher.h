#pragma once
#include <QString>

struct Context;

// The help of the tools column: a document we ship, opened by the desktop's viewer as
// a program of its own that may outlive the tool.
inline const QString HelpProgram = QStringLiteral("yardimvln.html");  // in SYSTEM FILES

// Starts the help, not waiting for it; says so when it cannot be opened.
void startHelp();

// Command75(index) of the tools column: 1 shows the connection diagram, 2 starts the
// help. Neither touches the menu or the ECU link.
void toolButtonClicked(Context &ctx, int index);

// Connects the tool buttons. The diagram button works from the start; the help button
// follows the help indicator (start-up sets it); the equipment advisor's button stays
// disabled, as this tool has no such window.
void installToolsLauncher(Context &ctx);
