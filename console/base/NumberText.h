#pragma once

#include <QString>
#include <QStringView>

namespace Model {

// Reads a decimal number written by the server or typed by a user. The text is
// read with the current locale's decimal separator first; when that fails it
// is read once more with "." as the separator, because the server writes its
// numbers that way whatever the console's locale. Blanks around the number are
// ignored. Any other text (also "nan" and "inf", which the readers would
// take) throws ModelError::TypeMismatch naming `source`.
double parseDecimal(const QString& text, const char* source);
// The same for a text seen in place (copied only when it is not plain).
double parseDecimal(QStringView text, const char* source);

// A plain decimal as the server writes its figures ("12", "-3.75"): an
// optional "-", digits, and at most one "." with digits on both sides; no
// blanks, no leading zero before another digit. False for any other text
// (which the general readers take); the value is the nearest double, as
// theirs is.
bool readPlainDecimal(QStringView text, double& value);

}  // namespace Model
