/*
 * Checks a dialog twice against one table of expected controls. The first check walks the raw
 * template resource with a reader that moves forward piece by piece, so its calls must follow the
 * exact order of the binary layout, which differs between classic and extended templates. The
 * second check walks the child windows of a created dialog alongside the same table and maps the
 * dialog units to pixels before comparing.
 */
#include "dialog_layout.h"

#include <gtest/gtest.h>

#include "window_test_support.h"

namespace {

// Reads the pieces of a dialog template in order.
struct TemplateReader {
    // Every read moves this on, so a piece that is of no interest must still be read or stepped
    // over.
    const BYTE *p;
    WORD word() {
        WORD w;
        memcpy(&w, p, 2);
        p += 2;
        return w;
    }
    DWORD dword() {
        DWORD d;
        // Copied and not dereferenced, since a DWORD in the template may lie on an address that is
        // no multiple of four.
        memcpy(&d, p, 4);
        p += 4;
        return d;
    }
    short shortValue() { return short(word()); }
    // Rounds up to the next multiple of four: an address ending in 6 moves to 8, one ending in 8
    // stays.
    void align() { p = reinterpret_cast<const BYTE *>((reinterpret_cast<ULONG_PTR>(p) + 3) & ~ULONG_PTR(3)); }
    // A string or an ordinal; ordinals come back as "#n".
    std::string text() {
        // 0xFFFF announces an ordinal in the next word, so FFFF 0080 gives "#128". A first word of
        // zero gives an empty string, which is also how a missing menu or class reads.
        WORD first = word();
        if (first == 0xFFFF)
            return "#" + std::to_string(word());
        std::string s;
        for (WORD c = first; c; c = word())
            s += char(c);
        return s;
    }
};

struct TemplateItem {
    DWORD style, exStyle;
    int x, y, cx, cy, id;
    std::string className, text;
};

// The class names of the predefined ordinals, as the dialog manager knows them.
std::string className(const std::string &name) {
    if (name == "#128")
        return "Button";
    if (name == "#129")
        return "Edit";
    if (name == "#130")
        return "Static";
    if (name == "#131")
        return "ListBox";
    // Class names spelled out in the template pass through, and so does any other ordinal, which
    // then shows up as "#n" in the failure.
    return name;
}

} // namespace

void expectTemplate(const ExpectedDialog &want) {
    HRSRC found = FindResourceA(nullptr, MAKEINTRESOURCEA(want.id), RT_DIALOG);
    ASSERT_NE(found, nullptr);
    TemplateReader r{static_cast<const BYTE *>(LockResource(LoadResource(nullptr, found)))};
    DWORD style, exStyle;
    int count;
    WORD version = r.word(), signature = r.word();
    // A classic template has no such mark: there these two words are the halves of its style.
    bool extended = version == 1 && signature == 0xFFFF;
    ASSERT_EQ(extended, want.extended);
    if (extended) {
        r.dword(); // help id
        exStyle = r.dword();
        style = r.dword();
    } else {
        // Goes back over the two words, as they belong to the style. The classic form has the
        // style first, the extended one the extended style.
        r.p -= 4;
        style = r.dword();
        exStyle = r.dword();
    }
    count = r.word();
    int x = r.shortValue(), y = r.shortValue(), cx = r.shortValue(), cy = r.shortValue();
    EXPECT_EQ(style, want.style) << std::hex << style;
    EXPECT_EQ(exStyle, 0u);
    EXPECT_EQ(x, want.x);
    EXPECT_EQ(y, want.y);
    EXPECT_EQ(cx, want.width);
    EXPECT_EQ(cy, want.height);
    EXPECT_EQ(r.text(), "") << "no menu";
    EXPECT_EQ(r.text(), "") << "the standard dialog class";
    EXPECT_EQ(r.text(), want.caption);
    // The font fields are present only with this style; without it the reads below would take
    // control data for a font.
    ASSERT_TRUE(style & DS_SETFONT);
    EXPECT_EQ(r.word(), 8) << "point size";
    if (extended) {
        r.word(); // weight
        r.p += 1; // italic
        EXPECT_EQ(*r.p++, DEFAULT_CHARSET);
    }
    EXPECT_EQ(r.text(), "MS Sans Serif");
    // Stops on a difference, because the loop reads one template item per expected control.
    ASSERT_EQ(size_t(count), want.controls.size());
    for (const ExpectedControl &control : want.controls) {
        SCOPED_TRACE("template control " + std::to_string(control.id) + " " + control.text);
        // Items start on a multiple of four, while the text or data before them can end in
        // between.
        r.align();
        TemplateItem item;
        if (extended) {
            // The help id, which only the extended form has.
            r.dword();
            item.exStyle = r.dword();
            item.style = r.dword();
        } else {
            item.style = r.dword();
            item.exStyle = r.dword();
        }
        item.x = r.shortValue(), item.y = r.shortValue(), item.cx = r.shortValue(), item.cy = r.shortValue();
        // The id is a DWORD in the extended form and a word in the classic one, where going
        // through short turns 0xFFFF into -1.
        item.id = extended ? int(r.dword()) : short(r.word());
        item.className = className(r.text());
        item.text = r.text();
        r.p += r.word(); // creation data
        EXPECT_EQ(item.id, control.id);
        EXPECT_EQ(lstrcmpiA(item.className.c_str(), control.className), 0) << item.className;
        EXPECT_EQ(item.text, control.text);
        EXPECT_EQ(item.style, control.style | WS_CHILD | WS_VISIBLE) << std::hex << item.style;
        EXPECT_EQ(item.exStyle, control.exStyle) << std::hex << item.exStyle;
        EXPECT_EQ(item.x, control.x);
        EXPECT_EQ(item.y, control.y);
        EXPECT_EQ(item.cx, control.width);
        EXPECT_EQ(item.cy, control.height);
    }
}

