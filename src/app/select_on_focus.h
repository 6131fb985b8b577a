#pragma once

class QLineEdit;

// A weight field starts as "0", right-aligned; a click left of that "0"
// would put the caret before it, and 620 typed there became 6020. So a
// click that gives a field the focus selects its whole text once the click
// has placed its caret, and so does the first click into a field that got
// the focus another way (Tab, the start, a message closed); what is typed
// then replaces the text. A further click places the caret, as in any
// desktop field, for an edit inside the number.
void selectAllOnFocus(QLineEdit* field);
