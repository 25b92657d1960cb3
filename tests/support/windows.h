#pragma once
#include "calibration/form2.h"
#include "shell/form1.h"
#include "shell/mainmenu.h"
#include "ui/context.h"

// The main window, its progress window and its menu as a test reaches them from the
// tool's context.
inline Form1 &form1(Context &ctx) { return dynamic_cast<Form1 &>(ctx.screen); }
inline Form2 &form2(Context &ctx) { return form1(ctx).form2(); }
inline MainMenu &menu(Context &ctx) { return form1(ctx).menu(); }