void expectWindows(HWND dialog, const std::vector<ExpectedControl> &expected) {
    size_t index = 0;
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT), ++index) {
        // Must stop here, since the next line uses the index.
        ASSERT_LT(index, expected.size()) << "more controls than the template lays out";
        const ExpectedControl &want = expected[index];
        SCOPED_TRACE("control " + std::to_string(index) + " id " + std::to_string(want.id));
        // Compared as words, so that -1 and 65535 count as the same id.
        EXPECT_EQ(WORD(GetDlgCtrlID(child)), WORD(want.id));
        char name[64];
        GetClassNameA(child, name, sizeof name);
        EXPECT_EQ(lstrcmpiA(name, want.className), 0) << name;
        EXPECT_EQ(windowText(child), want.text);
        // A child of a hidden dialog reports itself as not visible, so this asks for visibility
        // only when the dialog is shown.
        EXPECT_TRUE(IsWindowVisible(child) || !IsWindowVisible(dialog));

        // The dialog manager maps the position and the size each on its own.
        RECT origin = {want.x, want.y, want.width, want.height};
        // Width and height travel in right and bottom, so they come back as a size in pixels and
        // not as edges.
        MapDialogRect(dialog, &origin);
        RECT actual;
        GetWindowRect(child, &actual);
        // From screen coordinates to the dialog's client area, where the mapped position is
        // measured.
        MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT *>(&actual), 2);
        EXPECT_EQ(actual.left, origin.left);
        EXPECT_EQ(actual.top, origin.top);
        EXPECT_EQ(actual.right - actual.left, origin.right);
        LONG height = actual.bottom - actual.top;
        DWORD style = DWORD(GetWindowLongA(child, GWL_STYLE));
        // With rows of 13 pixels and a mapped height of 100, heights from 88 to 100 pass.
        if (lstrcmpiA(name, "ListBox") == 0 && !(style & LBS_NOINTEGRALHEIGHT)) {
            LONG row = LONG(SendMessageA(child, LB_GETITEMHEIGHT, 0, 0));
            EXPECT_LE(height, origin.bottom);
            EXPECT_GT(height, origin.bottom - row);
        } else {
            EXPECT_EQ(height, origin.bottom);
        }
    }
    EXPECT_EQ(index, expected.size()) << "fewer controls than the template lays out";
}
