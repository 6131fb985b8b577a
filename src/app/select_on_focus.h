#pragma once

class QLineEdit;

// A weight field starts as "0", right-aligned; a tap or click left of that
// "0" would put the caret before it, and 620 typed there became 6020 with
// the caret then moved out of sight. So a ruled field selects its whole
// text whenever it gets the focus, by click, tap or Tab, and the first
// digit replaces it.
void selectAllOnFocus(QLineEdit* field);
