#pragma once

#include <QString>
#include <QUrl>

// The supervisor's guide (docs/guide/ in the sources, compiled in): one
// Markdown document per language with its pictures beside it, read inside
// the program without any network access. Help > Supervisor's Guide (F1)
// shows it.
namespace Guide {

// The document of a language base (Texts::EnglishBase, SpanishBase; any
// other base gives the English one): "qrc:/guide/en.md".
QUrl source(int languageBase);

// Its Markdown text, or an empty text when it is missing.
QString markdown(int languageBase);

inline constexpr const char* Keys = "F1";

}  // namespace Guide
