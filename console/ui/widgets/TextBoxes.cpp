#include "TextBoxes.h"

#include "base/TextHelpers.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QRegularExpressionValidator>
#include <QTimer>

namespace {

class SelectAllFilter : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::FocusIn) {
            // After the event: a click that gave the focus would otherwise
            // place the cursor and drop the selection again.
            QPointer<QLineEdit> box = qobject_cast<QLineEdit*>(watched);
            // The box is also the timer's context object, so the call is dropped if the box is
            // destroyed first.
            QTimer::singleShot(0, box, [box] {
                if (!box)
                    return;
                const TextBox::Selection s = TextBox::selectionOnFocus(box->text());
                box->setSelection(s.start, s.length);
            });
        }
        return false;
    }
};

class NumericFilter : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* box = qobject_cast<QLineEdit*>(watched);
        if (!box)
            return false;
        if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_Backspace)
                return false;
            const QString typed = key->text();
            // Keys that type nothing (arrows, Home, Tab, shortcuts) are not
            // characters and keep their meaning.
            if (typed.isEmpty() || key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
                return false;
            // The first character that is not accepted decides for the whole key press. A
            // printable one such as "a" returns true and is swallowed; a control character, such
            // as the one Delete may carry, returns false and reaches the box.
            for (const QChar c : typed)
                if (!c.isPrint() || !TextBox::acceptsKey(c))
                    return c.isPrint();
            return false;
        }
        if (event->type() == QEvent::FocusOut) {
            const QString shown = TextBox::textOnFocusLost(box->text());
            // setText() moves the cursor and clears the undo history, so it is called only when
            // the text really changes.
            if (shown != box->text())
                box->setText(shown);
        }
        return false;
    }
};

}  // namespace

namespace TextBoxes {

void selectAllOnFocus(QLineEdit* box)
{
    // The box is the filter's parent and deletes it. Each call installs a further filter, so one
    // call per box is enough.
    if (box)
        box->installEventFilter(new SelectAllFilter(box));
}

void numeric(QLineEdit* box)
{
    if (!box)
        return;
    box->installEventFilter(new NumericFilter(box));
    // What is pasted or dropped (Ctrl+V, Shift+Insert, the middle button)
    // passes the same rule as what is typed: digits and ".".
    box->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.]*")), box));
    selectAllOnFocus(box);
}

}  // namespace TextBoxes
