#pragma once

// One row of the main window's component table. The table's order is the
// creation order of the window; it fixes the line order of "kadrel.cfg" and
// "kadrel_lang.cfg", so rows are never reordered or renamed.

#include <span>

namespace kadrel {

enum class Kind {
    Edit,         // text field, key prefix "SCEdit"; language line: hint
    Spin,         // number field, key prefix "Spin"; language line: empty
    Check,        // switch, key prefix "SCCh"; language line: caption
    Combo,        // choice list, key prefix "Comb"; language line: hint
    Label,        // plain label; language line: caption
    CaptionLabel, // caption label; language line: caption
    GroupBox,     // language line: caption
    Page,         // tab page; language line: caption
    Button,       // language line: caption "|" hint
    FileDialog,   // language line: filter "/" title
    Other,        // memos, lists, timers, page sets: empty language line
};

enum class InputFilter {
    None,
    Digits,     // digits only; every other character key, Backspace included, is dropped
    TimeDigits, // digits, ":" and Backspace pass; any other character key becomes a space
};

struct Component {
    const char *name = "";
    Kind kind = Kind::Other;
    const char *value = "";   // default: text, decimal number, "True"/"False", choice text
    // Number fields, and text fields read as integers: the value is kept within
    // minimum..maximum (0, 0 = no range), as a spin edit keeps it.
    int minimum = 0;
    int maximum = 0;
    bool integer = false;     // text fields: a Part reads the text as a decimal integer
    const char *page = "";    // settings page (tab or sub-page) the field is shown on
    const char *group = "";   // group box inside the page
    const char *caption = ""; // caption, or the label shown beside a field
    const char *hint = "";
    InputFilter filter = InputFilter::None;
    const char *items = "";   // choice lists: entries separated by '\n'
    const char *dialogFilter = ""; // file dialogs
    const char *dialogTitle = "";
};

bool isSetting(Kind kind);

} // namespace kadrel
