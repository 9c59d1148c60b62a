// Checks a dialog against a table taken from its layout: the template resource itself (styles,
// positions and sizes in dialog units) and the windows made from it (id, class, text, rectangle).
#ifndef VELMO_TESTS_DIALOG_LAYOUT_H
#define VELMO_TESTS_DIALOG_LAYOUT_H

#include <windows.h>

#include <string>
#include <vector>

struct ExpectedControl {
    int id;
    const char *className;
    const char *text;
    int x, y, width, height; // dialog units
    DWORD style;             // the template's styles besides WS_CHILD | WS_VISIBLE
    DWORD exStyle;
};

struct ExpectedDialog {
    int id;
    bool extended; // DIALOGEX
    const char *caption;
    DWORD style;
    int x, y, width, height;
    std::vector<ExpectedControl> controls;
};

// The template of dialog `id` read from this program's resources, compared field by field.
void expectTemplate(const ExpectedDialog &dialog);

// The windows of a created dialog in creation (tab) order: id, class, text and the rectangle,
// which must be the template's dialog units mapped by MapDialogRect. A list box without
// LBS_NOINTEGRALHEIGHT may be shorter by less than one row: it cuts its height to whole rows.
void expectWindows(HWND dialog, const std::vector<ExpectedControl> &expected);

#endif
