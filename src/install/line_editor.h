// The line editor's field check, shared by the editor and its prompt box.
#pragma once

// What lwsline returns for a field it refuses to edit. No key ends an edit with 0: the key
// code 0 does nothing in the editor, and `spec` 0 means no extra end key.
constexpr int LWS_REFUSED = 0;

// The field length in cells that lwsline edits (cut to the template when that is shorter), or -1
// when the field is refused: shorter than one cell, 80 cells or more (the working copy holds 80),
// no template in template mode, or cut short of the template just before a fixed character (the
// editor would place that character again and again without reading a key).
int lws_fieldlen(int maxchar, int fmt, const char* fmtstr);
