#pragma once

class QLineEdit;

// The text-box helpers of the dialogs, wired into line edits.
namespace TextBoxes {

// Select all on focus: the whole text is selected when the box receives
// the focus, whether by the keyboard or by a click.
void selectAllOnFocus(QLineEdit* box);

// A numeric box: key presses pass only for the digits, "." and backspace
// (editing and navigation keys keep working), a validator holds pasted and
// dropped text to the same characters, and the box shows "0" when it loses
// the focus empty. Also selects all on focus.
void numeric(QLineEdit* box);

}  // namespace TextBoxes
