#pragma once

#include <QString>

namespace Model {

// Reads a decimal number written by the server or typed by a user. The text is
// read with the current locale's decimal separator first; when that fails it
// is read once more with "." as the separator, because the server writes its
// numbers that way whatever the console's locale. Blanks around the number are
// ignored. Any other text throws ModelError::TypeMismatch naming `source`.
double parseDecimal(const QString& text, const char* source);

}  // namespace Model
