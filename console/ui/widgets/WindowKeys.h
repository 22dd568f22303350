#pragma once

class QWidget;

// The keys that close a window of the console that is not a dialog (a
// print preview, a chart, an agent's details): Escape, Ctrl+W and the
// platform's other Close keys. A dialog closes with Escape by itself.
namespace WindowKeys {

void closeWithKeys(QWidget* window);

}  // namespace WindowKeys
