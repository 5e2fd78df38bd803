// The save dialog's picture pane, as its dialog template names it.
#pragma once

#define KORVANE_PICTURE_PANE "KORVANEPICTUREPANE"
#define IDC_PICTURE_CAPTION 2001
#define IDC_PICTURE_PREVIEW 2002
#define IDC_PICTURE_FRAME 2003
